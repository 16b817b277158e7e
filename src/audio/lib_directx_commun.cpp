/*
 * Shared pieces of the stream procedures: the number check, the log line, the texts and the volume
 * call. The check comes first in a procedure, before any table is indexed; the control's code goes
 * back to the caller, which reports it.
 */
#include "audio/lib_directx_commun.h"

#include "audio/tables_players.h"
#include "audio/voisins_carte.h"
#include "foundation/log_lignes.h"

namespace Lib_DirectX {

void Log(int16_t pipe, int16_t flux, const QString& texte) {
    TraceLog(-1, pipe, flux, texte, false, true);
}

QString TexteChanson(int lig) {
    return (CelluleCarte(lig, ColCart::Morceau) + QLatin1Char(':') +
            CelluleCarte(lig, ColCart::Titre).trimmed())
        .trimmed();
}

bool FluxValide(int16_t player, int16_t flux, bool preEcoute, const QString& procedure) {
    const int dernier = preEcoute ? IndexPreEcoute : NbPipesSortie - 1;
    const int nb = player == IndexPreEcoute ? NbFluxPreEcoute : NbFluxPlayer;
    if (player >= 0 && player <= dernier && flux >= 0 && flux < nb) return true;
    // The bad numbers are given in the text, while the line's own tags stay at -1.
    TraceLog(-1, -1, -1,
             QStringLiteral("Invalid player stream: Pipe: ") + QString::number(player) +
                 QStringLiteral(" Stream: ") + QString::number(flux) + QStringLiteral(" |Sub: ") + procedure,
             false, true);
    return false;
}

QString TexteReel(float valeur) {
    return QString::number(double(valeur), 'g', 7);
}

int32_t VolumeFlux(int16_t player, int16_t flux, float db) {
    // Version 5.0 itself already takes the newer member. Numbers are not checked here.
    return Appel(player, [&](Amp3dj& a) {
        return VersionControleDirectX >= 5.0f ? a.StreamVolumeSet(flux, db, 1)
                                              : a.StreamVolumeSetLegacy(flux, db, 1);
    });
}

} // namespace Lib_DirectX
