/*
 * Checks the drawing surface pixel by pixel. Most tests prepare a small surface, draw on it and
 * compare the result with a grid of letters, so that the exact edges of each shape can be read in
 * the expectation. The rest cover colour translation, pictures and icons taken from one surface
 * and painted on another, raw pixel arrays, and the difference between an image the surface owns
 * and one it borrows.
 */
#include "colour_picker/cls_color_picker.h"
#include "foundation/log_lignes.h"
#include "support/impression_qt.h"
#include "support/racine_temporaire.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

namespace {

// Surface colours hold red in the low byte, whereas a QRgb holds blue there. That is why 0x0000FF
// is red here and the legends are written with qRgb.
constexpr int32_t kRouge = 0x0000FF;
constexpr int32_t kVert = 0x00FF00;
constexpr int32_t kMagenta = 0xFF00FF;

// The pixels of an image as a grid of characters, one per colour of the legend ('.' for any other).
QStringList Grille(const QImage& image, const std::vector<std::pair<QRgb, char>>& legende) {
    QStringList lignes;
    for (int y = 0; y < image.height(); ++y) {
        QString ligne;
        for (int x = 0; x < image.width(); ++x) {
            char c = '.';
            // The alpha byte is masked off on both sides, so only the colour counts. The loop does
            // not stop at a match: if a colour is listed twice, the later letter wins.
            for (const auto& [couleur, lettre] : legende)
                if ((image.pixel(x, y) & 0xFFFFFF) == (couleur & 0xFFFFFF)) c = lettre;
            ligne += QLatin1Char(c);
        }
        lignes << ligne;
    }
    return lignes;
}

// A surface of its own, filled with one colour.
class Surface : public ::testing::Test {
protected:
    void SetUp() override { RemetEtatAZero(); }
    void TearDown() override { RemetEtatAZero(); }
    void Prepare(int largeur, int hauteur, int32_t fond = 0xFFFFFF) {
        // A failed ASSERT leaves only this function, not the test that called it, so the caller's
        // remaining lines still run.
        ASSERT_NE(s.Init(largeur, hauteur), nullptr);
        s.Cls(fond);
    }
    QStringList Dessin(std::vector<std::pair<QRgb, char>> legende = {}) const {
        // Black goes in first and red last, so a caller's legend can give black another letter but
        // not red. The default white ground is not listed and shows as a dot.
        legende.insert(legende.begin(), {qRgb(0, 0, 0), '#'});
        legende.push_back({qRgb(255, 0, 0), 'R'});
        return Grille(*s.hDC(), legende);
    }
    Cls_ColorPicker s;
};

TEST_F(Surface, AnOwnSurfaceHasExactlyTheSizeGiven) {
    EXPECT_FALSE(s.IsCreated());
    QImage* image = s.Init(29, 7);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(s.IsCreated());
    EXPECT_EQ(image->size(), QSize(29, 7));
    EXPECT_EQ(s.Width(), 29);
    EXPECT_EQ(s.Height(), 7);
    // A second Init makes it anew at the new size.
    EXPECT_EQ(s.Init(3, 4)->size(), QSize(3, 4));
    s.Destroy();
    EXPECT_FALSE(s.IsCreated());
    // A second Destroy must be harmless on a surface that is already gone.
    s.Destroy();
    EXPECT_FALSE(s.IsCreated());
    EXPECT_EQ(s.Init(0, 4), nullptr);
}

TEST_F(Surface, FillRectCompletesAnInvertedRectangleToTheSurface) {
    Prepare(5, 3);
    s.FillRect(0, 0, -1, -1, kRouge);
    EXPECT_EQ(Dessin(), QStringList({"RRRRR", "RRRRR", "RRRRR"}));
    // Each -1 is completed on its own: right stays 3 and bottom becomes 3, the height, which fills
    // columns 1 and 2 of rows 1 and 2.
    s.FillRect(1, 1, 3, -1, 0);
    EXPECT_EQ(Dessin(), QStringList({"RRRRR", "R##RR", "R##RR"})) << "right and bottom excluded";
}

TEST_F(Surface, FrameRectTakesTheRectangleAsGiven) {
    Prepare(5, 4);
    // Unlike FillRect, a -1 is not completed here, so the inverted rectangle draws nothing.
    s.FrameRect(0, 0, -1, -1, kRouge);
    EXPECT_EQ(Dessin(), QStringList({".....", ".....", ".....", "....."}));
    s.FrameRect(1, 0, 5, 4, 0);
    EXPECT_EQ(Dessin(), QStringList({".####", ".#..#", ".#..#", ".####"}));
}

TEST_F(Surface, ASunkenEdgeIsShadowAboveAndLeftLightBelowAndRight) {
    QPalette p = QGuiApplication::palette();
    const QPalette ancienne = p;
    // Two distinct, unusual colours make shadow and light recognisable whatever the platform's
    // theme is.
    p.setColor(QPalette::Dark, QColor(1, 1, 1));
    p.setColor(QPalette::Light, QColor(2, 2, 2));
    QGuiApplication::setPalette(p);
    Prepare(5, 4);
    s.DrawEdge(0, 0, -1, -1, Cls_ColorPicker::BDR_SUNKENOUTER, Cls_ColorPicker::BF_RECT);
    // The palette belongs to the whole application and must be put back, or later tests would see
    // these colours. The pixels are already drawn, so the comparison can follow.
    QGuiApplication::setPalette(ancienne);
    // The light sides own the shared corners: top right and bottom left are both 'l'.
    EXPECT_EQ(Dessin({{qRgb(1, 1, 1), 'o'}, {qRgb(2, 2, 2), 'l'}}),
              QStringList({"ooool", "o...l", "o...l", "lllll"}));
}

TEST_F(Surface, AnEllipseIsAnOutlineInsideItsRectangle) {
    Prepare(9, 9);
    s.DrawEllipse(0, 0, -1, -1, kRouge);
    const QStringList dessin = Dessin();
    EXPECT_EQ(dessin[4][0], u'R') << dessin.join('\n').toStdString();
    EXPECT_EQ(dessin[4][8], u'R');
    EXPECT_EQ(dessin[0][4], u'R');
    EXPECT_EQ(dessin[8][4], u'R');
    EXPECT_EQ(dessin[0][0], u'.') << "not a rectangle";
    EXPECT_EQ(dessin[4][4], u'.') << "not filled";
    // Without colour or pen the current pen (red here) draws.
    s.Cls(0xFFFFFF);
    // The red pen of the first ellipse survives Cls, which clears the pixels but not the pen.
    s.DrawEllipse(2, 2, 7, 7);
    EXPECT_EQ(Dessin()[4][2], u'R');
}

TEST_F(Surface, ALineLeavesOutItsEndPointAndANegativeStartContinuesIt) {
    Prepare(6, 5);
    s.DrawLine(1, 1, 5, 1, kRouge);
    // The -1 start continues from (5, 1), where the first line ended without painting it. This
    // line therefore paints (5, 1) to (5, 3) and leaves out its own end, (5, 4); the 0 passed with
    // the -1 has no effect.
    s.DrawLine(-1, 0, 5, 4, kRouge);
    EXPECT_EQ(Dessin(), QStringList({"......", ".RRRRR", ".....R", ".....R", "......"}));
    // No colour and no pen: the image's own pen, black.
    s.DrawLine(0, 4, 3, 4);
    EXPECT_EQ(Dessin()[4], QStringLiteral("###..."));
    EXPECT_FALSE(s.Pen().has_value());
    // A colour of -1 means none, which lets the pen passed after it decide.
    s.DrawLine(0, 0, 2, 0, -1, QPen(Qt::red));
    EXPECT_EQ(Dessin()[0], QStringLiteral("RR...."));
}

TEST_F(Surface, ClsTranslatesASystemColour) {
    Prepare(3, 2);
    // The high bit marks a system colour and the low byte its index; 15 maps to the palette's
    // Button colour. The cast is needed because the literal is too large for a positive int32_t.
    s.Cls(static_cast<int32_t>(0x8000000F));
    const QRgb face = QGuiApplication::palette().color(QPalette::Button).rgb();
    EXPECT_EQ(s.hDC()->pixel(0, 0), face);
    EXPECT_EQ(s.hDC()->pixel(2, 1), face);
}

TEST_F(Surface, TranslateColor) {
    // The "no colour" value must pass through unchanged rather than turn into black.
    EXPECT_EQ(s.TranslateColor(-1), -1);
    EXPECT_EQ(s.TranslateColor(0x123456), 0x123456);
    EXPECT_EQ(s.TranslateColor(0x01000005), 0) << "a value that is no colour is black";
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_EQ(s.TranslateColor(static_cast<int32_t>(0x8000000F)),
              face.red() + 256 * face.green() + 65536 * face.blue());
}

// The marker's arrows: magenta ground, black lines, magenta transparent.
TEST_F(Surface, AnIconIsTransparentWhereTheSurfaceHasTheMaskColour) {
    Prepare(29, 7, kMagenta);
    for (int i = 0; i < 4; ++i) {
        // The end point is left out, so line i covers rows i to 6 - i: seven rows for i = 0, and
        // only row 3 for i = 3. Its mirror image stands at column 28 - i.
        s.DrawLine(i, i, i, 7 - i);
        s.DrawLine(28 - i, i, 28 - i, 7 - i);
    }
    const auto icone = s.ExtractIcon(kMagenta);
    ASSERT_TRUE(icone);
    EXPECT_EQ(icone->Kind, ole::PictureKind::Icon);
    QStringList formes;
    for (int y = 0; y < 7; ++y) {
        QString ligne;
        // A space is a fully transparent pixel, '#' an opaque black one and '?' an opaque pixel of
        // another colour, which would mean that some magenta was left.
        for (int x = 0; x < 29; ++x)
            ligne += qAlpha(icone->Image.pixel(x, y)) == 0   ? u' '
                     : (icone->Image.pixel(x, y) & 0xFFFFFF) ? u'?'
                                                             : u'#';
        formes << ligne;
    }
    EXPECT_EQ(formes, QStringList({"#                           #", "##                         ##",
                                   "###                       ###", "####                     ####",
                                   "###                       ###", "##                         ##",
                                   "#                           #"}));

    // Drawn on green, the ground shows through.
    Cls_ColorPicker fond;
    fond.Init(31, 7);
    fond.Cls(kVert);
    // Painted at x = 1, icon column c lands on column c + 1: pixel 26 shows icon column 25, the
    // tip of the right arrow, and pixel 15 shows the transparent middle.
    fond.PaintPicture(*icone, 1, 0);
    EXPECT_EQ(fond.hDC()->pixel(0, 0), qRgb(0, 255, 0));
    EXPECT_EQ(fond.hDC()->pixel(1, 0), qRgb(0, 0, 0));
    EXPECT_EQ(fond.hDC()->pixel(2, 0), qRgb(0, 255, 0));
    EXPECT_EQ(fond.hDC()->pixel(15, 3), qRgb(0, 255, 0));
    EXPECT_EQ(fond.hDC()->pixel(26, 3), qRgb(0, 0, 0));
}

TEST_F(Surface, ABorrowedImageKeepsWhatWasDrawnAndNothingOfTheSurface) {
    QImage fenetre(6, 3, QImage::Format_RGB32);
    fenetre.fill(Qt::blue);
    {
        Cls_ColorPicker emprunt;
        ASSERT_EQ(emprunt.Init(6, 3, &fenetre), &fenetre);
        emprunt.DrawLine(0, 0, 3, 0, kRouge);
        EXPECT_TRUE(emprunt.Pen().has_value());
        // On a borrowed image Destroy drops the pen but keeps the image attached, so the line
        // drawn afterwards is black instead of red.
        emprunt.Destroy();
        EXPECT_TRUE(emprunt.IsCreated()) << "the image is still the surface's to draw on";
        EXPECT_FALSE(emprunt.Pen().has_value());
        emprunt.Destroy();
        emprunt.DrawLine(0, 2, 2, 2);
    }
    EXPECT_EQ(fenetre.size(), QSize(6, 3));
    EXPECT_EQ(Grille(fenetre, {{qRgb(255, 0, 0), 'R'}, {qRgb(0, 0, 255), 'b'}, {qRgb(0, 0, 0), '#'}}),
              QStringList({"RRRbbb", "bbbbbb", "##bbbb"}));
}

// Bytes of a bottom-up array of 3-byte pixels (blue, green, red), rows padded to 4 bytes.
QByteArray Tableau(const std::vector<std::vector<QRgb>>& lignesDuBas) {
    QByteArray octets;
    for (const auto& ligne : lignesDuBas) {
        for (QRgb p : ligne) {
            octets += static_cast<char>(qBlue(p));
            octets += static_cast<char>(qGreen(p));
            octets += static_cast<char>(qRed(p));
        }
        // Padding the total size is the same as padding each row, because every earlier row
        // already ends on a multiple of 4. Two pixels take 6 bytes and get 2 more.
        while (octets.size() % 4)
            octets += '\0';
    }
    return octets;
}

TEST_F(Surface, SetDIBitsDrawsTheFirstRowAtTheBottom) {
    Prepare(4, 3);
    const QRgb a = qRgb(1, 2, 3), b = qRgb(4, 5, 6), c = qRgb(7, 8, 9), d = qRgb(10, 11, 12);
    // The first row of the array, {a, b}, must land on y = 2, the lower of the two target rows,
    // and the second on y = 1.
    s.SetDIBits(1, 1, 2, 2, Tableau({{a, b}, {c, d}}));
    EXPECT_EQ(s.hDC()->pixel(1, 2), a);
    EXPECT_EQ(s.hDC()->pixel(2, 2), b);
    EXPECT_EQ(s.hDC()->pixel(1, 1), c);
    EXPECT_EQ(s.hDC()->pixel(2, 1), d);
    EXPECT_EQ(s.hDC()->pixel(0, 0), qRgb(255, 255, 255));

    // A bar's 48-byte rows: the first 48 bytes are the bottom row.
    Cls_ColorPicker barre;
    barre.Init(16, 2);
    barre.SetDIBits(0, 0, 16, 2, Tableau({std::vector<QRgb>(16, a), std::vector<QRgb>(16, b)}));
    EXPECT_EQ(barre.hDC()->pixel(15, 1), a);
    EXPECT_EQ(barre.hDC()->pixel(0, 0), b);
}

TEST_F(Surface, SetDIBitsDrawsNothingFromAnArrayTooShort) {
    Prepare(4, 3);
    // A deep copy is needed, since hDC() points at the live image and would otherwise be compared
    // with itself.
    const QImage avant = s.hDC()->copy();
    // Even without padding, 4 x 3 pixels need 36 bytes, so 20 are too few. The surface must stay
    // untouched and the refusal must appear in the incident list.
    s.SetDIBits(0, 0, 4, 3, QByteArray(20, '\x40'));
    s.SetDIBits(0, 0, 4, 3, QByteArray());
    EXPECT_EQ(*s.hDC(), avant);
    const QString incidents = ListeIncidents().Items().join(u'|');
    EXPECT_TRUE(incidents.contains(QStringLiteral("Source:Cls_ColorPicker:SetDIBits")))
        << incidents.toStdString();
}

TEST_F(Surface, PaintPictureDrawsAtThePicturesOwnSize) {
    Prepare(3, 2, kRouge);
    // Right and bottom are excluded, so this marks the single pixel (1, 0), enough to reveal a
    // shifted or flipped picture.
    s.FillRect(1, 0, 2, 1, kVert);
    const auto image = s.Image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Kind, ole::PictureKind::Bitmap);

    Cls_ColorPicker cible;
    cible.Init(5, 4);
    cible.Cls(0);
    cible.PaintPicture(*image, 1, 1);
    EXPECT_EQ(Grille(*cible.hDC(), {{qRgb(255, 0, 0), 'R'}, {qRgb(0, 255, 0), 'V'}, {qRgb(0, 0, 0), '#'}}),
              QStringList({"#####", "#RVR#", "#RRR#", "#####"}));
    // With the green as the transparent colour, the black shows there.
    cible.Cls(0);
    // The zeros for the extents stand for the picture's own size, so all 3 x 2 pixels are painted
    // except the green one.
    cible.PaintPicture(*image, 0, 0, 0, 0, 0, 0, kVert);
    EXPECT_EQ(Grille(*cible.hDC(), {{qRgb(255, 0, 0), 'R'}, {qRgb(0, 255, 0), 'V'}, {qRgb(0, 0, 0), '#'}}),
              QStringList({"R#R##", "RRR##", "#####", "#####"}));
    // The picture stays valid when its surface is gone.
    s.Destroy();
    Cls_ColorPicker neuve;
    neuve.PaintPicture(*image, 0, 0);
    ASSERT_TRUE(neuve.IsCreated()) << "a surface never made is made of the picture's size";
    EXPECT_EQ(neuve.hDC()->size(), QSize(3, 2));
    EXPECT_EQ(neuve.hDC()->pixel(1, 0), qRgb(0, 255, 0));
}

} // namespace
