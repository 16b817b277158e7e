// The overlay is drawn by exclusive-or: drawing any shape a second time gives back every pixel of the
// 840 x 144 waveform image, for each handle alone and for the whole envelope with its marks, whatever
// the values (crossed, at the edges, outside the picture).

#include "editors/dessin_editeur.h"

#include <gtest/gtest.h>
#include <random>

namespace {

// A waveform-like picture: bars of a colour on black, and some noise so that every bit counts.
QImage Forme() {
    QImage image(LargeurFormeOnde, HauteurFormeOnde, QImage::Format_RGB32);
    image.fill(Qt::black);
    std::mt19937 alea(7);
    for (int x = 0; x < image.width(); ++x) {
        const int h = int(alea() % 70);
        for (int y = 72 - h; y <= 72 + h; ++y)
            image.setPixel(x, y, qRgb(40, 200, 90));
        image.setPixel(x, int(alea() % 144), qRgb(int(alea() % 256), int(alea() % 256), int(alea() % 256)));
    }
    return image;
}

ModeleEditeur Modele(const PointsEditeur& points) {
    ModeleEditeur m;
    m.LongueurSon = 84000;
    m.EchellePixelMs = 0.01f;
    m.PtxEdites = points;
    return m;
}

const PointsEditeur CasPoints[] = {
    {1000, 3000, 70000, 75000, 9000, 72000, 20000, 40000, 30000, 50000}, // ordinary
    {0, 0, 84000, 84000, 1000, 84000, 0, 84000, 0, 84000},               // no fades, at both edges
    {50000, 60000, 20000, 30000, 5000, 5000, 40000, 10000, 500, 500},    // crossed edges, inverted loop
    {-2000, 100000, -500, 90000, -300, 99000, -10, 95000, 83990, 84010}, // beyond the picture
};

TEST(DessinEditeur, DrawingEachHandleTwiceGivesBackEveryPixel) {
    for (const PointsEditeur& points : CasPoints) {
        ModeleEditeur m = Modele(points);
        QImage image = Forme();
        PtxPositionneEnveloppe(m, image, 0);
        const QImage avecSuperposition = image;
        for (int16_t h = 0; h < NbPoignees; ++h) {
            DrawHandle(m, image, 0, h);
            const RectanglePoignee& r = m.RectanglesPoignees[size_t(h)];
            if (QRect(QPoint(r.Gauche, r.Haut), QPoint(r.Droite, r.Bas)).intersects(image.rect())) {
                EXPECT_NE(image, avecSuperposition) << "handle " << h << " draws something";
            }
            DrawHandle(m, image, 0, h);
            EXPECT_EQ(image, avecSuperposition) << "handle " << h;
        }
    }
}

TEST(DessinEditeur, DrawingTheWholeOverlayTwiceGivesBackEveryPixel) {
    for (const PointsEditeur& points : CasPoints) {
        ModeleEditeur m = Modele(points);
        const QImage forme = Forme();
        QImage image = forme;
        PtxPositionneEnveloppe(m, image, 0);
        EXPECT_NE(image, forme);
        PtxDessineSuperposition(m, image, 0);
        EXPECT_EQ(image, forme);
        // Each group alone too, and the envelope by its own drawing.
        for (auto positionne :
             {PtxPositionneIntro, PtxPositionneStartNext, PtxPositionneLoop, PtxPositionneHook}) {
            positionne(m, image, 0);
            positionne(m, image, 0);
            EXPECT_EQ(image, forme);
        }
        const PointsEditeur& x = m.PtxPixels;
        PtxDessinePolygoneVolume(m, image, 0, x.StartPos, x.FinFadeIn, x.EndPos, x.FinFadeOut);
        PtxDessinePolygoneVolume(m, image, 0, x.StartPos, x.FinFadeIn, x.EndPos, x.FinFadeOut);
        EXPECT_EQ(image, forme);
    }
}

TEST(DessinEditeur, AValueChangedBetweenTheTwoDrawingsMovesItsShapesAndLeavesNothingBehind) {
    ModeleEditeur m = Modele(CasPoints[0]);
    const QImage forme = Forme();
    QImage image = forme;
    PtxPositionneEnveloppe(m, image, 0);
    PtxPositionneLoop(m, image, 0);
    m.PtxEdites.DebutLoop = 25000;
    PtxPositionneLoop(m, image, 0);
    EXPECT_EQ(m.LineLoopStart.X, 250);
    ModeleEditeur attendu = Modele(m.PtxEdites);
    QImage reference = forme;
    PtxPositionneEnveloppe(attendu, reference, 0);
    EXPECT_EQ(image, reference);
}

} // namespace
