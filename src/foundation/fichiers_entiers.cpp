/*
 * Has the profile layer delete what killed writers left in a folder, then writes one warning line
 * for each name or notice it hands back.
 */
#include "foundation/fichiers_entiers.h"

#include "foundation/log_lignes.h"
#include "platform/profile/locked_file.h"
#include "platform/profile/whole_file.h"

void NettoieTemporairesAbandonnes(const QString& dossierNatif) {
    if (dossierNatif.isEmpty()) return;
    for (const QString& fichier : profile::RemoveAbandonedTemporaries(dossierNatif))
        TraceLog(-1, -1, -1,
                 QStringLiteral("Warning: Temporary file of a stopped writer removed: ") + fichier, false,
                 true);
}

// Removal itself returns nothing used here: the lines come from the pending lock notices, so
// takeovers by earlier writes not yet logged appear too.
void NettoieVerrousAbandonnes(const QString& dossierNatif) {
    if (dossierNatif.isEmpty()) return;
    profile::RemoveAbandonedLocks(dossierNatif);
    JournaliseVerrousRepris();
}

void JournaliseVerrousRepris() {
    for (const QString& verrou : profile::TakeLockNotices())
        TraceLog(-1, -1, -1, QStringLiteral("Warning: ") + verrou, false, true);
}
