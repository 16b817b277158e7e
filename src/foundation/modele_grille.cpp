/*
 * Puts a Grille on screen through a table model that keeps no copy: each query reads the grid, and
 * the grid's two signals become a cell update or a model reset. CreeVueGrille builds the model and
 * its view, then listens to the same signals to keep the column widths right. Both hold the grid
 * by reference, so it must outlive them.
 */
#include "foundation/modele_grille.h"

#include "foundation/grille.h"
#include "foundation/vb.h"

#include <QColor>
#include <QHeaderView>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <algorithm>

ModeleGrille::ModeleGrille(Grille& grille, QObject* parent) : QAbstractTableModel(parent), grille_(grille) {
    connect(&grille_, &Grille::CelluleChangee, this, [this](int ligne, int colonne) {
        const QModelIndex i = index(ligne, colonne);
        emit dataChanged(i, i);
    });
    connect(&grille_, &Grille::StructureChangee, this, [this] {
        // The signal does not say what changed, so everything is read again; a reset also makes
        // views drop their selection.
        beginResetModel();
        endResetModel();
    });
}

int ModeleGrille::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : grille_.Rows();
}

int ModeleGrille::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grille_.Cols();
}

QVariant ModeleGrille::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= grille_.Rows() || index.column() >= grille_.Cols()) return {};
    if (role == Qt::DisplayRole) return grille_.TextMatrix(index.row(), index.column());
    if (role == Qt::BackgroundRole) {
        if (index.row() < grille_.FixedRows()) return QPalette().color(QPalette::Button);
        // Red is in the low byte: 0xFF8000 gives red 0, green 128, blue 255. Fixed rows never get
        // here and keep the button colour.
        if (const auto couleur = grille_.CellBackColor(index.row(), index.column()))
            return QColor(*couleur & 0xFF, (*couleur >> 8) & 0xFF, (*couleur >> 16) & 0xFF);
    }
    return {};
}

int LargeurPourTexteCellule(const QAbstractItemView& vue, int twips, const QString& texte) {
    QStyleOptionViewItem option;
    option.initFrom(&vue);
    option.font = vue.font();
    option.fontMetrics = QFontMetrics(option.font);
    option.text = texte;
    option.features = QStyleOptionViewItem::HasDisplay;
    // The view's own style does the measuring, so its cell margins are counted.
    const QSize taille = vue.style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), &vue);
    return std::max(twips, PixelsVersTwips(taille.width() + 2));
}

namespace {

// A column of no width stays hidden; the others hold their header's texts (the fixed rows').
void AppliqueLargeur(QTableView* vue, const Grille& grille, int colonne) {
    int twips = grille.ColWidth(colonne);
    // A negative width leaves the column as the view has it.
    if (twips < 0) return;
    if (twips > 0)
        for (int l = 0; l < grille.FixedRows() && l < grille.Rows(); ++l)
            twips = LargeurPourTexteCellule(*vue, twips, grille.TextMatrix(l, colonne));
    vue->setColumnWidth(colonne, TwipsVersPixels(twips));
}

void AppliqueLargeurs(QTableView* vue, const Grille& grille) {
    for (int c = 0; c < grille.Cols(); ++c)
        AppliqueLargeur(vue, grille, c);
}

} // namespace

QTableView* CreeVueGrille(Grille& grille, QWidget* parent) {
    auto* vue = new QTableView(parent);
    auto* modele = new ModeleGrille(grille, vue);
    vue->setModel(modele);
    vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vue->horizontalHeader()->hide();
    vue->verticalHeader()->hide();
    AppliqueLargeurs(vue, grille);
    // Connected after the model's own handler, so the reset runs first and new columns exist when
    // their widths are set.
    QObject::connect(&grille, &Grille::StructureChangee, vue,
                     [vue, &grille] { AppliqueLargeurs(vue, grille); });
    QObject::connect(&grille, &Grille::CelluleChangee, vue, [vue, &grille](int ligne, int colonne) {
        if (ligne < grille.FixedRows()) AppliqueLargeur(vue, grille, colonne);
    });
    return vue;
}
