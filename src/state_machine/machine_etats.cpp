/*
 * Passes the state machine's commands on to the procedures that carry them out. Callers hold a
 * MachineEtats object, and its virtual methods hand their arguments unchanged to free functions,
 * most of them in the Machine namespace. The object keeps no state of its own, so whatever a
 * command changes belongs to those procedures. ListeArmement is the exception to plain forwarding:
 * it turns a single queue head into a list.
 */
#include "state_machine/machine_etats.h"

#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/boucle_ejection.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/etats_cartouche.h"

bool MachineEtats::CartoucheONAIR_On(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream,
                                     bool StopperAutres, const QString& SubAppelant) {
    // The Machine:: qualifier matters here as in the methods below: the bare name would find this
    // method again and recurse without end.
    return Machine::CartoucheONAIR_On(NoCartouche, NoPipe, NoStream, StopperAutres, SubAppelant);
}

void MachineEtats::CartoucheONAIR_Off(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream,
                                      int32_t FadeOutDuration, bool FadeSeul, const QString& SubAppelant) {
    Machine::CartoucheONAIR_Off(NoCartouche, NoPipe, NoStream, FadeOutDuration, FadeSeul, SubAppelant);
}

int16_t MachineEtats::CartoucheArmer(int16_t NoLig, int16_t NoCartouche, int16_t NoStream, bool ChangerLook) {
    return Machine::CartoucheArmer(NoLig, NoCartouche, NoStream, ChangerLook);
}

int16_t MachineEtats::CartoucheDesarmer(int16_t NoLig, int16_t NoCartouche) {
    return Machine::CartoucheDesarmer(NoLig, NoCartouche);
}

int16_t MachineEtats::GestionArmementCartouche(int16_t NoLig, int16_t ForcerDesarmement, int16_t& NoStream) {
    return Machine::GestionArmementCartouche(NoLig, ForcerDesarmement, NoStream);
}

void MachineEtats::GestionListeArmement(int16_t NoPipe, int16_t NoCartouche, bool Ajouter) {
    Machine::GestionListeArmement(NoPipe, NoCartouche, Ajouter);
}

QList<int16_t> MachineEtats::ListeArmement(int16_t NoPipe) {
    // The list holds one cart at most, whatever the queue's length: a head of 7 gives {7}, a
    // negative head gives an empty list. Cart 0 is a valid head, hence the test on >= 0.
    const int16_t tete = Machine::TeteListeArmement(NoPipe);
    return tete >= 0 ? QList<int16_t>{tete} : QList<int16_t>{};
}

void MachineEtats::GestionEtatCartoucheLastOnAir(int16_t NoPipe) {
    Machine::GestionEtatCartoucheLastOnAir(NoPipe);
}

void MachineEtats::GestionEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook) {
    Machine::GestionEtatCartouche(NoCartouche, Etat, ChangerLook);
}

void MachineEtats::ClickBtnPlayGris(int16_t NoCartouche) {
    Machine::ClickBtnPlayGris(NoCartouche);
}

void MachineEtats::ClickBtnPlayJaune(int16_t NoCartouche) {
    Machine::ClickBtnPlayJaune(NoCartouche);
}

void MachineEtats::ArmeSansDemarrer(int16_t NoCartouche) {
    Machine::ArmeSansDemarrer(NoCartouche);
}

// The leading :: reaches the procedure declared outside any namespace, as in EjecterCartouche
// below; without it the method would call itself.
void MachineEtats::GestionLoop(int16_t NoCartouche) {
    ::GestionLoop(NoCartouche);
}

void MachineEtats::EjecterCartouche(int16_t NoCartouche) {
    ::EjecterCartouche(NoCartouche);
}
