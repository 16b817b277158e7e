/*
 * Gives callers the current download engine: the one last installed, or a built-in default while
 * the installed pointer is null. The default's methods shown here only log their name.
 */
#include "ftp/telechargement_ftp.h"

#include "foundation/log_lignes.h"

#include <QSet>

namespace {

TelechargementFTP*& Installe() {
    static TelechargementFTP* t = nullptr;
    return t;
}

void NonConstruit(const char* methode) {
    static QSet<QString> dits;
    const QString nom = QString::fromLatin1(methode);
    // Each name is logged once per run, so repeated calls do not fill the log.
    if (dits.contains(nom)) return;
    dits.insert(nom);
    TraceLog(-1, -1, -1, QStringLiteral("FTP: download engine not built yet: ") + nom, false, true);
}

} // namespace

void TelechargementFTP::Deconnexion(FrmSetupFTPUpload&) {
    NonConstruit("Deconnexion");
}

void TelechargementFTP::InitListView(FrmSetupFTPUpload&, int16_t, int16_t) {
    NonConstruit("InitListView");
}

bool TelechargementFTP::TransfertVersCartouche(FrmSetupFTPUpload&, int16_t, const QString&) {
    NonConstruit("TransfertVersCartouche");
    return false;
}

TelechargementFTP& TelechargementCourant() {
    static TelechargementFTP parDefaut;
    TelechargementFTP* t = Installe();
    return t ? *t : parDefaut;
}

// Only the pointer is kept: the engine must outlive its use, and null brings the default back.
void InstalleTelechargementFTP(TelechargementFTP* telechargement) {
    Installe() = telechargement;
}
