/*
 * Draws the cue overlay into the waveform image and keeps the pixel positions in the model in step
 * with the time values. A marker group converts each time to an x, moves its line, stores the
 * handle's box and draws the handle; the envelope is given its x values and places its six handles
 * before the hexagon. As everything is combined by exclusive-or, the code relies on the image
 * holding each shape exactly once between two changes. With a null image the positions are still
 * updated but nothing is drawn.
 */
#include "editors/dessin_editeur.h"

#include "carts/tableur_cartouches.h"
#include "foundation/erreurs.h"
#include "foundation/vb.h"

#include <QPainter>
#include <QPolygon>

namespace {

// Combined by exclusive-or, 128 flips the top bit of each channel: 35 becomes 163, and a second
// drawing brings back 35. The handle therefore differs from its background by 128 whatever lies
// beneath.
const QColor GrisPoignee(128, 128, 128);

// A painter that combines every pixel it draws with the one beneath by exclusive-or, without
// antialiasing: the same drawing made twice leaves the image as it was.
class PinceauXor {
public:
    // On a null image the painter is never begun, and Actif lets the drawing code skip its work.
    // Qt allows one active painter per image, so an instance must be destroyed before another
    // function opens its own on the same image.
    explicit PinceauXor(QImage& image) {
        if (image.isNull()) return;
        painter_.begin(&image);
        painter_.setRenderHint(QPainter::Antialiasing, false);
        painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    }
    QPainter* operator->() { return &painter_; }
    bool Actif() const { return painter_.isActive(); }

private:
    QPainter painter_;
};

// Without an image the nominal size stands in, here and in Largeur, so positions and the scale can
// still be computed.
float Hauteur(const QImage& image) {
    return float(image.isNull() ? HauteurFormeOnde : image.height());
}

int32_t Largeur(const QImage& image) {
    return image.isNull() ? LargeurFormeOnde : image.width();
}

void Boite(PinceauXor& pinceau, const RectanglePoignee& r, const QColor& couleur) {
    if (!pinceau.Actif()) return;
    // A QRect built from two points includes both corners: a handle centred on 100 fills 97 to
    // 103, 7 pixels, the same edges that the mouse test accepts.
    pinceau->fillRect(QRect(QPoint(r.Gauche, r.Haut), QPoint(r.Droite, r.Bas)), couleur);
}

QColor CouleurPoignee(int16_t poignee) {
    switch (poignee) {
    case 0:
        return CouleurGraphique(102);
    case 7:
        return CouleurGraphique(103);
    case 8:
    case 9:
    case 10:
    case 11:
        // The codes follow the handle numbers: handle 8 gives 106 and handle 11 gives 109.
        return CouleurGraphique(int16_t(98 + poignee));
    default:
        // Handles 1 to 6, the envelope's corners, share the grey; a number outside 0 to 11 raises
        // an error.
        if (poignee < 1 || poignee > 6) throw ErreurVB(NumErreur::IndiceHorsLimites);
        return GrisPoignee;
    }
}

void DessinePoignee(ModeleEditeur& m, PinceauXor& pinceau, int16_t poignee) {
    const QColor couleur = CouleurPoignee(poignee);
    Boite(pinceau, m.RectanglesPoignees.at(size_t(poignee)), couleur);
}

// One handle placed and drawn, as a step of the calling procedure.
void PlaceEtDessine(Procedure& p, ModeleEditeur& m, PinceauXor& pinceau, int16_t vue, int16_t poignee,
                    int32_t x, int32_t y) {
    p.Etape(poignee, [&] {
        HandletSetCoordinates(m, vue, poignee, x, y);
        DessinePoignee(m, pinceau, poignee);
    });
}

// A group of marker values: each value's x computed, its line moved (and shown), its handle placed
// and drawn.
struct Marque {
    // The same member is read as a time in PtxEdites and written as an x in PtxPixels, which is
    // why one pointer serves both.
    int32_t PointsEditeur::*valeur;
    LigneMarqueur ModeleEditeur::*ligne;
    int16_t poignee;
};

void Positionne(const QString& nom, ModeleEditeur& m, QImage& image, int16_t vue,
                std::initializer_list<Marque> marques, bool montre) {
    Procedure p(QStringLiteral("FrmStart:") + nom, Procedure::Trace::Aucune);
    if (!p.Etape(1, [&] { VerifieVue(vue); })) return;
    PinceauXor pinceau(image);
    const float h = Hauteur(image);
    for (const Marque& marque : marques) {
        int32_t x = 0;
        p.Etape(10, [&] {
            x = Tps2Pos(m, vue, m.PtxEdites.*marque.valeur);
            m.PtxPixels.*marque.valeur = x;
            LigneMarqueur& ligne = m.*marque.ligne;
            ligne.X = x;
            // The start-next group passes false: its line moves, but its visibility is left as it
            // was.
            if (montre) ligne.Visible = true;
        });
        PlaceEtDessine(p, m, pinceau, vue, marque.poignee, x, YPoignee(marque.poignee, h));
    }
}

// The envelope at the working values, then every marker group: the whole overlay drawn once.
void DessineTout(Procedure& p, ModeleEditeur& m, QImage& image, int16_t vue) {
    p.Etape(10, [&] {
        // The marker groups convert their own times, but the envelope function takes finished x
        // values, so these four must be brought up to date first.
        m.PtxPixels.StartPos = Tps2Pos(m, vue, m.PtxEdites.StartPos);
        m.PtxPixels.FinFadeIn = Tps2Pos(m, vue, m.PtxEdites.FinFadeIn);
        m.PtxPixels.EndPos = Tps2Pos(m, vue, m.PtxEdites.EndPos);
        m.PtxPixels.FinFadeOut = Tps2Pos(m, vue, m.PtxEdites.FinFadeOut);
    });
    const PointsEditeur& x = m.PtxPixels;
    // Exclusive-or drawings can be made in any order with the same result, so one group can later
    // be erased and redrawn alone even where its handles overlap other shapes.
    PtxDessinePolygoneVolume(m, image, vue, x.StartPos, x.FinFadeIn, x.EndPos, x.FinFadeOut);
    PtxPositionneIntro(m, image, vue);
    PtxPositionneStartNext(m, image, vue);
    PtxPositionneLoop(m, image, vue);
    PtxPositionneHook(m, image, vue);
}

} // namespace

QColor CouleurGraphique(int16_t code) {
    switch (code) {
    case 100:
        return QColor(26, 26, 26);
    case 101:
        return QColor(224, 224, 224);
    case 102:
        return QColor(255, 0, 0);
    case 103:
        return QColor(0, 255, 0);
    case 106:
    case 107:
        return QColor(0, 255, 255);
    case 108:
    case 109:
        return QColor(253, 152, 0);
    default:
        // Black changes nothing under exclusive-or, so a shape drawn with an unlisted code stays
        // invisible.
        return QColor(0, 0, 0);
    }
}

void HandletSetCoordinates(ModeleEditeur& m, int16_t vue, int16_t poignee, int32_t x, int32_t y) {
    VerifieVue(vue);
    RectanglePoignee& r = m.RectanglesPoignees.at(size_t(poignee));
    r = {x - 3, y - 3, x + 3, y + 3};
}

void DrawHandle(ModeleEditeur& m, QImage& image, int16_t vue, int16_t poignee) {
    Procedure p(QStringLiteral("FrmStart:DrawHandle"), Procedure::Trace::Aucune);
    p.Etape(10, [&] {
        VerifieVue(vue);
        PinceauXor pinceau(image);
        DessinePoignee(m, pinceau, poignee);
    });
}

void PtxDessinePolygoneVolume(ModeleEditeur& m, QImage& image, int16_t vue, int32_t xs, int32_t xf,
                              int32_t xe, int32_t xo) {
    Procedure p(QStringLiteral("FrmStart:PtxDessinePolygoneVolume"), Procedure::Trace::Aucune);
    if (!p.Etape(1, [&] { VerifieVue(vue); })) return;
    const float h = Hauteur(image);
    int32_t milieu = 0, bas = 0;
    p.Etape(5, [&] {
        // For a height of 200 the corners lie on rows 3, 100 and 197; the top handles, reaching 3
        // pixels up, then begin on row 0.
        milieu = Entier32(double(h) / 2);
        bas = Entier32(double(h) - 3);
    });
    const QPolygon sommets({QPoint(xs, milieu), QPoint(xf, 3), QPoint(xe, 3), QPoint(xo, milieu),
                            QPoint(xe, bas), QPoint(xf, bas)});
    // Each handle number belongs to the corner at the same place in the list above, so the two
    // orders must change together: 4 is the start, 5 and 6 the fade-in end at top and bottom, 1
    // and 3 the end at top and bottom, 2 the fade-out end.
    const int16_t poignees[] = {4, 5, 1, 2, 3, 6};
    PinceauXor pinceau(image);
    for (int i = 0; i < 6; ++i)
        PlaceEtDessine(p, m, pinceau, vue, poignees[i], sommets[i].x(), sommets[i].y());
    p.Etape(20, [&] {
        if (!pinceau.Actif()) return;
        // The fill and the outline are two drawings: a pixel of both keeps the two colours combined.
        pinceau->setPen(Qt::NoPen);
        pinceau->setBrush(CouleurGraphique(100));
        pinceau->drawPolygon(sommets);
        // A pen of width 0 is cosmetic, one pixel wide under any transform. Where it crosses the
        // fill, 26 and 224 combine to 250.
        pinceau->setPen(QPen(CouleurGraphique(101), 0));
        pinceau->setBrush(Qt::NoBrush);
        pinceau->drawPolygon(sommets);
    });
}

void PtxPositionneEnveloppe(ModeleEditeur& m, QImage& image, int16_t vue) {
    Procedure p(QStringLiteral("FrmStart:PtxPositionneEnveloppe"), Procedure::Trace::Aucune);
    if (!p.Etape(1, [&] { VerifieVue(vue); })) return;
    PointsEditeur& e = m.PtxEdites;
    // With a start of 5000 and a fade-in end of 4000, the fade-in end becomes 5000 and the fade
    // has no length. These lines change the working values, so this function cannot be used to
    // erase a drawing made before the rules were applied; PtxDessineSuperposition does that.
    if (e.FinFadeIn < e.StartPos) e.FinFadeIn = e.StartPos;
    if (e.EndPos > e.FinFadeOut) e.EndPos = e.FinFadeOut;
    DessineTout(p, m, image, vue);
}

void PtxDessineSuperposition(ModeleEditeur& m, QImage& image, int16_t vue) {
    Procedure p(QStringLiteral("FrmStart:PtxDessineSuperposition"), Procedure::Trace::Aucune);
    if (!p.Etape(1, [&] { VerifieVue(vue); })) return;
    // The x values are computed again from the times, so this erases the former overlay only while
    // PtxEdites and the scale are still those it was drawn with.
    DessineTout(p, m, image, vue);
}

void PtxPositionneIntro(ModeleEditeur& m, QImage& image, int16_t vue) {
    Positionne(QStringLiteral("PtxPositionneIntro"), m, image, vue,
               {{&PointsEditeur::Intro, &ModeleEditeur::LineIntro, 7}}, true);
}

void PtxPositionneStartNext(ModeleEditeur& m, QImage& image, int16_t vue) {
    Positionne(QStringLiteral("PtxPositionneStartNext"), m, image, vue,
               {{&PointsEditeur::StartNext, &ModeleEditeur::LineStartNext, 0}}, false);
    // Without a length the line leaves the picture by its right edge.
    if (m.EchellePixelMs <= 0) m.LineStartNext.X = Largeur(image);
}

void PtxPositionneLoop(ModeleEditeur& m, QImage& image, int16_t vue) {
    Positionne(QStringLiteral("PtxPositionneLoop"), m, image, vue,
               {{&PointsEditeur::DebutLoop, &ModeleEditeur::LineLoopStart, 8},
                {&PointsEditeur::FinLoop, &ModeleEditeur::LineLoopEnd, 9}},
               true);
}

void PtxPositionneHook(ModeleEditeur& m, QImage& image, int16_t vue) {
    Positionne(QStringLiteral("PtxPositionneHook"), m, image, vue,
               {{&PointsEditeur::DebutHook, &ModeleEditeur::LineHookStart, 10},
                {&PointsEditeur::FinHook, &ModeleEditeur::LineHookEnd, 11}},
               true);
}

void InitPositionnePointeur(ModeleEditeur& m, QImage& image, int16_t vue, int16_t noLig) {
    Procedure p(QStringLiteral("FrmStart:InitPositionnePointeur"));
    if (!p.Etape(1, [&] { VerifieVue(vue); })) return;
    if (m.LongueurSon > 0) {
        const TableurCartouches& t = Tableur();
        PointsDepuisLigne(
            p, m.PtxCharges, [&](int col) { return Val(t.TextMatrix(noLig, col)); }, m.LongueurSon);
        p.Etape(110, [&] {
            // Both sets start equal; a drag or a key then changes PtxEdites alone.
            m.PtxEdites = m.PtxCharges;
            // A row with start 1200 and intro 0 passes the test, and the intro that was loaded for
            // it is remembered as supposed; with intro 9000 the member stays empty.
            const bool sansIntro =
                Val(t.TextMatrix(noLig, ColCart::StartPos)) >= Val(t.TextMatrix(noLig, ColCart::IntroPos));
            m.IntroSupposee = sansIntro ? std::optional<int32_t>(m.PtxCharges.Intro) : std::nullopt;
        });
    }
    if (m.LongueurSon <= 0) {
        // No scale: the intro line goes to the left edge and the start-next line out by the right one;
        // the previous cart's values and their x stay as they were, and nothing is drawn.
        m.EchellePixelMs = 0;
        m.LineIntro.X = 0;
        m.LineStartNext.X = Largeur(image);
        return;
    }
    // Pixels per millisecond: a picture 800 wide and a sound of 200000 ms give 0.004, so 60000 ms
    // lies at x 240. It must be set before the drawing below converts any time.
    m.EchellePixelMs = float(Largeur(image)) / float(m.LongueurSon);
    // Nothing is erased first: on an image that already holds this same overlay, the call would
    // remove it.
    DessineTout(p, m, image, vue);
}
