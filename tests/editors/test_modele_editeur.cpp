// The cue editor's model: a cart row's ten cue points with the editor's defaults, the time and pixel
// conversions with their rounding, the handles' places and the envelope's corners.

#include "editors/dessin_editeur.h"
#include "editors/modele_editeur.h"
#include "foundation/erreurs.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QMap>

namespace {

using Colonnes = QMap<int, double>;

// Builds the points from a row held as a map, where a column the case leaves out reads as 0. A
// case therefore lists only the columns it sets and can't tell a missing column from one that
// holds 0.
PointsEditeur Points(const Colonnes& c, int32_t longueur) {
    Procedure p(QStringLiteral("Test:Points"));
    PointsEditeur points;
    PointsDepuisLigne(
        p, points, [&](int col) { return c.value(col, 0.0); }, longueur);
    return points;
}

// One row and the ten points expected from it. The values in attendu are positional, so a change
// in the order of PointsEditeur's fields would silently shift every case.
struct CasLigne {
    const char* nom;
    Colonnes colonnes;
    PointsEditeur attendu; // StartPos, FinFadeIn, EndPos, FinFadeOut, Intro, StartNext, loop, hook
};

TEST(ModeleEditeur, ACartRowGivesItsPointsWithTheEditorsDefaults) {
    const int32_t L = 60000;
    // Columns 43 and 46 are durations added to the start (42) and the end (45): start 2000 with
    // fade in -500 ends the fade at 1500. An intro (44) not after the start becomes start + 1000,
    // so 5000 gives 6000. In the rounding case each column is rounded before the sum: 2.5 gives 2,
    // plus 1 gives 3, where rounding 3.5 afterwards would give 4.
    const CasLigne cas[] = {
        {"all zero", {}, {0, 0, L, L, 1000, L, 0, L, 0, L}},
        {"intro at the start", {{42, 5000}, {44, 5000}}, {5000, 5000, L, L, 6000, L, 5000, L, 5000, L}},
        {"intro before the start", {{42, 5000}, {44, 4000}}, {5000, 5000, L, L, 6000, L, 5000, L, 5000, L}},
        {"intro after the start", {{42, 5000}, {44, 7000}}, {5000, 5000, L, L, 7000, L, 5000, L, 5000, L}},
        {"end 0 drops the fade out", {{46, 3000}}, {0, 0, L, L, 1000, L, 0, L, 0, L}},
        {"fade out past the length",
         {{45, 59000}, {46, 3000}},
         {0, 0, 59000, 62000, 1000, L, 0, 59000, 0, 59000}},
        {"equal loop bounds",
         {{42, 100}, {45, 50000}, {48, 12000}, {49, 12000}},
         {100, 100, 50000, 50000, 1100, L, 100, 50000, 100, 50000}},
        {"loop from 0", {{48, 0}, {49, 8000}}, {0, 0, L, L, 1000, L, 0, 8000, 0, L}},
        {"inverted loop and negative fade in kept",
         {{42, 2000}, {43, -500}, {48, 9000}, {49, 3000}},
         {2000, 1500, L, L, 3000, L, 9000, 3000, 2000, L}},
        {"start next and hook",
         {{47, 41000}, {50, 20000}, {51, 30000}},
         {0, 0, L, L, 1000, 41000, 0, L, 20000, 30000}},
        {"rounding half to even", {{42, 2.5}, {43, 1}, {45, 3.5}}, {2, 3, 4, 4, 1002, L, 2, 4, 2, 4}},
    };
    for (const CasLigne& c : cas)
        EXPECT_EQ(Points(c.colonnes, L), c.attendu) << c.nom;
    // Start 0 plus the default 1000 ms puts the intro at 1000, past the end of this 600 ms sound.
    EXPECT_EQ(Points({}, 600).Intro, 1000) << "the intro default is not held inside a short sound";
}

TEST(ModeleEditeur, TimeAndPixelsRoundHalfToEvenAndGiveZeroWithoutAScale) {
    ModeleEditeur m;
    // The scale is in pixels per millisecond, so times are multiplied by it and pixels divided by
    // it. 5 ms make 2.5 pixels and 7 ms make 3.5: the even neighbours are 2 and 4, where rounding
    // half up would give 3 and 4.
    m.EchellePixelMs = 0.5f;
    EXPECT_EQ(Tps2Pos(m, 0, 5), 2);
    EXPECT_EQ(Tps2Pos(m, 0, 7), 4);
    EXPECT_EQ(Delta2Duree(m, 0, -10), -20);
    m.EchellePixelMs = 2.0f;
    EXPECT_EQ(Pos2Tps(m, 0, 5), 2);
    EXPECT_EQ(Pos2Tps(m, 0, 7), 4);
    // A sound of 185000 ms spread over 840 pixels: the float scale is inexact, yet the sound's end
    // must still land on pixel 840.
    m.EchellePixelMs = 840.0f / 185000.0f;
    EXPECT_EQ(Tps2Pos(m, 0, 185000), 840);
    // With a scale of 0 the two conversions from pixels would divide by zero, so they must return
    // 0 instead.
    m.EchellePixelMs = 0;
    EXPECT_EQ(Tps2Pos(m, 0, 5000), 0);
    EXPECT_EQ(Pos2Tps(m, 0, 100), 0);
    EXPECT_EQ(Delta2Duree(m, 0, 100), 0);
}

class VueHorsLimites : public TestAvecRacine {};

TEST_F(VueHorsLimites, AViewOtherThanZeroIsReportedDrawsNothingAndConvertsToZero) {
    LogActif = true;
    ModeleEditeur m;
    // At one pixel per millisecond a valid view would turn 50 into 50, so a result of 0 can only
    // come from the view number.
    m.EchellePixelMs = 1;
    EXPECT_EQ(Tps2Pos(m, 1, 50), 0);
    EXPECT_EQ(Pos2Tps(m, 1, 50), 0);
    QImage image(LargeurFormeOnde, HauteurFormeOnde, QImage::Format_RGB32);
    // QImage leaves its pixels uninitialised, so the picture is filled before anything is compared
    // or drawn.
    image.fill(Qt::black);
    // The copy shares its pixels with image until one of them is written to, so it keeps the black
    // picture whatever the two drawing calls do.
    const QImage avant = image;
    PtxPositionneEnveloppe(m, image, 1);
    DrawHandle(m, image, 1, 0);
    EXPECT_EQ(image, avant);
    // At least one line is asked for, not an exact count, because the drawing calls may convert
    // times too and report the same view again.
    EXPECT_GE(TextesLog().filter("FrmStart:Tps2Pos").size(), 1);
    EXPECT_GE(TextesLog().filter("FrmStart:PtxPositionneEnveloppe").size(), 1);
}

TEST(ModeleEditeur, HandlesSitOnTheirPointsAndTheEnvelopesCorners) {
    ModeleEditeur m;
    m.LongueurSon = 84000;
    m.EchellePixelMs = 0.01f; // 100 ms a pixel
    // The values follow the field order used above: start, end of fade in, end, end of fade out,
    // intro, start next, loop, hook. All are multiples of 100 ms, so each falls on a whole pixel
    // and rounding plays no part here.
    m.PtxEdites = {10000, 30000, 70000, 75000, 60000, 72000, 20000, 40000, 30000, 50000};
    QImage image(LargeurFormeOnde, HauteurFormeOnde, QImage::Format_RGB32);
    image.fill(Qt::black);
    PtxPositionneEnveloppe(m, image, 0);
    const struct {
        int poignee, x, y;
    } centres[] = {{0, 720, 21},  {1, 700, 3},   {2, 750, 72}, {3, 700, 141}, {4, 100, 72},   {5, 300, 3},
                   {6, 300, 141}, {7, 600, 123}, {8, 200, 12}, {9, 400, 12},  {10, 300, 132}, {11, 500, 132}};
    // A handle's box reaches 3 pixels to each side of its centre. Handles 4, 5 and 6 are the left
    // corners, at the start (x 100) and the end of the fade in (x 300); 1, 2 and 3 are the right
    // ones, at the end (x 700) and the end of the fade out (x 750).
    for (const auto& c : centres)
        EXPECT_EQ(m.RectanglesPoignees[size_t(c.poignee)],
                  (RectanglePoignee{c.x - 3, c.y - 3, c.x + 3, c.y + 3}))
            << c.poignee;
    EXPECT_EQ(m.PtxPixels, (PointsEditeur{100, 300, 700, 750, 600, 720, 200, 400, 300, 500}));
    EXPECT_EQ(m.LineIntro.X, 600);
    EXPECT_EQ(m.LineStartNext.X, 720);
    EXPECT_EQ(m.LineLoopEnd.X, 400);
    EXPECT_EQ(m.LineHookStart.X, 300);
    EXPECT_TRUE(m.LineLoopStart.Visible && m.LineHookEnd.Visible && m.LineIntro.Visible &&
                m.LineStartNext.Visible);
    // The envelope: light outline over a faint fill, corners P0 to P5.
    EXPECT_EQ(QColor(image.pixel(400, 72)), QColor(26, 26, 26)) << "inside";
    // The top edge shows the sum of both colours, 224 + 26 = 250, while the bottom edge below
    // shows the outline's 224 alone.
    EXPECT_EQ(QColor(image.pixel(400, 3)), QColor(250, 250, 250)) << "top edge: the outline over the fill";
    EXPECT_EQ(QColor(image.pixel(400, 141)), QColor(224, 224, 224)) << "bottom edge";
    EXPECT_EQ(QColor(image.pixel(50, 72)), QColor(Qt::black)) << "before the start";
    // The right side falls from (700, 3) to (750, 72), so at x 720 it is near y 31 and the handle
    // at y 21 lies above it.
    EXPECT_EQ(QColor(image.pixel(720, 21)), QColor(255, 0, 0)) << "handle 0, outside the envelope";
    EXPECT_EQ(QColor(image.pixel(200, 12)), QColor(0, 255, 255)) << "loop start, above the envelope";
}

TEST(ModeleEditeur, TheEnvelopeRulesHoldTheFadeInEndAndTheEnd) {
    ModeleEditeur m;
    m.LongueurSon = 84000;
    m.EchellePixelMs = 0.01f;
    // Both fades are inverted: the fade in ends at 4000, before the start at 5000, and the end at
    // 70000 comes after the end of the fade out at 65000. Positioning the envelope writes the
    // corrected values back into PtxEdites, moving the fade in's end up to the start and the end
    // down to the fade out's end.
    m.PtxEdites = {5000, 4000, 70000, 65000, 9000, 72000, 0, 0, 0, 0};
    QImage image(LargeurFormeOnde, HauteurFormeOnde, QImage::Format_RGB32);
    image.fill(Qt::black);
    PtxPositionneEnveloppe(m, image, 0);
    EXPECT_EQ(m.PtxEdites.FinFadeIn, 5000);
    EXPECT_EQ(m.PtxEdites.EndPos, 65000);
    // Without fades the corners of each side share one x.
    EXPECT_EQ(m.RectanglesPoignees[4].Gauche, m.RectanglesPoignees[5].Gauche);
    EXPECT_EQ(m.RectanglesPoignees[5].Gauche, m.RectanglesPoignees[6].Gauche);
    EXPECT_EQ(m.RectanglesPoignees[1].Gauche, m.RectanglesPoignees[2].Gauche);
    EXPECT_EQ(m.RectanglesPoignees[2].Gauche, m.RectanglesPoignees[3].Gauche);
}

TEST(ModeleEditeur, AHandleAtTheLeftEdgeKeepsItsWholeBox) {
    ModeleEditeur m;
    m.EchellePixelMs = 0.01f;
    m.PtxEdites = {0, 2000, 70000, 75000, 9000, 72000, 20000, 40000, 30000, 50000};
    QImage image(LargeurFormeOnde, HauteurFormeOnde, QImage::Format_RGB32);
    image.fill(Qt::black);
    PtxPositionneEnveloppe(m, image, 0);
    // The start at 0 puts the centre at x 0, so the box runs from -3 to 3. It is stored unclipped,
    // and only the drawing is cut at the picture's edge.
    EXPECT_EQ(m.RectanglesPoignees[4], (RectanglePoignee{-3, 69, 3, 75}));
    // Alone on a black picture, only its visible part is drawn.
    QImage seule(LargeurFormeOnde, HauteurFormeOnde, QImage::Format_RGB32);
    seule.fill(Qt::black);
    DrawHandle(m, seule, 0, 4);
    EXPECT_EQ(QColor(seule.pixel(0, 69)), QColor(128, 128, 128));
    // The right and bottom bounds belong to the box: x 3 is painted and x 4 is not.
    EXPECT_EQ(QColor(seule.pixel(3, 75)), QColor(128, 128, 128));
    EXPECT_EQ(QColor(seule.pixel(4, 72)), QColor(Qt::black));
}

TEST(ModeleEditeur, HandleTextsAndColours) {
    // The texts are in handle order. Handles 1 and 3 share one text because both stand on the end
    // point, and so do 5 and 6 on the end of the fade in.
    const char* textes[] = {"Start Next",       "Début du Fade Out", "Fin du Fade Out", "Début du Fade Out",
                            "Début du Fade In", "Fin du Fade In",    "Fin du Fade In",  "Intro",
                            "Début du Loop",    "Fin du Loop",       "Début du Hook",   "Fin du Hook"};
    for (int h = 0; h < NbPoignees; ++h)
        EXPECT_EQ(TextePoignee(h), QString::fromUtf8(textes[h])) << h;
    // Codes 100 and 101 are the envelope's fill and outline, 102 the red of the start next handle
    // and 106 the cyan of the loop start, as the pixels read in the drawing test show.
    EXPECT_EQ(CouleurGraphique(100), QColor(26, 26, 26));
    EXPECT_EQ(CouleurGraphique(101), QColor(224, 224, 224));
    EXPECT_EQ(CouleurGraphique(102), QColor(255, 0, 0));
    EXPECT_EQ(CouleurGraphique(103), QColor(0, 255, 0));
    for (int16_t code : {106, 107})
        EXPECT_EQ(CouleurGraphique(code), QColor(0, 255, 255));
    for (int16_t code : {108, 109})
        EXPECT_EQ(CouleurGraphique(code), QColor(253, 152, 0));
}

} // namespace
