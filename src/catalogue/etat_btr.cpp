#include "catalogue/etat_btr.h"

#include "catalogue/tampons_btr.h"

namespace {

FonctionRecordManager& RecordManagerInstalle() {
    static FonctionRecordManager fonction = &BTRCALL;
    return fonction;
}

} // namespace

bool IndicesBTrValides(int base, int fichier, int station) {
    return base >= 0 && base < NombreBasesBTr && fichier >= 0 && fichier < NombreFichiersBTr &&
           station >= 1 && station <= NombreStationsBTr;
}

void InstalleRecordManagerBTr(FonctionRecordManager fonction) {
    RecordManagerInstalle() = fonction ? std::move(fonction) : FonctionRecordManager(&BTRCALL);
}

const FonctionRecordManager& RecordManagerBTr() {
    return RecordManagerInstalle();
}

void RemetEtatBTrAZero() {
    AppelBTr = EnregAppelBTr{};
    FichiersAOuvrir = {};
    FichiersOuverts = {};
    BlocsPosition = {};
    MessagesNonOuvertMontres = {};
    LongueursDonnees = {};
    NomsFichiersBase = {};
    EnTransaction = false;
    HistoriqueAppelsBTr = {};
    PositionCourante.clear();
    VideTamponsBTr();
}
