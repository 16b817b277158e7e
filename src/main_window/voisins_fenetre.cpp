/*
 * Default bodies of the two seams, which run until an object that overrides them is installed.
 * Each one passes its own qualified name to NonRepondu, and those that return a value then give a
 * neutral answer, so the start-up, keyboard or menu code that called goes on.
 */
#include "main_window/voisins_fenetre.h"

void CommandesFenetre::TimerMain_Timer() {
    NonRepondu("CommandesFenetre::TimerMain_Timer");
}
void CommandesFenetre::MiseEnVeilleForcee() {
    NonRepondu("CommandesFenetre::MiseEnVeilleForcee");
}
void CommandesFenetre::MiseEnVeille(bool, const QString&) {
    NonRepondu("CommandesFenetre::MiseEnVeille");
}
void CommandesFenetre::GestionOngletData(int16_t) {
    NonRepondu("CommandesFenetre::GestionOngletData");
}
void CommandesFenetre::Quitter() {
    NonRepondu("CommandesFenetre::Quitter");
}
void CommandesFenetre::SwapAffichageFrmSetup() {
    NonRepondu("CommandesFenetre::SwapAffichageFrmSetup");
}
void CommandesFenetre::StartBox() {
    NonRepondu("CommandesFenetre::StartBox");
}
void AccessoiresFenetre::ChargeFrmPitch() {
    NonRepondu("AccessoiresFenetre::ChargeFrmPitch");
}
void AccessoiresFenetre::DechargeFrmPitch() {
    NonRepondu("AccessoiresFenetre::DechargeFrmPitch");
}
// The start box counts as closed, so a caller that tests this first need not ask for its entries.
bool AccessoiresFenetre::FrmStartBoxOuvert() {
    NonRepondu("AccessoiresFenetre::FrmStartBoxOuvert");
    return false;
}
// -1 means no cart; 0 would name the first cart of the wall.
int16_t AccessoiresFenetre::IndexStartBox() {
    NonRepondu("AccessoiresFenetre::IndexStartBox");
    return -1;
}
int16_t AccessoiresFenetre::EntreeStartBox() {
    NonRepondu("AccessoiresFenetre::EntreeStartBox");
    return -1;
}
// Zero entries agrees with the -1 selection given above.
int16_t AccessoiresFenetre::NbEntreesStartBox() {
    NonRepondu("AccessoiresFenetre::NbEntreesStartBox");
    return 0;
}
void AccessoiresFenetre::DefinitIndexStartBox(int16_t) {
    NonRepondu("AccessoiresFenetre::DefinitIndexStartBox");
}
void AccessoiresFenetre::CommandeMenu(const QString&, int16_t, const QVariant&) {
    NonRepondu("AccessoiresFenetre::CommandeMenu");
}
// An unanswered entry shows without its check mark.
bool AccessoiresFenetre::EntreeMenuCochee(const QString&) {
    NonRepondu("AccessoiresFenetre::EntreeMenuCochee");
    return false;
}
