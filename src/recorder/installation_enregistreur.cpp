/*
 * Connects the recorder to the wall, the cartridges, the state machine and the settings, each of
 * which sees it only through an interface of its own. The adapters hold no state: they forward to
 * the recorder's functions or read and write its panel. InstalleEnregistreur() registers one of
 * each, then hooks up the settings page.
 */
#include "recorder/installation_enregistreur.h"

#include "carts/voisins_cartouches.h"
#include "foundation/vb.h"
#include "foundation/voisins.h"
#include "recorder/carte_enregistreur.h"
#include "recorder/nom_fichier.h"
#include "recorder/page_enregistreur.h"
#include "recorder/panneau_enregistreur.h"
#include "settings/voisins_setup.h"
#include "state_machine/voisins_machine.h"
#include "wall/mesure_texte.h"
#include "wall/tuile_cartouche.h"
#include "wall/voisins_mur.h"

namespace {

// Shared by the cartridge and state machine adapters, so both get the same code from the panel.
QString CodeDuPanneau() {
    return PanneauEnregistreur().LabelRecordCode.Caption;
}

struct EnregistreurPourMur final : EnregistreurMur {
    bool DetermineNomDuFichierAEnregistrer(int16_t recorder, QString& fichier) override {
        return ::DetermineNomDuFichierAEnregistrer(recorder, fichier);
    }
    bool ZEDOvudaInSetRecordFormat(int16_t recorder, int16_t flux) override {
        // The leading :: is needed here and in the other forwarders: without it the name would
        // find the member itself and the call would recurse without end.
        return ::ZEDOvudaInSetRecordFormat(recorder, flux);
    }
    bool ZEDOvudaInRecordFile(int16_t recorder, int16_t flux, const QString& fichier) override {
        return ::ZEDOvudaInRecordFile(recorder, flux, fichier);
    }
    bool ZEDOvudaInPipeStart(int16_t recorder) override { return ::ZEDOvudaInPipeStart(recorder); }
    bool ZEDOvudaInStreamStart(int16_t recorder, int16_t flux) override {
        return ::ZEDOvudaInStreamStart(recorder, flux);
    }
    bool ZEDOvudaInStopPipe(int16_t recorder) override { return ::ZEDOvudaInStopPipe(recorder); }
    // The interface passes levels as floats and the meter takes whole numbers; rounding sends
    // halves to the even number, so 2.5 shows as 2 and 3.5 as 4.
    void AfficherVuMetre(int16_t recorder, int16_t genre, float gauche, float droite) override {
        ::AfficherVuMetre(recorder, genre, int32_t(ArrondiPair(gauche)), int32_t(ArrondiPair(droite)));
    }
};

struct EnregistreurPourCartouches final : EnregistreurCartouches {
    QString CodeMorceauEnregistreur() override { return CodeDuPanneau(); }
    void AfficheChronoEnregistreur(const QString& texte) override {
        PanneauEnregistreur().LabelRecordChrono.Caption = texte;
        // The tile is signalled after the caption is set, so that a redraw finds the new text.
        SignaleTuileModifiee(-1);
    }
    void AfficheTitreEnregistreur(const QString& titre) override {
        ControleTuile& label = PanneauEnregistreur().LabelRecordTitre;
        // Set before the size is worked out, so the new title shows even if the fit throws; the
        // signal after the try block is sent in both cases.
        label.Caption = titre;
        try {
            label.FontSize = DetermineFontSize(24, 10, titre, label, 0.96f, 0);
        } catch (...) {
            // A fit that fails keeps the size the label has.
        }
        SignaleTuileModifiee(-1);
    }
};

struct EnregistreurPourMachine final : EnregistreurMachine {
    QString CodeMorceauEnregistreur() override { return CodeDuPanneau(); }
};

// The recorder's settings page: its load and its save.
struct EnregistreurPourSetup final : EnregistreurSetup {
    void InitSettingsRecorder() override { ::InitSettingsRecorder(); }
    bool SaveSettingsRecorder() override { return ::SaveSettingsRecorder(); }
};

} // namespace

void InstalleEnregistreur() {
    // Static because the registry is given plain pointers: the adapters must outlive this
    // function, and a second call passes the same objects again.
    static EnregistreurPourMur mur;
    static EnregistreurPourCartouches cartouches;
    static EnregistreurPourMachine machine;
    static EnregistreurPourSetup pages;
    InstalleVoisin<EnregistreurMur>(&mur);
    InstalleVoisin<EnregistreurCartouches>(&cartouches);
    InstalleVoisin<EnregistreurMachine>(&machine);
    InstalleVoisin<EnregistreurSetup>(&pages);
    BranchePageEnregistreur();
}
