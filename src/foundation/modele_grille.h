#pragma once
// Shows a Grille in a table view: its fixed rows as the header band, its widths and back colours. The
// view follows every change of the grid, whether it is shown or not.

#include <QAbstractTableModel>

class Grille;
class QAbstractItemView;
class QTableView;
class QWidget;

class ModeleGrille : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeleGrille(Grille& grille, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    Grille& grille_;
};

// A read-only table view of the grid, with its column widths; the view owns its model. A column is
// widened, where the face that draws it needs it, to show its header whole: the widths given held the
// headers in the design's face.
QTableView* CreeVueGrille(Grille& grille, QWidget* parent);

// The width in twips a cell of the view needs to show the text whole in the view's face, its grid line
// included: at least the width given.
int LargeurPourTexteCellule(const QAbstractItemView& vue, int twips, const QString& texte);
