/*
 * Lets the audio back-ends and the cart loading work on the cart table and the state machine
 * through abstract interfaces. Three adapter classes, which hold no data of their own, pass the
 * calls on to the table, to global procedures or to those of Machine, and the installer at the end
 * registers one object of each. Taking a cart out of the armed state is more than a plain pass-on:
 * it depends on the cart's current state. Some calls take a cart index and others a table row,
 * which is the index plus one.
 */
#include "state_machine/installation_machine_etats.h"

#include "audio/declencheurs.h"
#include "audio/voisins_audio.h"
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

// The cart table and its loading as the back-ends read and write them: the carts cannot see the
// back-ends, the state machine sees both.
class TableurPourAudio final : public CartouchesAudio {
public:
    // Row 0 is not counted: 33 rows give 32. The max turns the -1 of a table without rows into 0.
    int NbLignes() override { return std::max(0, Tableur().Rows() - 1); }
    QString Cellule(int lig, int col) override { return Tableur().TextMatrix(lig, col); }
    void EcritCellule(int lig, int col, const QString& texte) override {
        Tableur().DefinitTextMatrix(lig, col, texte);
    }
    // The leading :: is needed here and in the methods below that carry the name of a global
    // procedure: without it the method would call itself without end.
    QString LabelCartoucheCode(int cartouche) override { return ::LabelCartoucheCode(cartouche); }
    QString LabelRecordCode() override { return Voisin<EnregistreurMachine>().CodeMorceauEnregistreur(); }
    QString SelectionFichierSon(int16_t lig, bool forcerServeur, bool& relireDuree) override {
        return ::SelectionFichierSon(lig, forcerServeur, relireDuree);
    }
};

// Read from the table at each call, so two calls around a state change can give different answers.
int EtatCartouche(int16_t c) {
    return static_cast<int>(Val(Tableur().TextMatrix(c + 1, ColCart::Etat)));
}

// The state machine's procedures as the back-ends call them.
class MachinePourAudio final : public MachineAudio {
public:
    void TriggerRemove(int16_t pipe, int16_t flux, int16_t genre, bool razData, const QString& sub) override {
        ::TriggerRemove(pipe, flux, genre, razData, sub);
    }
    void PlayNext(int16_t pipe, int16_t cartouche, const QString& sub) override {
        ::PlayNext(pipe, cartouche, sub);
    }
    void CartoucheONAIR_Off(int16_t cartouche, int16_t pipe, int16_t flux, int32_t fondu, bool fadeSeul,
                            const QString& sub) override {
        Machine::CartoucheONAIR_Off(cartouche, pipe, flux, fondu, fadeSeul, sub);
    }
    void CartoucheONAIR_OnTrigger(int16_t lig, int16_t pipe, int16_t flux) override {
        ::CartoucheONAIR_OnTrigger(lig, pipe, flux);
    }
    void CheckStreamStatus(int16_t pipe, int16_t flux, int16_t statut, const QString& sub) override {
        ::CheckStreamStatus(pipe, flux, statut, sub);
    }
    void GestionEtatCartouche(int16_t cartouche, int16_t etat, bool changerLook) override {
        Machine::GestionEtatCartouche(cartouche, etat, changerLook);
    }
    void StopperPlayers(int16_t pipe, int16_t ligAGarder, const QString& sub) override {
        Machine::StopperPlayers(pipe, ligAGarder, sub);
    }
    // The card's cue points release the pipe's on-air output through the same GPIO procedure.
    void GestionFinContactContinu(int16_t pipe, int16_t flux, int16_t lig, const QString& sub) override {
        Voisin<GPIOMachine>().GestionFinContactContinu(pipe, flux, lig, sub);
    }
    void Amp3dj1_SoundStopped(int16_t instance, int16_t flux) override {
        ::Amp3dj1_SoundStopped(instance, flux);
    }
    void Amp3dj1_TriggerReached(int16_t instance, int16_t flux, int16_t genre) override {
        ::Amp3dj1_TriggerReached(instance, flux, genre);
    }
    void Amp3dj1_RangeLoopDone(int16_t instance, int16_t flux, int32_t valeur) override {
        ::Amp3dj1_RangeLoopDone(instance, flux, valeur);
    }
    // The output pipe's re-initialisation: a cart on air is taken off the air first; one that the option
    // arms again at once is disarmed again.
    void CartoucheDesarmer(int16_t c) override {
        const auto ligne = static_cast<int16_t>(TableurCartouches::Ligne(c));
        // For cart 4 on air (state 3), row 5 gives the pipe and the stream, and the cart is taken
        // off with a fondu of 0. A cart that is empty, loaded or played fails both tests and is
        // left as it is.
        if (EtatCartouche(c) == 3) {
            const auto pipe = static_cast<int16_t>(Val(Tableur().TextMatrix(ligne, ColCart::Pipe)));
            const auto flux = static_cast<int16_t>(Val(Tableur().TextMatrix(ligne, ColCart::Stream)));
            Machine::CartoucheONAIR_Off(c, pipe, flux, 0, false,
                                        QStringLiteral("FrmSetup:CommandReInitPipeOut_Click"));
        }
        // The state is read again because the call above can have changed it: 3 then 2 leads to
        // both calls, 2 from the start to this one alone.
        if (EtatCartouche(c) == 2) Machine::CartoucheDesarmer(ligne, c);
    }
    void CartoucheArmer(int16_t c) override {
        // Row first, cart second, two 16-bit integers the compiler cannot tell apart: cart 4 is
        // passed as 5, 4.
        Machine::CartoucheArmer(static_cast<int16_t>(TableurCartouches::Ligne(c)), c, -1, true);
    }
};

// The state machine's procedures as the cart table and the cart loading call them.
class MachinePourCartouches final : public MachineCartouches {
public:
    int32_t VerificationDureeSon(const QString& fichier, int32_t& frequence) override {
        return Machine::VerificationDureeSon(fichier, frequence);
    }
    void GestionEtatCartouche(int cartouche, int16_t etat) override {
        // The look is asked to follow at each call from the loading; GestionEtatCartouche still
        // holds it back once a quit was asked. A negative cart passes through and reaches its
        // recorder branch.
        Machine::GestionEtatCartouche(static_cast<int16_t>(cartouche), etat, true);
    }
    void ArmeSansDemarrer(int cartouche) override {
        Machine::ArmeSansDemarrer(static_cast<int16_t>(cartouche));
    }
    void AnalyseMorceauInRecorder(int recorder) override {
        Machine::AnalyseMorceauInRecorder(static_cast<int16_t>(recorder));
    }
};

} // namespace

void InstalleMachineEtatsCartouches() {
    // Static, because only addresses are handed over and the objects must outlive this call. They
    // are built once, so a second call registers the same ones.
    static TableurPourAudio tableur;
    static MachinePourAudio machine;
    InstalleVoisin<CartouchesAudio>(&tableur);
    InstalleVoisin<MachineAudio>(&machine);
    static MachinePourCartouches cartouches;
    InstalleVoisin<MachineCartouches>(&cartouches);
}
