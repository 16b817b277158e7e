#include "main_window/reprise_gardees.h"

#include "carts/banque_base.h"
#include "catalogue/ecritures_gardees.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "running_order/reconciliation.h"
#include "station/donnees_station.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

const QString CleDiffusions = QStringLiteral("diffusions");
const QString CleBanques = QStringLiteral("banques");

// A file of a previous run was read: it goes once everything waiting is written.
bool fichierRepris = false;
// It is read once a run, once the base is open.
bool fichierLu = false;

bool ToutEcrit() {
    return Conducteur::DiffusionsGardees() == 0 && PositionsBanqueGardees() == 0;
}

void RetireSiToutEcrit() {
    if (!fichierRepris || !ToutEcrit()) return;
    RetireEcrituresGardees();
    fichierRepris = false;
}

} // namespace

void EssaieEcrituresGardees() {
    Conducteur::EssaieDiffusionsGardees();
    EssaiePositionsBanqueGardees();
    RetireSiToutEcrit();
}

void RepriseEcrituresGardees() {
    // A base that did not open would turn every write down for good: the file waits for the base.
    if (fichierLu || !BaseOuverte) return;
    fichierLu = true;
    const QJsonObject gardees = RelitEcrituresGardees();
    if (gardees.isEmpty()) return;
    fichierRepris = true;
    Conducteur::RepriseDiffusionsGardees(gardees.value(CleDiffusions).toArray());
    ReprisePositionsBanqueGardees(gardees.value(CleBanques).toArray());
    (void)Conducteur::EcritDiffusionsGardees();
    (void)EcritPositionsBanqueGardees();
    RetireSiToutEcrit();
}

void FinEcrituresGardees() {
    (void)Conducteur::EcritDiffusionsGardees();
    (void)EcritPositionsBanqueGardees();
    if (ToutEcrit()) {
        RetireSiToutEcrit();
        return;
    }
    // Past the window's end no one reads a box: each record is said where the run's output goes.
    const QStringList textes = Conducteur::TextesDiffusionsGardees() + TextesPositionsBanqueGardees();
    for (const QString& texte : textes) {
        TraceLog(-1, -1, -1, QStringLiteral("Err: ") + texte, true, false);
        DitSurErreurStandard(texte);
    }
    const QString fichier =
        SauveEcrituresGardees(QJsonObject{{CleDiffusions, Conducteur::DiffusionsGardeesEnJson()},
                                          {CleBanques, PositionsBanqueGardeesEnJson()}});
    const QString suite =
        fichier.isEmpty()
            ? QStringLiteral(
                  "no place could take the %1 records not written: they are lost when the run ends")
                  .arg(textes.size())
            : QStringLiteral("the %1 records not written are kept in %2 and written at the next start")
                  .arg(textes.size())
                  .arg(fichier);
    TraceLog(-1, -1, -1, QStringLiteral("Err: ") + suite, true, false);
    DitSurErreurStandard(suite);
}

void ReinitialiseEcrituresGardees() {
    fichierRepris = fichierLu = false;
    Conducteur::OublieDiffusionsGardees();
    OubliePositionsBanqueGardees();
}
