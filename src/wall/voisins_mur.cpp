/*
 * Supplies the answers the wall gets from a neighbouring subsystem whose object does not override
 * the method. Each default reports its own name through NonRepondu, then returns a value the
 * caller can go on with: work that was asked for is mostly refused, while levels and states get a
 * harmless reply. The incident menu and the running-order drop go further and do the job
 * themselves. An override replaces the whole body, the report included.
 */
#include "wall/voisins_mur.h"

#include "carts/services_cartouches.h"
#include "wall/codes_enregistreur.h"
#include "wall/glisser_deposer.h"
#include "wall/souris_mur.h"

#include <QAction>
#include <QMenu>

// -1 and not 0, since 0 is the first cart's index.
int16_t FrmMainMur::CartoucheFocusCourante() {
    NonRepondu("FrmMainMur::CartoucheFocusCourante");
    return -1;
}
void FrmMainMur::MettreFocusSurCartouche(int) {
    NonRepondu("FrmMainMur::MettreFocusSurCartouche");
}
void FrmMainMur::SetFocusOnList() {
    NonRepondu("FrmMainMur::SetFocusOnList");
}
int16_t FrmMainMur::IndexListeBanques() {
    NonRepondu("FrmMainMur::IndexListeBanques");
    return BanqueCourante;
}
// Leaves BanqueCourante alone, so reading the index back after this call still gives the bank
// loaded before.
void FrmMainMur::DefinitIndexListeBanques(int16_t) {
    NonRepondu("FrmMainMur::DefinitIndexListeBanques");
}
void FrmMainMur::GestionCurseur(int) {
    NonRepondu("FrmMainMur::GestionCurseur");
}
void FrmMainMur::LibereCurseur() {
    NonRepondu("FrmMainMur::LibereCurseur");
}
void FrmMainMur::AfficherMenu04(int16_t) {
    NonRepondu("FrmMainMur::AfficherMenu04");
}
void MenusMur::AfficherMenuIncidents(const QPoint& ecran) {
    NonRepondu("MenusMur::AfficherMenuIncidents");
    // On the heap because popup() returns at once, before the operator chooses; a local menu would
    // vanish with this call. Having no parent, it relies on WA_DeleteOnClose to be freed.
    auto* menu = new QMenu;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("MnU07"));
    // The action belongs to the menu, so the connection ends with it, and the lambda captures
    // nothing that could expire first.
    QObject::connect(menu->addAction(QStringLiteral("Vider la liste des incidents")), &QAction::triggered,
                     [] { Mur::MnU07ViderListeIncidents_Click(); });
    menu->popup(ecran);
}
void FrmMainMur::InitFluxWeb() {
    NonRepondu("FrmMainMur::InitFluxWeb");
}
bool FrmMainMur::DemarrageEnCours() {
    NonRepondu("FrmMainMur::DemarrageEnCours");
    return false;
}
void MenusMur::MenuFenetreFlottante(bool) {
    NonRepondu("MenusMur::MenuFenetreFlottante");
}

int32_t AudioMur::VolumeFluxLecteur(int, int, float) {
    NonRepondu("AudioMur::VolumeFluxLecteur");
    return 0;
}
// Success is true here but 0 in VolumeFluxLecteur: the two conventions must not be swapped.
bool AudioMur::NiveauNumeriqueFluxCarte(int, int, float) {
    NonRepondu("AudioMur::NiveauNumeriqueFluxCarte");
    return true;
}
bool AudioMur::CarteSansNiveauNumerique(int) {
    NonRepondu("AudioMur::CarteSansNiveauNumerique");
    return false;
}

void EditeurMur::ChargeFrmStart() {
    NonRepondu("EditeurMur::ChargeFrmStart");
}
void EditeurMur::DechargeFrmStart() {
    NonRepondu("EditeurMur::DechargeFrmStart");
}
void EditeurMur::LabelFrmStartModifie(const QString&, const QString&) {
    NonRepondu("EditeurMur::LabelFrmStartModifie");
}

// The path argument is left as it came, so a caller must test the result before using it.
bool EnregistreurMur::DetermineNomDuFichierAEnregistrer(int16_t, QString&) {
    NonRepondu("EnregistreurMur::DetermineNomDuFichierAEnregistrer");
    return false;
}
bool EnregistreurMur::ZEDOvudaInSetRecordFormat(int16_t, int16_t) {
    NonRepondu("EnregistreurMur::ZEDOvudaInSetRecordFormat");
    return false;
}
bool EnregistreurMur::ZEDOvudaInRecordFile(int16_t, int16_t, const QString&) {
    NonRepondu("EnregistreurMur::ZEDOvudaInRecordFile");
    return false;
}
bool EnregistreurMur::ZEDOvudaInPipeStart(int16_t) {
    NonRepondu("EnregistreurMur::ZEDOvudaInPipeStart");
    return false;
}
bool EnregistreurMur::ZEDOvudaInStreamStart(int16_t, int16_t) {
    NonRepondu("EnregistreurMur::ZEDOvudaInStreamStart");
    return false;
}
// Like the other pipe calls, false here means that nothing was done, not that a recording is still
// running.
bool EnregistreurMur::ZEDOvudaInStopPipe(int16_t) {
    NonRepondu("EnregistreurMur::ZEDOvudaInStopPipe");
    return false;
}
void EnregistreurMur::AfficherVuMetre(int16_t, int16_t, float, float) {
    NonRepondu("EnregistreurMur::AfficherVuMetre");
}

// Returns at once whatever the waiting flag says, and no target file is written.
bool ConversionMur::ConvertSon(int32_t, const QString&, const QString&, bool, bool) {
    NonRepondu("ConversionMur::ConvertSon");
    return false;
}

void ReseauMur::SendDataUDPPlanning(const QString&, const QString&, const QString&) {
    NonRepondu("ReseauMur::SendDataUDPPlanning");
}

// An override that also called this default would run the wall's own drop on top of its own.
void ConducteurMur::DragDropConducteur(int16_t cartouche) {
    NonRepondu("ConducteurMur::DragDropConducteur");
    Mur::DragDropConducteurMur(cartouche);
}

void CodesMur::CodesEnregistreurTransport(int16_t, int16_t) {
    NonRepondu("CodesMur::CodesEnregistreurTransport");
}
void CodesMur::CodesFluxWeb(int16_t, int16_t) {
    NonRepondu("CodesMur::CodesFluxWeb");
}
