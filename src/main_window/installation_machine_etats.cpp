#include "main_window/installation_machine_etats.h"

#include "audio/choix_sorties.h"
#include "audio/voisins_carte.h"
#include "carts/boite_code_cartouche.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/vb.h"
#include "main_window/appels_machine_etats.h"
#include "main_window/armement.h"
#include "main_window/arret_antenne.h"
#include "main_window/commandes_start_stop.h"
#include "main_window/demarrage_antenne.h"
#include "main_window/etats_cartouche.h"
#include "main_window/morceau_enregistre.h"
#include "main_window/voisins_demarrage.h"

#include <algorithm>

namespace {

// The back-ends read and write the cart table through these; installed here unless the start-up
// already did.
void CelluleTableur() {
    if (!VoisinsAudio.NbLignes) VoisinsAudio.NbLignes = [] { return std::max(0, Tableur().Rows() - 1); };
    if (!VoisinsAudio.Cellule)
        VoisinsAudio.Cellule = [](int lig, int col) { return Tableur().TextMatrix(lig, col); };
    if (!VoisinsAudio.EcritCellule)
        VoisinsAudio.EcritCellule = [](int lig, int col, const QString& t) {
            Tableur().DefinitTextMatrix(lig, col, t);
        };
    if (!VoisinsAudio.LabelCartoucheCode)
        VoisinsAudio.LabelCartoucheCode = [](int c) { return LabelCartoucheCode(c); };
    if (!VoisinsAudio.LabelRecordCode)
        VoisinsAudio.LabelRecordCode = [] {
            return CodeMorceauEnregistreur ? CodeMorceauEnregistreur() : QString();
        };
    if (!VoisinsAudio.SelectionFichierSon) VoisinsAudio.SelectionFichierSon = SelectionFichierSon;
    // The card's cue points release the pipe's on-air output through the same GPIO procedure.
    if (!VoisinsAudio.GestionFinContactContinu)
        VoisinsAudio.GestionFinContactContinu = [](int16_t pipe, int16_t flux, int16_t lig,
                                                   const QString& sub) {
            if (GestionFinContactContinu) GestionFinContactContinu(pipe, flux, lig, sub);
        };
    if (!VoisinsAudio.AfficheDureeDeJeuCartouche)
        VoisinsAudio.AfficheDureeDeJeuCartouche = [](int16_t c) {
            if (AfficheDureeDeJeuCartouche) AfficheDureeDeJeuCartouche(c);
        };
}

// The output pipe's re-initialisation: the carts that hold a stream of the pipe give it back before
// the pipe goes (a cart on air is taken off the air first; one that the option arms again at once is
// disarmed again), are armed again on the new pipe, and the bank is loaded again on the wall.
void BrancheReInitPipe() {
    auto etat = [](int16_t c) { return static_cast<int>(Val(Tableur().TextMatrix(c + 1, ColCart::Etat))); };
    VoisinsReInitPipe.CartoucheDesarmer = [etat](int16_t c) {
        const auto ligne = static_cast<int16_t>(TableurCartouches::Ligne(c));
        if (etat(c) == 3) {
            const auto pipe = static_cast<int16_t>(Val(Tableur().TextMatrix(ligne, ColCart::Pipe)));
            const auto flux = static_cast<int16_t>(Val(Tableur().TextMatrix(ligne, ColCart::Stream)));
            FrmMain::CartoucheONAIR_Off(c, pipe, flux, 0, false,
                                        QStringLiteral("FrmSetup:CommandReInitPipeOut_Click"));
        }
        if (etat(c) == 2) FrmMain::CartoucheDesarmer(ligne, c);
    };
    VoisinsReInitPipe.CartoucheArmer = [](int16_t c) {
        FrmMain::CartoucheArmer(static_cast<int16_t>(TableurCartouches::Ligne(c)), c, -1, true);
    };
    VoisinsReInitPipe.ComboBanque_Click = [] {
        if (const auto& clic = VoisinsFenetrePrincipale().ComboBanque_Click) clic();
    };
}

} // namespace

void InstalleMachineEtatsCartouches() {
    GestionEtatCartouche = [](int cartouche, int16_t etat) {
        FrmMain::GestionEtatCartouche(static_cast<int16_t>(cartouche), etat, true);
    };
    AnalyseMorceauInRecorder = [](int recorder) {
        FrmMain::AnalyseMorceauInRecorder(static_cast<int16_t>(recorder));
    };
    // The click on a cart's idle play image.
    ClickBtnPlayGris = [](int cartouche) {
        int16_t forcerUnLock = 0, flux = -1, testCtrl = -1, forcerPlay = 0;
        FrmMain::ClickBtnPlayGris(static_cast<int16_t>(cartouche), forcerUnLock, flux, testCtrl, forcerPlay);
    };
    VoisinsAudio.GestionEtatCartouche = FrmMain::GestionEtatCartouche;
    VoisinsAudio.CartoucheONAIR_Off = FrmMain::CartoucheONAIR_Off;
    VoisinsAudio.StopperPlayers = FrmMain::StopperPlayers;
    CelluleTableur();
    BrancheReInitPipe();
}
