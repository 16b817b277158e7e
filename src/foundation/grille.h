#pragma once
// A grid of text cells kept as a plain object: the working tables that the program keeps in hidden
// grids (the cart table, the contact tables, the running order). Cells are addressed by row and column
// number; row and column counts, the fixed header rows, column widths in twips and per-cell back
// colours are the grid's whole state. Windows show a grid through ModeleGrille; they do not own it.
//
// An address outside the grid is refused with error 381 (invalid row or column), as the grid control
// refused it, so that a caller's error convention reports it and goes on.

#include <QObject>
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

class Grille : public QObject {
    Q_OBJECT
public:
    explicit Grille(int lignes = 2, int colonnes = 2, int lignesFixes = 1);

    int Rows() const { return lignes_; }
    int Cols() const { return colonnes_; }
    int FixedRows() const { return lignesFixes_; }
    // A new count keeps the cells that stay inside the grid; new cells are empty.
    void DefinitRows(int lignes);
    void DefinitCols(int colonnes);

    QString TextMatrix(int ligne, int colonne) const;
    void DefinitTextMatrix(int ligne, int colonne, const QString& texte);
    // The cell's leading number: an empty cell, or one that does not begin with a number, reads 0.
    double Nombre(int ligne, int colonne) const;

    // Widths in twips; -1 until set (the view's default width).
    int ColWidth(int colonne) const;
    void DefinitColWidth(int colonne, int twips);

    // Back colours as Windows colour values 0x00BBGGRR; none until set (the view's own colour).
    std::optional<uint32_t> CellBackColor(int ligne, int colonne) const;
    void DefinitCellBackColor(int ligne, int colonne, uint32_t couleur);

signals:
    void CelluleChangee(int ligne, int colonne);
    // Row or column count, or widths: a view lays the whole grid out again.
    void StructureChangee();

private:
    void Verifie(int ligne, int colonne) const;
    void VerifieColonne(int colonne) const;
    void Redimensionne(int lignes, int colonnes);
    int Index(int ligne, int colonne) const { return ligne * colonnes_ + colonne; }

    int lignes_;
    int colonnes_;
    int lignesFixes_;
    QVector<QString> textes_;
    QVector<int64_t> couleurs_; // -1 when not set
    QVector<int> largeurs_;
};
