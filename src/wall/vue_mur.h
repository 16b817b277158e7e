#pragma once
// The cart wall on screen: paints the tiles from their values (tuile_cartouche.h) with QPainter. Tile
// places are in the main window's twips; the view paints them relative to its own top-left corner,
// whose place in the window it is told.

#include "wall/tuile_cartouche.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QPainter;

// Paints one tile with its top-left corner at the painter's origin (pixels = twips / 15).
void DessineTuile(QPainter& peintre, const TuileCartouche& tuile);
// The box a tile's title is drawn in, in the tile's pixels: the label's place, down to the room its font
// was fitted to when that is taller than the label (its descenders are not cut).
QRectF BoiteTitre(const TuileCartouche& tuile);

// A text of a tile as it is drawn: the label's name ("Artiste", "Titre", "Chrono", "Id", "NoArmee" or
// the option's caption in full), its font, its text (cut with "…" at a word's end when it does not fit
// its box even at its smallest size), the box it is drawn in, the rectangle its lines take, its colour
// and the plate drawn behind it where it would not read on the tile.
struct TexteTuile {
    QString nom;
    QFont police;
    QString texte;
    QRectF boite;
    int drapeaux = 0;
    QRectF place;
    QColor couleur;
    std::optional<QColor> plaque;
};
// The shown texts of a tile, in the tile's pixels; none is drawn over another.
std::vector<TexteTuile> TextesTuile(const TuileCartouche& tuile);
// The layouts kept so far are dropped (tests, and a bank drawn as never seen before).
void OublieTextesDisposes();

// The background picture of a tile by its index (1 empty, 2 loaded, 3 armed, 4 on air, 5 played),
// stretched to the size given.
QImage ImageFondCartouche(int index, QSize taille);

class VueMur : public QWidget {
    Q_OBJECT
public:
    explicit VueMur(QWidget* parent = nullptr);
    ~VueMur() override;
    // The view's own top-left corner in the main window, in twips (the tiles' coordinates).
    void DefinitOrigine(float gaucheTwips, float hautTwips);
    // A tile changed: only its place is painted again (its old place too, when it moved); -1 or any
    // other index paints the whole view. A bank load changes one tile per yield, so repainting the
    // whole wall each time would cost 32 times the work.
    void MontreTuileModifiee(int indexCartouche);
    // How many times the view has been painted: what a bank switch costs on screen.
    int64_t Peintures() const { return peintures_; }
    // Where a tile is painted in the view, in pixels.
    QRect RectTuile(const TuileCartouche& tuile) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The mouse, drops and tool-tips go to the tile control under the pointer (evenements_mur.h).
    bool event(QEvent* event) override;

private:
    float gauche_ = 0, haut_ = 0;
    std::array<QRect, NbTuiles> peintes_{};
    int64_t peintures_ = 0;
};
