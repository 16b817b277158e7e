/*
 * Keeps one field picture and one bar picture per colour mode and rebuilds only the stale ones.
 * Each setter compares the new colour with the one stored in its mode's entry, hands the outcome
 * and two builders to Actualise, then stores the new colour for the next comparison. Actualise
 * also makes the mode current, which decides what the two picture getters return.
 */
#include "colour_picker/cache_vues.h"

#include "colour_picker/aides_vues.h"

namespace {

// The getters return references, so the empty picture needs static lifetime; a local one would
// dangle.
const std::optional<ole::Picture> kAucune;

} // namespace

bool CacheVues::RectPerime(const ViewCacheEntry& e, bool webSafe) const {
    return !PvCheckDimensions(e.RectPicture, Tailles.RectWidth, Tailles.RectHeight) || e.WebSafe != webSafe;
}

bool CacheVues::BarrePerimee(const ViewCacheEntry& e, bool webSafe) const {
    return !PvCheckDimensions(e.BarPicture, LargeurBarre, Tailles.BarHeight) || e.WebSafe != webSafe;
}

template <class F> void CacheVues::Construit(std::optional<ole::Picture>& image, F&& constructeur) {
    image = constructeur();
    ++constructions_;
}

template <class Champ, class Barre>
ViewCacheEntry& CacheVues::Actualise(ModeCouleur mode, bool webSafe, bool champChange, bool barreChange,
                                     Champ&& champ, Barre&& barre) {
    ViewCacheEntry& e = EntreeModifiable(mode);
    if (RectPerime(e, webSafe) || champChange) Construit(e.RectPicture, champ);
    if (BarrePerimee(e, webSafe) || barreChange) Construit(e.BarPicture, barre);
    // Stored only after both tests: the bar's test must still see the old flag, or a web-safe
    // change would rebuild the field and leave the bar stale.
    e.WebSafe = webSafe;
    courant_ = mode;
    return e;
}

void CacheVues::PvSetHueCurrent(const HsbColor& hsb, bool webSafe) {
    const HsbColor& avant = Entree(ModeCouleur::Teinte).Hsb;
    // The field builder takes the whole colour, so a change in any component rebuilds it; the hue
    // bar depends on no colour, hence the constant false.
    Actualise(
        ModeCouleur::Teinte, webSafe, !PvIsEqualHsb(avant, hsb), false,
        [&] { return PvCreateRectHue(Tailles, webSafe, hsb); },
        [&] { return PvCreateBarHue(Tailles, webSafe); })
        .Hsb = hsb;
}

void CacheVues::PvSetSaturationCurrent(const HsbColor& hsb, bool webSafe) {
    const HsbColor& avant = Entree(ModeCouleur::Saturation).Hsb;
    // Field and bar depend on different components. Going from hue 120 to 200 with the same
    // saturation and brightness keeps the field and rebuilds the bar.
    Actualise(
        ModeCouleur::Saturation, webSafe, avant.Saturation != hsb.Saturation,
        avant.Hue != hsb.Hue || avant.Brightness != hsb.Brightness,
        [&] { return PvCreateRectSaturation(Tailles, webSafe, hsb.Saturation); },
        [&] { return PvCreateBarSaturation(Tailles, webSafe, hsb.Hue, hsb.Brightness); })
        .Hsb = hsb;
}

void CacheVues::PvSetBrightnessCurrent(const HsbColor& hsb, bool webSafe) {
    const HsbColor& avant = Entree(ModeCouleur::Luminosite).Hsb;
    Actualise(
        ModeCouleur::Luminosite, webSafe, avant.Brightness != hsb.Brightness,
        avant.Hue != hsb.Hue || avant.Saturation != hsb.Saturation,
        [&] { return PvCreateRectBrightness(Tailles, webSafe, hsb.Brightness); },
        [&] { return PvCreateBarBrightness(Tailles, webSafe, hsb.Hue, hsb.Saturation); })
        .Hsb = hsb;
}

void CacheVues::SetRgbCurrent(ModeCouleur mode, const RgbColor& rgb, bool webSafe,
                              uint8_t RgbColor::*composante, int32_t numero) {
    // Only the component held fixed matters. In red mode, going from (10, 20, 30) to (10, 99, 30)
    // builds nothing but still stores the new colour.
    Actualise(
        mode, webSafe, Entree(mode).Rgb.*composante != rgb.*composante, false,
        [&] { return PvCreateRectRGB(Tailles, webSafe, rgb.*composante, numero); },
        [&] { return PvCreateBarRGB(Tailles, webSafe, numero); })
        .Rgb = rgb;
}

void CacheVues::PvSetRedCurrent(const RgbColor& rgb, bool webSafe) {
    SetRgbCurrent(ModeCouleur::Rouge, rgb, webSafe, &RgbColor::Red, 0);
}

void CacheVues::PvSetGreenCurrent(const RgbColor& rgb, bool webSafe) {
    SetRgbCurrent(ModeCouleur::Vert, rgb, webSafe, &RgbColor::Green, 1);
}

void CacheVues::PvSetBlueCurrent(const RgbColor& rgb, bool webSafe) {
    SetRgbCurrent(ModeCouleur::Bleu, rgb, webSafe, &RgbColor::Blue, 2);
}

const std::optional<ole::Picture>& CacheVues::CurrentRectPicture() const {
    return courant_ ? Entree(*courant_).RectPicture : kAucune;
}

const std::optional<ole::Picture>& CacheVues::CurrentBarPicture() const {
    return courant_ ? Entree(*courant_).BarPicture : kAucune;
}
