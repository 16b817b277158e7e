/*
 * Stands in for the neighbours the state machine calls, so a test can read back what was asked of
 * them. Many methods append one line to the list given to the constructor, in the order of the
 * calls; some also run a hook if the test set one, or run only the hook. Installe registers the
 * object, and Desinstalle, being static, clears every slot without needing one.
 */
#include "voisins_factices.h"

#include "state_machine/commandes_start_stop.h"

namespace {
// An empty argument keeps its place between the commas, so {"3", "", "7"} gives "(3,,7)" and an
// empty list "()".
QString Args(const QStringList& a) {
    return QLatin1Char('(') + a.join(QLatin1Char(',')) + QLatin1Char(')');
}
// Takes the int16_t and bool arguments alike: a bool is noted as 1 or 0. The six significant
// digits of the default format are enough for any int16_t.
QString N(double v) {
    return QString::number(v);
}
} // namespace

void VoisinsFactices::Installe() {
    InstalleVoisin<GPIOMachine>(this);
    InstalleVoisin<ReseauMachine>(this);
    InstalleVoisin<ConducteurMachine>(this);
    InstalleVoisin<EnregistreurMachine>(this);
    InstalleMurDesTests(*this);
}

// Clears the wall and window slots as well, which Installe leaves to InstalleMurDesTests.
void VoisinsFactices::Desinstalle() {
    InstalleVoisin<MurMachine>(nullptr);
    InstalleVoisin<FenetreMachine>(nullptr);
    InstalleVoisin<GPIOMachine>(nullptr);
    InstalleVoisin<ReseauMachine>(nullptr);
    InstalleVoisin<ConducteurMachine>(nullptr);
    InstalleVoisin<EnregistreurMachine>(nullptr);
}

QString VoisinsFactices::LabelIdCartouche(int16_t c) {
    return QString(QChar(65 + c / 8)) + QString::number(c % 8 + 1);
}

void VoisinsFactices::EcritLabelCartoucheLevel(int16_t c, const QString& texte) {
    if (surNiveau) surNiveau(c, texte);
}

void VoisinsFactices::LabelStartCartouche_Click(int16_t c) {
    if (surEdit) surEdit(c);
}

void VoisinsFactices::ImagePlayGris_Click(int16_t c) {
    // Noted before the command runs, so whatever the command notes in turn comes after it in the
    // list.
    appels_ << "ImagePlayGris_Click" + Args({N(c)});
    Machine::ClickBtnPlayGris(c);
}

void VoisinsFactices::GestionBtn(int16_t c, int16_t code) {
    appels_ << "GestionBtn" + Args({N(c), N(code)});
    if (surGestionBtn) surGestionBtn(c, code);
}

void VoisinsFactices::LeveSortieP8R8(int16_t k) {
    appels_ << "LeveSortieP8R8" + Args({N(k)});
}
void VoisinsFactices::LeveSortieAxia(int16_t k) {
    appels_ << "LeveSortieAxia" + Args({N(k)});
}
void VoisinsFactices::LeveSortieWheatstone(int16_t k) {
    appels_ << "LeveSortieWheatstone" + Args({N(k)});
}
void VoisinsFactices::GestionFinContactContinu(int16_t p, int16_t s, int16_t lig, const QString& sub) {
    appels_ << "GestionFinContactContinu" + Args({N(p), N(s), N(lig), sub});
}
void VoisinsFactices::OublieCartoucheContactPipe(int16_t p) {
    if (surOublieContact) surOublieContact(p);
}
void VoisinsFactices::BasculeLampeRAMI(int16_t c, int16_t l) {
    if (basculeLampe) basculeLampe(c, l);
}

void VoisinsFactices::SendUDPONAIR(bool on) {
    appels_ << "SendUDPONAIR" + Args({on ? "ON" : "OFF"});
}
void VoisinsFactices::SendUDPInfosOnAir(int16_t c, int16_t station, const QString& id, const QString& timing,
                                        bool archiver) {
    appels_ << "SendUDPInfosOnAir" + Args({N(c), N(station), id, timing, N(archiver)});
}
void VoisinsFactices::SendUDPStatus(const QString& id, int16_t etat) {
    appels_ << "SendUDPStatus" + Args({id, N(etat)});
    if (surStatut) surStatut(id, etat);
}
void VoisinsFactices::GestionMaitreEsclave(int16_t c, const QString& action, int16_t banque) {
    appels_ << "GestionMaitreEsclave" + Args({N(c), action, N(banque)});
}

void VoisinsFactices::ConducteurColorise(const QString& cle, uint32_t couleur, const QString& marque) {
    // The colour does not go through N: as a double, 16777215 would be noted as 1.67772e+07.
    appels_ << "ConducteurColorise" + Args({cle, QString::number(couleur), marque});
}
void VoisinsFactices::ReconciliationHistorisation(const DiffusionCartouche& d) {
    // Only the cartouche's number goes into the list; the whole structure is kept in `diffusion`,
    // where the next call replaces it.
    appels_ << "ReconciliationHistorisation" + Args({N(d.cartouche)});
    diffusion = d;
}
