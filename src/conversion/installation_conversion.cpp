#include "conversion/installation_conversion.h"

#include "carts/voisins_cartouches.h"
#include "conversion/conversion_import.h"
#include "conversion/convertisseur_son.h"
#include "foundation/voisins.h"
#include "wall/voisins_mur.h"

namespace {

// An outside sound loaded into a cart for an output that needs the card's format. The ".wma" tags
// reader belongs to the sound import, not built: it keeps its default.
struct CartouchesConversion final : ConversionCartouches {
    void ConvertSonInit(int indexCartouche, int pipe, QString& source) override {
        ConvertSonImport(indexCartouche, pipe, source);
    }
};

// The recorder's and the cue editor's conversions.
struct MurConversion final : ConversionMur {
    bool ConvertSon(int32_t frequence, const QString& source, const QString& cible, bool attendre,
                    bool actionPlanning) override {
        return ::ConvertSon(frequence, source, cible, attendre, actionPlanning);
    }
};

} // namespace

void InstalleConversion() {
    static CartouchesConversion cartouches;
    static MurConversion mur;
    InstalleVoisin<ConversionCartouches>(&cartouches);
    InstalleVoisin<ConversionMur>(&mur);
}
