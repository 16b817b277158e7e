/*
 * Reads the drop counters of the followed sockets and, at most once a minute, logs what a socket
 * has lost since the last statement, then the drops that PrendArriveesPerdues reports for the
 * queue.
 */
#include "network/pertes_udp.h"

#include "foundation/log_lignes.h"
#include "foundation/systeme_info.h"
#include "network/boites_arrivee.h"

void ReleveurPertesUDP::Releve() {
    const uint64_t maintenant = GetTickCount64();
    // The first look starts the minute; a socket's count starts at its opening.
    if (premier_) {
        premier_ = false;
        dernierReleve_ = maintenant;
        return;
    }
    if (maintenant - dernierReleve_ < PeriodeReleveePertesMs) return;
    dernierReleve_ = maintenant;
    for (auto& [nom, s] : suivis_) {
        const std::optional<int64_t> n = s.compteur();
        if (!n) continue;
        // A count below vus means the socket was opened again and restarted from 0: with vus at
        // 40, a count of 45 gives 5 new drops, and a count of 3 gives 3.
        const int64_t nouvelles = *n >= s.vus ? *n - s.vus : *n;
        s.vus = *n;
        if (nouvelles > 0)
            TraceLog(-1, -1, -1,
                     QStringLiteral("UDP: %1: %2 datagrams dropped by the system in the last minute (not read "
                                    "in time)")
                         .arg(nom)
                         .arg(nouvelles),
                     false, true);
    }
    if (const int perdues = PrendArriveesPerdues(); perdues > 0)
        TraceLog(-1, -1, -1,
                 QStringLiteral("UDP: Queue full: %1 more datagrams dropped in the last minute").arg(perdues),
                 false, true);
}
