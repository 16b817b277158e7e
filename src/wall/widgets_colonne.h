#pragma once
// How the left column's model (colonne_gauche.h, in twips) is shown on its widgets, for the main
// window and the features whose panels lie in the column (the recorder's, the history's): a widget
// made for a control, moved to its control's place, shown unless hidden or parked, its text, font and
// colours. The model is shown again at every tick of the main timer: a widget is only touched where
// its value changed, so that an unchanged column costs no repaint.

#include "wall/tuile_cartouche.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class QLabel;

namespace Colonne {

// The widgets a feature's panel has in the column: made once for a column, which owns them, and
// gone with it.
template <class W> class Panneau {
public:
    // The widgets are this column's.
    bool De(const QWidget* colonne) const { return widgets_ && colonne_ == colonne; }
    // Fresh widgets for the column, for its maker to fill.
    W& Nouveaux(QWidget* colonne) {
        widgets_ = std::make_unique<W>();
        colonne_ = colonne;
        return *widgets_;
    }
    // The widgets of the column that exists, nullptr before they are made or once the column went.
    W* Courants() const { return colonne_ ? widgets_.get() : nullptr; }

private:
    std::unique_ptr<W> widgets_;
    QPointer<QWidget> colonne_;
};

// A control parked by the layout (Left -10000) is out of sight.
constexpr float Parque = -9000;

// The control is visible and not parked.
bool Place(const ControleTuile& c);

// Geometry only: the widget's own code decides whether it shows.
void Geometrie(QWidget* w, const ControleTuile& c);
// Geometry, and shown unless hidden or parked (or not `aussi`).
void Montre(QWidget* w, const ControleTuile& c, bool aussi = true);
// The control's font, when it has one.
void Police(QWidget* w, const ControleTuile& c);
// The control's caption and font.
void Texte(QLabel* l, const ControleTuile& c);
// A widget's style sheet, touched only when it changes.
void Feuille(QWidget* w, const QString& feuille);
// A label's text colour, and its background when it has one of its own (VB colours).
QString FeuilleCouleurs(uint32_t texte, std::optional<uint32_t> fond = std::nullopt);

// A label whose text is never read as markup (titles come from the catalogue and from radio servers).
QLabel* Libelle(const QString& nom, QWidget* parent, const QString& texte = {});
// A plain area filled with the colour (BGR).
QWidget* Zone(const QString& nom, QWidget* parent, uint32_t fond);
// The grey image of a button and its lit one over it, as the panels' play, pause and stop: the names
// are the prefix and "PlayGris", "PlayJaune", "PauseGris", ...; the lit images start hidden.
void Images(std::array<QLabel*, 6>& images, const QString& prefixe, QWidget* parent);

} // namespace Colonne
