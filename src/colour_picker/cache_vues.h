#pragma once
// The views of each mode, kept while their inputs stay the same: a mode shown again, or a drag that
// changes only what the pictures do not depend on, builds nothing. A picture is rebuilt when it is
// missing, when its size no longer matches the views' sizes, when the web-safe flag changed, or when
// the value the mode's picture holds fixed changed.

#include "colour_picker/modeles_couleur.h"
#include "colour_picker/rendu_vues.h"
#include "platform/ole/picture.h"

#include <array>
#include <optional>

struct ViewCacheEntry {
    std::optional<ole::Picture> RectPicture;
    std::optional<ole::Picture> BarPicture;
    bool WebSafe = false;
    RgbColor Rgb;
    HsbColor Hsb;
};

// The modes, in the order of their entries: hue, saturation, brightness, red, green, blue.
enum class ModeCouleur { Teinte = 0, Saturation, Luminosite, Rouge, Vert, Bleu };

class CacheVues {
public:
    // The sizes of the views, set by the dialog's layout.
    TaillesVues Tailles;

    // Make the mode's views current, rebuilding the stale ones.
    void PvSetHueCurrent(const HsbColor& hsb, bool webSafe);
    void PvSetSaturationCurrent(const HsbColor& hsb, bool webSafe);
    void PvSetBrightnessCurrent(const HsbColor& hsb, bool webSafe);
    void PvSetRedCurrent(const RgbColor& rgb, bool webSafe);
    void PvSetGreenCurrent(const RgbColor& rgb, bool webSafe);
    void PvSetBlueCurrent(const RgbColor& rgb, bool webSafe);

    // The current mode's pictures (none before a mode was made current).
    const std::optional<ole::Picture>& CurrentRectPicture() const;
    const std::optional<ole::Picture>& CurrentBarPicture() const;

    const ViewCacheEntry& Entree(ModeCouleur mode) const { return ViewCache[static_cast<size_t>(mode)]; }
    // Pictures built since the cache was made.
    int Constructions() const { return constructions_; }

private:
    ViewCacheEntry& EntreeModifiable(ModeCouleur mode) { return ViewCache[static_cast<size_t>(mode)]; }
    bool RectPerime(const ViewCacheEntry& e, bool webSafe) const;
    bool BarrePerimee(const ViewCacheEntry& e, bool webSafe) const;
    template <class F> void Construit(std::optional<ole::Picture>& image, F&& constructeur);
    // Makes the mode current, rebuilding its field and bar where stale or where their inputs changed.
    template <class Champ, class Barre>
    ViewCacheEntry& Actualise(ModeCouleur mode, bool webSafe, bool champChange, bool barreChange,
                              Champ&& champ, Barre&& barre);
    void SetRgbCurrent(ModeCouleur mode, const RgbColor& rgb, bool webSafe, uint8_t RgbColor::*composante,
                       int32_t numero);

    std::array<ViewCacheEntry, 6> ViewCache;
    std::optional<ModeCouleur> courant_;
    int constructions_ = 0;
};
