/*
 * Keeps the cells row after row in two flat lists, one of texts and one of colours, that share the
 * same index, with the column widths held apart. Reads and writes check the address before they go
 * through Index, which depends on the current column count, so a change of size rebuilds both
 * lists. A changed cell and a changed layout are announced by separate signals, sent once the new
 * state is in place.
 */
#include "foundation/grille.h"

#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <algorithm>

namespace {
constexpr int32_t LigneOuColonneInvalide = 381;
}

Grille::Grille(int lignes, int colonnes, int lignesFixes)
    : lignes_(0), colonnes_(0), lignesFixes_(std::max(0, lignesFixes)) {
    Redimensionne(std::max(0, lignes), std::max(0, colonnes));
}

void Grille::Redimensionne(int lignes, int colonnes) {
    QVector<QString> textes(lignes * colonnes);
    QVector<int64_t> couleurs(lignes * colonnes, -1);
    // Cells are copied while colonnes_ still holds the old count, because Index reads the old
    // lists with it: going from 3 to 4 columns, cell (2,1) moves from position 7 to 9.
    for (int l = 0; l < std::min(lignes, lignes_); ++l)
        for (int c = 0; c < std::min(colonnes, colonnes_); ++c) {
            textes[l * colonnes + c] = textes_[Index(l, c)];
            couleurs[l * colonnes + c] = couleurs_[Index(l, c)];
        }
    largeurs_.resize(colonnes, -1);
    if (colonnes > colonnes_) std::fill(largeurs_.begin() + colonnes_, largeurs_.end(), -1);
    textes_ = std::move(textes);
    couleurs_ = std::move(couleurs);
    lignes_ = lignes;
    colonnes_ = colonnes;
    emit StructureChangee();
}

void Grille::DefinitRows(int lignes) {
    // A count equal to the fixed rows is accepted: with one header row, 1 passes and 0 is refused.
    if (lignes < lignesFixes_) throw ErreurVB(30009, QStringLiteral("Invalid Row value"));
    Redimensionne(lignes, colonnes_);
}

void Grille::DefinitCols(int colonnes) {
    if (colonnes < 0) throw ErreurVB(30010, QStringLiteral("Invalid Col value"));
    Redimensionne(lignes_, colonnes);
}

void Grille::Verifie(int ligne, int colonne) const {
    if (ligne < 0 || ligne >= lignes_ || colonne < 0 || colonne >= colonnes_)
        throw ErreurVB(LigneOuColonneInvalide, QStringLiteral("Subscript out of range"));
}

void Grille::VerifieColonne(int colonne) const {
    if (colonne < 0 || colonne >= colonnes_)
        throw ErreurVB(LigneOuColonneInvalide, QStringLiteral("Subscript out of range"));
}

QString Grille::TextMatrix(int ligne, int colonne) const {
    Verifie(ligne, colonne);
    return textes_[Index(ligne, colonne)];
}

void Grille::DefinitTextMatrix(int ligne, int colonne, const QString& texte) {
    Verifie(ligne, colonne);
    QString& cellule = textes_[Index(ligne, colonne)];
    // Writing the same text again sends no signal, which spares the views a needless update.
    if (cellule == texte) return;
    cellule = texte;
    emit CelluleChangee(ligne, colonne);
}

double Grille::Nombre(int ligne, int colonne) const {
    return Val(TextMatrix(ligne, colonne));
}

int Grille::ColWidth(int colonne) const {
    VerifieColonne(colonne);
    return largeurs_[colonne];
}

void Grille::DefinitColWidth(int colonne, int twips) {
    VerifieColonne(colonne);
    largeurs_[colonne] = twips;
    emit StructureChangee();
}

std::optional<uint32_t> Grille::CellBackColor(int ligne, int colonne) const {
    Verifie(ligne, colonne);
    // 64 bits leave room for -1 beside every 32-bit colour, so black, 0, counts as set.
    const int64_t couleur = couleurs_[Index(ligne, colonne)];
    if (couleur < 0) return std::nullopt;
    return static_cast<uint32_t>(couleur);
}

void Grille::DefinitCellBackColor(int ligne, int colonne, uint32_t couleur) {
    Verifie(ligne, colonne);
    couleurs_[Index(ligne, colonne)] = couleur;
    emit CelluleChangee(ligne, colonne);
}
