/*
 * Gives the card back-end the cart table through whichever CartouchesAudio object is installed;
 * until one is, cells read empty and LigneDuFlux answers 0.
 */
#include "audio/voisins_carte.h"

#include "foundation/vb.h"

#include <algorithm>

QString CelluleCarte(int lig, int col) {
    return Voisin<CartouchesAudio>().Cellule(lig, col);
}

void EcritCelluleCarte(int lig, int col, const QString& texte) {
    Voisin<CartouchesAudio>().EcritCellule(lig, col, texte);
}

int LignesCarte() {
    return std::min(32, Voisin<CartouchesAudio>().NbLignes());
}

int LigneDuFlux(int16_t pipe, int16_t flux) {
    const QString p = QString::number(pipe), s = QString::number(flux);
    // Comparing as text keeps an empty cell from passing for pipe 0 or stream 0, as a numeric
    // reading would.
    for (int lig = 1; lig <= LignesCarte(); ++lig)
        if (CelluleCarte(lig, ColCart::Pipe) == p && CelluleCarte(lig, ColCart::Stream) == s) return lig;
    return 0;
}

QString NomCartouche(int lig) {
    // 0x40 comes just before 'A', so column 1 gives "A".
    return QChar(0x40 + int(Val(CelluleCarte(lig, ColCart::ColonneMur)))) +
           CelluleCarte(lig, ColCart::LigneMur);
}

QString TitreCartouche(int lig) {
    return CelluleCarte(lig, ColCart::Morceau).trimmed() + ':' + CelluleCarte(lig, ColCart::Titre).trimmed();
}
