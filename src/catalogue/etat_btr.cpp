#include "catalogue/etat_btr.h"

#include "catalogue/tampons_btr.h"
#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "platform/recordmanager/journal_rm.h"

namespace {

// The record manager's own messages (a file refused at its open, a damaged record passed over by a
// walk) are errors of the program's log.
class JournalRMProgramme final : public JournalRM {
public:
    void Ecrit(const QString& ligne) override {
        TraceLog(-1, -1, -1, QStringLiteral("Err: ") + TexteEchappe(ligne), true, true);
    }
    // The program's tick count, which its tests control.
    int64_t Tick() override { return GetTickCount64(); }
};

FonctionRecordManager& RecordManagerInstalle() {
    // Sent to the log from the catalogue's first call on, before any file is opened.
    static JournalRMProgramme journal;
    static FonctionRecordManager fonction = (InstalleJournalRM(&journal), FonctionRecordManager(&BTRCALL));
    return fonction;
}

} // namespace

bool IndicesBTrValides(int base, int fichier, int station) {
    return base >= 0 && base < NombreBasesBTr && fichier >= 0 && fichier < NombreFichiersBTr &&
           station >= 1 && station <= NombreStationsBTr;
}

bool FichierOuvertBTr(int base, int fichier, int station) {
    if (!IndicesBTrValides(base, fichier, station)) return false;
    const auto b = static_cast<size_t>(base), f = static_cast<size_t>(fichier),
               s = static_cast<size_t>(station);
    return FichiersAOuvrir[b][f][s] && FichiersOuverts[b][f][s];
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
    OuverturesBTr = {};
    BlocsParcoursLibres = {};
    ++GenerationEtatBTr;
    VideTamponsBTr();
}
