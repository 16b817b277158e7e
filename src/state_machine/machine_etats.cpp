#include "state_machine/machine_etats.h"

#include "state_machine/armement.h"
#include "state_machine/arret_antenne.h"
#include "state_machine/boucle_ejection.h"
#include "state_machine/commandes_start_stop.h"
#include "state_machine/demarrage_antenne.h"
#include "state_machine/etats_cartouche.h"

bool MachineEtats::CartoucheONAIR_On(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream,
                                     bool StopperAutres, const QString& SubAppelant) {
    return FrmMain::CartoucheONAIR_On(NoCartouche, NoPipe, NoStream, StopperAutres, SubAppelant);
}

void MachineEtats::CartoucheONAIR_Off(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream,
                                      int32_t FadeOutDuration, bool FadeSeul, const QString& SubAppelant) {
    FrmMain::CartoucheONAIR_Off(NoCartouche, NoPipe, NoStream, FadeOutDuration, FadeSeul, SubAppelant);
}

int16_t MachineEtats::CartoucheArmer(int16_t NoLig, int16_t NoCartouche, int16_t NoStream, bool ChangerLook) {
    return FrmMain::CartoucheArmer(NoLig, NoCartouche, NoStream, ChangerLook);
}

int16_t MachineEtats::CartoucheDesarmer(int16_t NoLig, int16_t NoCartouche) {
    return FrmMain::CartoucheDesarmer(NoLig, NoCartouche);
}

void MachineEtats::GestionListeArmement(int16_t NoPipe, int16_t NoCartouche, bool Ajouter) {
    FrmMain::GestionListeArmement(NoPipe, NoCartouche, Ajouter);
}

QList<int16_t> MachineEtats::ListeArmement(int16_t NoPipe) {
    const int16_t tete = FrmMain::TeteListeArmement(NoPipe);
    return tete >= 0 ? QList<int16_t>{tete} : QList<int16_t>{};
}

void MachineEtats::GestionEtatCartoucheLastOnAir(int16_t NoPipe) {
    FrmMain::GestionEtatCartoucheLastOnAir(NoPipe);
}

void MachineEtats::GestionEtatCartouche(int16_t NoCartouche, int16_t Etat, bool ChangerLook) {
    FrmMain::GestionEtatCartouche(NoCartouche, Etat, ChangerLook);
}

void MachineEtats::ClickBtnPlayGris(int16_t NoCartouche) {
    FrmMain::ClickBtnPlayGris(NoCartouche);
}

void MachineEtats::ClickBtnPlayJaune(int16_t NoCartouche) {
    FrmMain::ClickBtnPlayJaune(NoCartouche);
}

void MachineEtats::GestionLoop(int16_t NoCartouche) {
    ::GestionLoop(NoCartouche);
}

void MachineEtats::EjecterCartouche(int16_t NoCartouche) {
    ::EjecterCartouche(NoCartouche);
}

namespace {
MachineEtats& Propre() {
    static MachineEtats propre;
    return propre;
}
MachineEtats*& Installee() {
    static MachineEtats* installee = &Propre();
    return installee;
}
} // namespace

MachineEtats& Machine() {
    return *Installee();
}

void InstalleMachine(MachineEtats* machine) {
    Installee() = machine ? machine : &Propre();
}
