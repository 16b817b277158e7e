#include "state_machine/installation_machine_etats.h"

#include "audio/choix_sorties.h"
#include "audio/declencheurs.h"
#include "audio/voisins_carte.h"
#include "audio/voisins_players.h"
#include "carts/boite_code_cartouche.h"
#include "carts/selection_fichier_son.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/vb.h"
#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/declencheurs_cue.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/duree_son.h"
#include "state_machine/enchainement.h"
#include "state_machine/etats_cartouche.h"
#include "state_machine/evenements_lecteurs.h"
#include "state_machine/morceau_enregistre.h"
#include "state_machine/voisins_machine.h"

#include <algorithm>

namespace {

// The back-ends read and write the cart table through these.
void CelluleTableur() {
    VoisinsAudio.NbLignes = [] { return std::max(0, Tableur().Rows() - 1); };
    VoisinsAudio.Cellule = [](int lig, int col) { return Tableur().TextMatrix(lig, col); };
    VoisinsAudio.EcritCellule = [](int lig, int col, const QString& t) {
        Tableur().DefinitTextMatrix(lig, col, t);
    };
    VoisinsAudio.LabelCartoucheCode = [](int c) { return LabelCartoucheCode(c); };
    VoisinsAudio.LabelRecordCode = [] { return VoisinsMachine().enregistreur->CodeMorceauEnregistreur(); };
    VoisinsAudio.SelectionFichierSon = SelectionFichierSon;
}

// The output pipe's re-initialisation: the carts that hold a stream of the pipe give it back before
// the pipe goes (a cart on air is taken off the air first; one that the option arms again at once is
// disarmed again), and are armed again on the new pipe.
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
}

// The playing-cart procedures (triggers, chaining, player events, stream status) as the back-ends
// call them.
void BrancheSuite() {
    VoisinsAudio.TriggerRemove = [](int16_t p, int16_t s, int16_t k, bool raz, const QString& sub) {
        TriggerRemove(p, s, k, raz, sub);
    };
    VoisinsAudio.PlayNext = [](int16_t p, int16_t c, const QString& sub) { PlayNext(p, c, sub); };
    VoisinsAudio.CartoucheONAIR_OnTrigger = [](int16_t lig, int16_t p, int16_t s) {
        CartoucheONAIR_OnTrigger(lig, p, s);
    };
    VoisinsAudio.CheckStreamStatus = [](int16_t p, int16_t s, int16_t st, const QString& sub) {
        CheckStreamStatus(p, s, st, sub);
    };
    VoisinsPlayers.Amp3dj1_SoundStopped = [](int16_t i, int16_t s) { Amp3dj1_SoundStopped(i, s); };
    VoisinsPlayers.Amp3dj1_TriggerReached = [](int16_t i, int16_t s, int16_t k) {
        Amp3dj1_TriggerReached(i, s, k);
    };
    VoisinsPlayers.Amp3dj1_RangeLoopDone = [](int16_t i, int16_t s, int32_t v) {
        Amp3dj1_RangeLoopDone(i, s, v);
    };
}

} // namespace

void InstalleMachineEtatsCartouches() {
    VerificationDureeSon = [](const QString& fichier, int32_t& frequence) {
        return FrmMain::VerificationDureeSon(fichier, frequence);
    };
    GestionEtatCartouche = [](int cartouche, int16_t etat) {
        FrmMain::GestionEtatCartouche(static_cast<int16_t>(cartouche), etat, true);
    };
    AnalyseMorceauInRecorder = [](int recorder) {
        FrmMain::AnalyseMorceauInRecorder(static_cast<int16_t>(recorder));
    };
    // The click on a cart's idle play image.
    ClickBtnPlayGris = [](int cartouche) { FrmMain::ClickBtnPlayGris(static_cast<int16_t>(cartouche)); };
    VoisinsAudio.GestionEtatCartouche = FrmMain::GestionEtatCartouche;
    VoisinsAudio.CartoucheONAIR_Off = FrmMain::CartoucheONAIR_Off;
    VoisinsAudio.StopperPlayers = FrmMain::StopperPlayers;
    // The card's cue points release the pipe's on-air output through the same GPIO procedure.
    VoisinsAudio.GestionFinContactContinu = [](int16_t pipe, int16_t flux, int16_t lig, const QString& sub) {
        VoisinsMachine().gpio->GestionFinContactContinu(pipe, flux, lig, sub);
    };
    VoisinsAudio.AfficheDureeDeJeuCartouche = [](int16_t c) {
        VoisinsMachine().mur->AfficheDureeDeJeuCartouche(c);
    };
    CelluleTableur();
    BrancheReInitPipe();
    BrancheSuite();
}
