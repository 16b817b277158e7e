/*
 * Gives the default answers of the state machine's neighbours, used until a subsystem installs its
 * own derived object. Each body reports its own name through NonRepondu, and the questions then
 * return false or an empty text. Callers can therefore run without a wall, network or console,
 * provided they accept those neutral answers. ImagePlayGris_Click is the one default that goes on
 * to do something.
 */
#include "state_machine/voisins_machine.h"

#include "foundation/voisins.h"
#include "state_machine/commandes_start_stop.h"

// The name given to NonRepondu is a literal, so it has to be changed by hand whenever a method is
// renamed.
void MurMachine::AfficheTextesEtatCartouche(int16_t, int16_t) {
    NonRepondu("MurMachine::AfficheTextesEtatCartouche");
}
void MurMachine::AfficheEtatCartouche(int16_t, int16_t, bool) {
    NonRepondu("MurMachine::AfficheEtatCartouche");
}
void MurMachine::MarqueEnregistrementCartouche(int16_t, bool) {
    NonRepondu("MurMachine::MarqueEnregistrementCartouche");
}
void MurMachine::MarqueurEnregistreur() {
    NonRepondu("MurMachine::MarqueurEnregistreur");
}
void MurMachine::VideEnregistreur() {
    NonRepondu("MurMachine::VideEnregistreur");
}
// Callers get an empty caption, so a text built from it must bear having no cart id.
QString MurMachine::LabelIdCartouche(int16_t) {
    NonRepondu("MurMachine::LabelIdCartouche");
    return {};
}
void MurMachine::NumeroteCartoucheArmee(int16_t, int) {
    NonRepondu("MurMachine::NumeroteCartoucheArmee");
}
void MurMachine::SouligneLienCartouche(int16_t, bool) {
    NonRepondu("MurMachine::SouligneLienCartouche");
}
bool MurMachine::LabelStartCartoucheActif(int16_t) {
    NonRepondu("MurMachine::LabelStartCartoucheActif");
    return false;
}
void MurMachine::InfoBullePlay(int16_t, const QString&) {
    NonRepondu("MurMachine::InfoBullePlay");
}
void MurMachine::EcritLabelCartoucheLevel(int16_t, const QString&) {
    NonRepondu("MurMachine::EcritLabelCartoucheLevel");
}
void MurMachine::LabelStartCartouche_Click(int16_t) {
    NonRepondu("MurMachine::LabelStartCartouche_Click");
}
// The click still reaches the start command when no wall answers. An override replaces this whole
// body, so it has to issue the command itself.
void MurMachine::ImagePlayGris_Click(int16_t NoCartouche) {
    NonRepondu("MurMachine::ImagePlayGris_Click");
    Machine::ClickBtnPlayGris(NoCartouche);
}
void MurMachine::AfficheDureeDeJeuCartouche(int16_t) {
    NonRepondu("MurMachine::AfficheDureeDeJeuCartouche");
}
void MurMachine::AfficherSpectreSpecifique(int16_t, bool) {
    NonRepondu("MurMachine::AfficherSpectreSpecifique");
}
// Code 10 does nothing here, although the same idle image clicked through ImagePlayGris_Click
// above starts the command.
void MurMachine::GestionBtn(int16_t, int16_t) {
    NonRepondu("MurMachine::GestionBtn");
}

// False means that quitting was not confirmed, so callers carry on as in normal running.
bool FenetreMachine::QuitterDemande() {
    NonRepondu("FenetreMachine::QuitterDemande");
    return false;
}

void GPIOMachine::LeveSortieP8R8(int16_t) {
    NonRepondu("GPIOMachine::LeveSortieP8R8");
}
void GPIOMachine::LeveSortieAxia(int16_t) {
    NonRepondu("GPIOMachine::LeveSortieAxia");
}
void GPIOMachine::LeveSortieWheatstone(int16_t) {
    NonRepondu("GPIOMachine::LeveSortieWheatstone");
}
void GPIOMachine::GestionFinContactContinu(int16_t, int16_t, int16_t, const QString&) {
    NonRepondu("GPIOMachine::GestionFinContactContinu");
}
void GPIOMachine::OublieCartoucheContactPipe(int16_t) {
    NonRepondu("GPIOMachine::OublieCartoucheContactPipe");
}
// Agrees with LampeRAMIAllumee below: no console is connected and no lamp is lit.
bool GPIOMachine::ConsoleRAMIConnectee() {
    NonRepondu("GPIOMachine::ConsoleRAMIConnectee");
    return false;
}
bool GPIOMachine::LampeRAMIAllumee(int16_t, int16_t) {
    NonRepondu("GPIOMachine::LampeRAMIAllumee");
    return false;
}
void GPIOMachine::BasculeLampeRAMI(int16_t, int16_t) {
    NonRepondu("GPIOMachine::BasculeLampeRAMI");
}

void ReseauMachine::SendUDPONAIR(bool) {
    NonRepondu("ReseauMachine::SendUDPONAIR");
}
void ReseauMachine::SendUDPInfosOnAir(int16_t, int16_t, const QString&, const QString&, bool) {
    NonRepondu("ReseauMachine::SendUDPInfosOnAir");
}
void ReseauMachine::SendUDPStatus(const QString&, int16_t) {
    NonRepondu("ReseauMachine::SendUDPStatus");
}
void ReseauMachine::GestionMaitreEsclave(int16_t, const QString&, int16_t) {
    NonRepondu("ReseauMachine::GestionMaitreEsclave");
}

bool ConducteurMachine::ConducteurAffiche() {
    NonRepondu("ConducteurMachine::ConducteurAffiche");
    return false;
}
void ConducteurMachine::ConducteurColorise(const QString&, uint32_t, const QString&) {
    NonRepondu("ConducteurMachine::ConducteurColorise");
}
// The play's details are dropped here; nothing is kept for a history installed later.
void ConducteurMachine::ReconciliationHistorisation(const DiffusionCartouche&) {
    NonRepondu("ConducteurMachine::ReconciliationHistorisation");
}

// An empty code makes AnalyseMorceauInRecorder send -99 to every cart and return before it clears
// any row.
QString EnregistreurMachine::CodeMorceauEnregistreur() {
    NonRepondu("EnregistreurMachine::CodeMorceauEnregistreur");
    return {};
}
