/*
 * Reads and writes cart table cells by row and column, and finds a stream's row, its playing
 * status and its position in the player.
 */
#include "state_machine/lignes_cartouches.h"

#include "audio/lecteurs.h"
#include "audio/tables_players.h"
#include "carts/tableur_cartouches.h"
#include "foundation/vb.h"
#include "platform/player/amp3dj.h"

namespace lignes {

QString Cel(int lig, int col) {
    return Tableur().TextMatrix(lig, col);
}

void Ecrit(int lig, int col, const QString& texte) {
    Tableur().DefinitTextMatrix(lig, col, texte);
}

int32_t Nb(int lig, int col) {
    // The number is rounded, not cut: "2.6" gives 3.
    return int32_t(ArrondiEntier(Val(Cel(lig, col))));
}

// Pipe and stream are compared as text; 0 can mean no match because the search starts at row 1.
int LigneFlux(int16_t pipe, int16_t flux) {
    const QString p = QString::number(pipe), s = QString::number(flux);
    const int fin = Tableur().Rows() - 1;
    for (int lig = 1; lig <= fin; ++lig)
        if (Cel(lig, ColCart::Pipe) == p && Cel(lig, ColCart::Stream) == s) return lig;
    return 0;
}

bool Joue(int lig) {
    const QString statut = Cel(lig, ColCart::Statut);
    return statut == QStringLiteral("13") || statut == QStringLiteral("3");
}

int32_t PositionPlayer(int16_t pipe, int16_t flux) {
    Amp3dj* a = Amp3dj1(pipe);
    // Without a player the answer is 0, the same as at the start of a sound.
    if (!a) return 0;
    if (VersionControleDirectX >= 7.0f) {
        double ms = 0;
        a->GetSoundPositionEx(flux, ms, 0);
        return int32_t(ArrondiEntier(ms));
    }
    return a->GetSoundPosition(flux);
}

} // namespace lignes
