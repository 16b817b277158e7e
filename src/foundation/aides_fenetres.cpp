/*
 * Small operations on Qt widgets: wait cursor, tooltips, bold frame titles, combo list sizes, tree
 * column widths and a window font. Each acts at once on the widget it is handed and keeps nothing
 * between calls, so they can be used independently. Column helpers need the tree's model to be set
 * first, and the frame helper needs its children in place.
 */
#include "foundation/aides_fenetres.h"

#include "foundation/cession.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QHeaderView>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int kElementsListeLongue = 30;

// Factors outside 0 to 4 leave the width alone: a combo 100 wide gives 150, 175, 200, 300 and 400
// for 0 to 4, and 100 for 5.
int LargeurListe(int largeur, int32_t facteur) {
    switch (facteur) {
    case 0:
        return static_cast<int>(ArrondiEntier(largeur * 1.5));
    case 1:
        return static_cast<int>(ArrondiEntier(largeur * 1.75));
    case 2:
    case 3:
    case 4:
        return largeur * facteur;
    default:
        return largeur;
    }
}

} // namespace

void SablierOn(QWidget* fenetre) {
    if (!fenetre) return;
    fenetre->setCursor(Qt::WaitCursor);
    Cede();
}

// Calls do not nest: one call ends the wait cursor however often it was set, and the widget falls
// back to its parent's cursor.
void SablierOff(QWidget* fenetre) {
    if (fenetre) fenetre->unsetCursor();
}

void PoseBulle(QWidget* element, const QString& BulleAide, bool CustomMouse) {
    if (!element) return;
    if (CustomMouse) element->setCursor(Qt::PointingHandCursor);
    element->setToolTip(BulleAide);
}

void TitreCadreGras(QGroupBox* cadre) {
    if (!cadre) return;
    // The weight set on each control, so that the frame's does not reach it.
    QFont normale = cadre->font();
    normale.setBold(false);
    // A child with a font of its own keeps it; children added after this call would inherit the
    // bold.
    for (QWidget* w : cadre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->testAttribute(Qt::WA_SetFont)) w->setFont(normale);
    QFont gras = cadre->font();
    gras.setBold(true);
    cadre->setFont(gras);
}

// Mode 0 only widens the list, mode 1 only lengthens it, any other value does both.
void ExpandCombo(QComboBox* combo, int32_t mode, int32_t facteur) {
    Procedure p(QStringLiteral("Lib_Public:ExpandCombo"));
    p.Etape(10, [&] {
        if (!combo) throw ErreurVB(NumErreur::ObjetNonDefini);
        if (mode != 1) combo->view()->setMinimumWidth(LargeurListe(combo->width(), facteur));
    });
    p.Etape(20, [&] {
        if (!combo) throw ErreurVB(NumErreur::ObjetNonDefini);
        if (mode != 0) combo->setMaxVisibleItems(kElementsListeLongue);
    });
}

void ElargitColonnesAuContenu(QTreeView* liste) {
    if (!liste || !liste->model()) return;
    // Measured in the face and margins the list is shown with, before its first show too.
    liste->ensurePolished();
    liste->header()->ensurePolished();
    const QHeaderView* entete = liste->header();
    // The view's own measure of its cells, public on the base.
    const QAbstractItemView* vue = liste;
    for (int c = 0; c < liste->model()->columnCount(); ++c) {
        if (liste->isColumnHidden(c)) continue;
        const int besoin =
            std::max(vue->sizeHintForColumn(c), entete->isHidden() ? 0 : entete->sectionSizeHint(c));
        // Columns only grow: at 80 wide, a need of 120 widens to 120, a need of 70 changes
        // nothing.
        if (besoin > liste->columnWidth(c)) liste->setColumnWidth(c, besoin);
    }
}

void DefinitLargeurColonne(QTreeView* liste, int colonne, double twips) {
    if (!liste) return;
    const int pixels = std::max(0, TwipsVersPixels(twips));
    // A width of zero or less hides the column; a positive one shows it again.
    liste->setColumnHidden(colonne, pixels == 0);
    if (pixels > 0) liste->setColumnWidth(colonne, pixels);
}

void PoliceDeDessin(QWidget* fenetre, const QString& famille) {
    QFont police;
    police.setFamilies({famille, QStringLiteral("Liberation Sans")});
    police.setPointSizeF(8.25);
    fenetre->setFont(police);
}
