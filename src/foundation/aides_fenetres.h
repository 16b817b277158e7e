#pragma once
// Small helpers that any window uses: the hourglass pointer, the hand pointer and tool-tips of a control
// array, a frame's bold caption, the widening of a combo box's list and the face of windows laid out in
// twips.

#include "foundation/erreurs.h"

#include <QList>
#include <QString>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QTreeView;
class QWidget;

// The window's pointer becomes the hourglass, and pending events run once so that it shows.
void SablierOn(QWidget* fenetre);
// The window's pointer goes back to the default.
void SablierOff(QWidget* fenetre);

// The hourglass for a scope: on when made (with its yield), back to the default on every way out.
class Sablier {
public:
    explicit Sablier(QWidget* fenetre) : fenetre_(fenetre) { SablierOn(fenetre_); }
    ~Sablier() { SablierOff(fenetre_); }
    Sablier(const Sablier&) = delete;
    Sablier& operator=(const Sablier&) = delete;

private:
    QWidget* fenetre_;
};

// One element of a control array given its hand pointer (when CustomMouse is set) and its tool-tip: a
// widget here; another kind of element (a control of the wall's tiles) has its own PoseBulle beside it,
// which SettingsPointer finds by the element's type.
void PoseBulle(QWidget* element, const QString& BulleAide, bool CustomMouse);

// The main window's SettingsPointer, which every window's set-up calls: the elements of a control array
// (every one when index is -1, else that one) get the hand pointer when CustomMouse is set, then the
// tool-tip. No entry trace; a failing element is reported and the next one done.
template <class Elements>
void SettingsPointer(const Elements& ObjLabel, const QString& BulleAide, bool CustomMouse, int16_t index) {
    Procedure p(QStringLiteral("FrmMain:SettingsPointer"), Procedure::Trace::Aucune);
    int i = 0;
    for (const auto& element : ObjLabel) {
        if (index == -1 || i == index) p.Etape(10, [&] { PoseBulle(element, BulleAide, CustomMouse); });
        ++i;
    }
}

// A frame's caption in bold, the controls already inside it in the face of the window around it (a
// frame's font is no font of its controls). Called once the frame holds its controls.
void TitreCadreGras(QGroupBox* cadre);

// A report list's column width in twips; 0 hides the column, as the list control shows a column of no
// width.
void DefinitLargeurColonne(QTreeView* liste, int colonne, double twips);
// Each shown column of a report list widened, where its heading or a cell needs more than the width it
// has, to show them whole; a column is never narrowed.
void ElargitColonnesAuContenu(QTreeView* liste);

// Widens and/or lengthens a combo box's drop-down list. Mode 0 widens only, 1 lengthens only (30 items
// tall), any other both. The width is the combo box's own times 1.5 (facteur 0), 1.75 (1), 2, 3 or 4;
// any other factor keeps it.
void ExpandCombo(QComboBox* combo, int32_t mode, int32_t facteur);

// Windows whose controls sit at fixed twip places were sized for the design's 8-point face; the desktop's
// larger default font would cut their labels and cells. Gives the window (or control) the design's face
// at 8 points, drawn by its metric twin where it is missing.
void PoliceDeDessin(QWidget* fenetre, const QString& famille = QStringLiteral("MS Sans Serif"));
