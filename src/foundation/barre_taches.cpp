/*
 * Turns a request to show or hide the taskbar into one log line naming the state asked for, and
 * changes nothing on the desktop.
 */
#include "foundation/barre_taches.h"

#include "foundation/erreurs.h"
#include "foundation/log_lignes.h"

void AfficherBarreDeTache(bool afficher) {
    Procedure p(QStringLiteral("Lib_Public:AfficherBarreDeTache"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        TraceLog(-1, -1, -1,
                 QStringLiteral("AfficherBarreDeTache: taskbar left as it is (asked: %1)")
                     .arg(afficher ? QStringLiteral("show") : QStringLiteral("hide")),
                 false, true);
    });
}
