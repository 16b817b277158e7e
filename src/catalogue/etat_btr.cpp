/*
 * Guards the layer's shared tables and gives the one access point to the record manager's
 * function. The index check comes before a table lookup, and the open test relies on it. The
 * status tests work on the number alone and read no state. The reset clears the tables but leaves
 * the installed record manager function in place.
 */
#include "catalogue/etat_btr.h"

#include "catalogue/tampons_btr.h"
#include "foundation/journal_record_manager.h"

namespace {

// Built once, on first use: the comma expression runs the log's installation first, then keeps
// only its right-hand value.
FonctionRecordManager& RecordManagerInstalle() {
    // Sent to the log from the catalogue's first call on at the latest, before any file is opened.
    static FonctionRecordManager fonction = (InstalleJournalRecordManager(), FonctionRecordManager(&BTRCALL));
    return fonction;
}

} // namespace

bool IndicesBTrValides(int base, int fichier, int station) {
    return base >= 0 && base < NombreBasesBTr && fichier >= 0 && fichier < NombreFichiersBTr &&
           station >= 1 && station <= NombreStationsBTr;
}

bool FichierOuvertBTr(int base, int fichier, int station) {
    // Checked before the casts below: a negative index turned into size_t would become a huge one.
    if (!IndicesBTrValides(base, fichier, station)) return false;
    const auto b = static_cast<size_t>(base), f = static_cast<size_t>(fichier),
               s = static_cast<size_t>(station);
    return FichiersAOuvrir[b][f][s] && FichiersOuverts[b][f][s];
}

bool StatutReseauBTr(int16_t statut) {
    return statut == StatutBTr::FichierNonOuvert || (statut >= 3000 && statut <= 3132);
}

bool StatutPassagerBTr(int16_t statut) {
    return StatutReseauBTr(statut) || statut == StatutBTr::AccesRefuse;
}

void InstalleRecordManagerBTr(FonctionRecordManager fonction) {
    // An empty std::function throws when called, so BTRCALL takes its place. The same object is
    // assigned, so references already obtained see the change.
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
    RapportsNonOuvertFaits = {};
    LongueursDonnees = {};
    NomsFichiersBase = {};
    EnTransaction = false;
    HistoriqueAppelsBTr = {};
    PositionCourante.clear();
    OuverturesBTr = {};
    BlocsParcoursLibres = {};
    OuvertureEnAttenteBTr = {};
    EntetesSpotsEnAttenteBTr = {};
    OuverturesDiffereesBTr = {};
    SondesOuvertureBTr = {};
    // Counted up rather than zeroed, so that it differs from the value before the reset.
    ++GenerationEtatBTr;
    VideTamponsBTr();
}
