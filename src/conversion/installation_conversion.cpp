/*
 * Connects the conversion code to the cart, wall and settings subsystems, which reach it through
 * the interfaces ConversionCartouches, ConversionMur and ConversionSetup. The three adapters hold
 * no state of their own: they forward to free functions and work on shared data such as TagSon and
 * the current conversion settings. InstalleConversion registers them and has to run before those
 * subsystems ask for a conversion.
 */
#include "conversion/installation_conversion.h"

#include "carts/services_cartouches.h"
#include "carts/voisins_cartouches.h"
#include "conversion/conversion_import.h"
#include "conversion/convertisseur_son.h"
#include "conversion/page_convert.h"
#include "conversion/reglages_conversion.h"
#include "conversion/tags_son.h"
#include "conversion/tags_wma.h"
#include "foundation/fichiers_settings.h"
#include "foundation/voisins.h"
#include "settings/voisins_setup.h"
#include "wall/voisins_mur.h"

namespace {

// An outside sound loaded into a cart: its tags, and its conversion for an output that needs the
// card's format.
struct ConversionPourCartouches final : ConversionCartouches {
    bool GetID3v1(const QString& fichier, QString& titre, QString& artiste) override {
        ::GetID3v1(fichier);
        // The global function takes just the file name; the tags are then copied out of the shared
        // TagSon, so they must be taken before another read. The result is true even when no tag
        // was found.
        titre = TagSon.Titre;
        artiste = TagSon.Artiste;
        return true;
    }
    bool GetWMATags(const QString& fichier, QString& titre, QString& artiste) override {
        ::GetWMATags(fichier);
        titre = TagSon.Titre;
        artiste = TagSon.Artiste;
        return true;
    }
    void ConvertSonInit(int indexCartouche, int pipe, QString& source) override {
        ConvertSonImport(indexCartouche, pipe, source);
    }
};

// The recorder's and the cue editor's conversions.
struct ConversionPourMur final : ConversionMur {
    bool ConvertSon(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                    bool actionPlanning) override {
        // The leading :: is essential: without it the name would find this member, which would
        // call itself endlessly.
        return ::ConvertSon(frequence, source, cible, attendre, actionPlanning);
    }
};

// The settings window's "Convert" page: its load, the converter's version, its save, its tab.
struct ConversionPourSetup final : ConversionSetup {
    void InitSettingsConvert() override {
        // Loaded before the refresh, so that the page is refreshed from the settings just read.
        ChargeReglagesConversion(ReglagesConversionCourants(), NomFichierSettings());
        RafraichitPageConvert();
    }
    void InitRegister() override {
        InitRegisterConvert();
        RafraichitPageConvert();
    }
    bool SaveSettingsConvert() override {
        EnregistreReglagesConversion(ReglagesConversionCourants(), NomFichierSettings());
        return true;
    }
    QWidget* PageConvert() override { return CreePageConvert(); }
};

} // namespace

void InstalleConversion() {
    // Static because their addresses are handed over and must stay valid after this function
    // returns. The template argument names the interface, not the adapter, as the type installed.
    static ConversionPourCartouches cartouches;
    static ConversionPourMur mur;
    static ConversionPourSetup pages;
    InstalleVoisin<ConversionCartouches>(&cartouches);
    InstalleVoisin<ConversionMur>(&mur);
    InstalleVoisin<ConversionSetup>(&pages);
}
