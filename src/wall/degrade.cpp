/*
 * Paints a gradient by sweeping one long line across the picture a pixel at a time, each position
 * in the next colour of a table. PeindreDegrade checks the platform and size, provides the image
 * and hands over to DessinerDegrade. That function turns a horizontal line about the centre, lets
 * DepartDegrade move it to the starting edge, and collects the end points of all its positions.
 * The table is built only afterwards, because its length is the number of lines collected.
 */
#include "wall/degrade.h"

#include "foundation/vb.h"
#include "platform/drawing/line.h"
#include "wall/couleurs_mur.h"
#include "wall/dessin_energie.h"

#include <QPoint>
#include <cmath>

namespace {

// Only the first line is rounded. The later ones are whole-pixel copies of it, so neighbouring
// lines have the same shape.
QPoint Arrondi(const QPointF& p) {
    return {static_cast<int>(ArrondiEntier(p.x())), static_cast<int>(ArrondiEntier(p.y()))};
}

// decalage moves the turned line from the centre to its starting edge; pas is the one-pixel move
// from one line to the next.
struct Depart {
    QPointF decalage;
    QPoint pas;
};

// Where the first line goes and which way the next ones step, by the range of the angle asked for.
Depart DepartDegrade(float angle, const QPointF& p0, const QPointF& p1, int largeur, int hauteur) {
    // A line nearer to vertical steps sideways and a flatter one steps up or down, so that a
    // one-pixel step leaves no holes between lines.
    const bool vertical = std::abs(p0.x() - p1.x()) <= std::abs(p0.y() - p1.y());
    const double gauche = std::min(p0.x(), p1.x()), droite = std::max(p0.x(), p1.x());
    const double haut = std::min(p0.y(), p1.y()), bas = std::max(p0.y(), p1.y());
    const bool versLaDroite = angle < 0 || angle <= 90 || angle > 270;
    const bool versLeHaut = angle >= 0 && angle <= 180;
    // Going right, the line's rightmost end starts at x = 0; going left, its leftmost end starts
    // at x = largeur. A slanted line thus enters by its leading end and covers the corner too.
    if (vertical) return versLaDroite ? Depart{{-droite, 0}, {1, 0}} : Depart{{largeur - gauche, 0}, {-1, 0}};
    return versLeHaut ? Depart{{0, hauteur - haut}, {0, -1}} : Depart{{0, -bas}, {0, 1}};
}

// Looks only along the axis of the step, as the other coordinate never changes. A point exactly on
// the far edge does not count as past it.
bool AuDela(const QPoint& p, const QPoint& pas, int largeur, int hauteur) {
    if (pas.x() > 0) return p.x() > largeur;
    if (pas.x() < 0) return p.x() < 0;
    if (pas.y() > 0) return p.y() > hauteur;
    return p.y() < 0;
}
} // namespace

void PeindreDegrade(ControleTuile& cible, uint32_t couleur1, uint32_t couleur2, float angle) {
    if (IdentifiantPlateforme == 1) {
        cible.Visible = false;
        return;
    }
    if (IdentifiantPlateforme != 2) return;
    const int largeur = LargeurPixels(cible), hauteur = HauteurPixels(cible);
    if (largeur <= 1 || hauteur <= 1) return;
    // An image of the right size is kept and painted over without clearing; only a new one is
    // filled with the back colour.
    if (cible.Image.size() != QSize(largeur, hauteur)) {
        cible.Image = QImage(largeur, hauteur, QImage::Format_RGB32);
        cible.Image.fill(CouleurQt(cible.BackColor));
    }
    DessinerDegrade(cible.Image, largeur, hauteur, couleur1, couleur2, angle);
}

void DessinerDegrade(QImage& image, int largeur, int hauteur, uint32_t couleur1, uint32_t couleur2,
                     float angle) {
    const QPointF centre(std::floor(largeur / 2.0), std::floor(hauteur / 2.0));
    const float m = static_cast<float>(std::max(largeur, hauteur));
    // Half the diagonal of a square on the longer side, plus one pixel, so the line spans the
    // picture at any angle. For 100 x 40: (141.4 + 2) / 2 = 71.7.
    const float rayon = (std::sqrt(m * m + m * m) + 2.0f) / 2.0f;
    QPointF p0(centre.x() - rayon, centre.y()), p1(centre.x() + rayon, centre.y());
    // Minus the angle plus 90, brought within one turn: 0 gives -90, an upright line; 300 gives
    // 360 - 390 = -30.
    const float rotation = 360.0f * std::floor((angle + 90.0f) / 360.0f) - (angle + 90.0f);
    RotationPoint(centre, p0, rotation);
    RotationPoint(centre, p1, rotation);

    const Depart depart = DepartDegrade(angle, p0, p1, largeur, hauteur);
    std::vector<QPoint> points{Arrondi(p0 + depart.decalage), Arrondi(p1 + depart.decalage)};
    // One point at a time, each the one two places back moved by a step, until the last two both lie
    // past the far edge: points 2k and 2k + 1 are the ends of line k.
    do {
        points.push_back(points[points.size() - 2] + depart.pas);
    } while (!(AuDela(points[points.size() - 1], depart.pas, largeur, hauteur) &&
               AuDela(points[points.size() - 2], depart.pas, largeur, hauteur)));

    std::vector<uint32_t> table;
    TableDegrade(couleur1, couleur2, static_cast<int32_t>(ArrondiEntier(points.size() / 2.0)), table);
    // The count can be odd, when the last point has no partner; the i + 1 test leaves it out.
    for (size_t i = 0; i + 1 < points.size(); i += 2)
        drawing::LineTo(image, points[i], points[i + 1], CouleurQt(table[i / 2]).rgb());
}

void TableDegrade(uint32_t couleur1, uint32_t couleur2, int32_t n, std::vector<uint32_t>& table) {
    // At least two entries, so that the first and last colours each have their own.
    n = std::max(n, 2);
    const auto canal = [](uint32_t c, int decalage) { return static_cast<int>((c >> decalage) & 0xFF); };
    table.assign(static_cast<size_t>(n), 0);
    table.front() = couleur1;
    table.back() = couleur2;
    float pas[3];
    for (int k = 0; k < 3; ++k)
        pas[k] = static_cast<float>(DivisionSure(canal(couleur2, 8 * k) - canal(couleur1, 8 * k), n));
    // From 0 to 100 with n = 4 the step is 25, giving 0, 25, 50 and then 100 itself: the last jump
    // is the larger one.
    for (int32_t i = 1; i <= n - 2; ++i) {
        uint32_t c = 0;
        for (int k = 0; k < 3; ++k) {
            const int64_t v =
                ArrondiEntier(pas[k] * static_cast<float>(i) + static_cast<float>(canal(couleur1, 8 * k)));
            c |= static_cast<uint32_t>(v & 0xFF) << (8 * k);
        }
        table[static_cast<size_t>(i)] = c;
    }
}

void RotationPoint(const QPointF& centre, QPointF& point, float angle) {
    const float a = static_cast<float>(angle * 0.017453292519943278);
    // Both offsets are taken before the point is changed, since each new coordinate needs both. As
    // y grows downwards, (10, 0) turned by 90 about (0, 0) becomes (0, -10), straight above.
    const float dx = static_cast<float>(point.x() - centre.x()),
                dy = static_cast<float>(point.y() - centre.y());
    const float c = std::cos(a), s = std::sin(a);
    point.setX(static_cast<float>(centre.x()) + (dx * c + dy * s));
    point.setY(static_cast<float>(centre.y()) - (dx * s - dy * c));
}

double DivisionSure(double numerateur, double denominateur) {
    return denominateur == 0 ? 0 : numerateur / denominateur;
}
