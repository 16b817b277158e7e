// A level envelope drawn into a picture: frames spread over the columns, bars scaled to the height
// and smoothed over three columns.

#include "foundation/vb.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "wall/couleurs_mur.h"
#include "wall/dessin_energie.h"

namespace {

constexpr uint32_t Fond = 0x3AB195;
constexpr uint32_t Barre = 0x404040;

ControleTuile Picture(float largeurTwips, float hauteurTwips) {
    ControleTuile p(0, 0, largeurTwips, hauteurTwips);
    p.BackColor = Fond;
    return p;
}

// Half the height of the bar drawn in a column: the rows of the bar colour above the middle line.
int DemiHauteur(const QImage& image, int x) {
    const int milieu = static_cast<int>(ArrondiEntier(image.height() / 2.0));
    int n = 0;
    while (milieu - n - 1 >= 0 && image.pixel(x, milieu - n - 1) == CouleurQt(Barre).rgb())
        ++n;
    return n;
}

class DessinEnergie : public TestAvecRacine {};

TEST_F(DessinEnergie, FramesAreSpreadOverTheColumnsAndSmoothed) {
    // 200 pixels for 100 frames: columns 1 to 10 show frames 0, 1, 2, 2, 2, 3, 4, 4, 4, 5.
    ControleTuile p = Picture(3000, 645); // 43 pixels high: one level point is 0.43 pixel
    std::vector<uint8_t> niveaux(101, 0);
    niveaux[2] = 100; // 43 pixels, a third of it after one column
    float zoom = 0;
    EnergieAffiche(p, 100, zoom, 0, niveaux, Barre);
    EXPECT_FLOAT_EQ(zoom, 2.0f);
    ASSERT_EQ(p.Image.size(), QSize(200, 43));
    EXPECT_TRUE(p.AutoRedraw);
    const int attendu[] = {0, 0, 0, 14, 28, 43, 28, 14, 0, 0};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(DemiHauteur(p.Image, x), std::min(attendu[x], 22)) << x;
    // Column 0 is left to the background; a level of 0 still marks the middle line.
    EXPECT_EQ(p.Image.pixel(0, 22), CouleurQt(Fond).rgb());
    EXPECT_EQ(p.Image.pixel(1, 22), CouleurQt(Barre).rgb());
    EXPECT_EQ(p.Image.pixel(1, 21), CouleurQt(Fond).rgb());
}

TEST_F(DessinEnergie, BarsGrowWithThePicturesHeight) {
    const struct {
        float hauteurTwips;
        uint8_t niveau;
        int demi;
    } cas[] = {
        {645, 1, 1},    // a level of 1 is one pixel either side whatever the height
        {1305, 1, 1},   //
        {645, 50, 22},  // 43 x 50 / 100 = 21.5, to the even 22
        {1305, 20, 20}, // 87 x 20 / (100 / 1.15) = 20.01
        {1950, 20, 34}, // 130 x 20 / (100 / 1.3) = 33.8
    };
    for (const auto& c : cas) {
        ControleTuile p = Picture(300, c.hauteurTwips);
        const std::vector<uint8_t> niveaux(21, c.niveau);
        float zoom = 0;
        EnergieAffiche(p, 20, zoom, 0, niveaux, Barre);
        EXPECT_EQ(DemiHauteur(p.Image, 10), c.demi) << c.hauteurTwips << " " << int(c.niveau);
    }
}

TEST_F(DessinEnergie, NoFrameLeavesThePictureAsItWas) {
    ControleTuile p = Picture(300, 450);
    p.Image = QImage(20, 30, QImage::Format_RGB32);
    p.Image.fill(Qt::white);
    float zoom = 7;
    EnergieAffiche(p, 0, zoom, 0, {0}, Barre);
    EXPECT_EQ(p.Image.pixel(10, 15), QColor(Qt::white).rgb());
    EXPECT_FLOAT_EQ(zoom, 7);
    EXPECT_FALSE(p.AutoRedraw);
}

TEST_F(DessinEnergie, AnImageThatCannotBeMadeIsReportedOnceInAHundred) {
    LogActif = true;
    CreationImagePersistante = [](int, int) { return QImage(); };
    ControleTuile p = Picture(300, 450);
    p.AutoRedraw = true;
    const std::vector<uint8_t> niveaux(11, 50);
    float zoom = 0;
    const int rapportsAttendus[] = {1, 1, 2, 2};
    const int appels[] = {1, 100, 101, 200};
    int fait = 0;
    for (size_t i = 0; i < std::size(appels); ++i) {
        for (; fait < appels[i]; ++fait)
            EnergieAffiche(p, 10, zoom, 0, niveaux, Barre);
        EXPECT_EQ(TextesIncidents().size(), rapportsAttendus[i]) << appels[i];
    }
    EXPECT_FALSE(p.AutoRedraw);
    EXPECT_TRUE(TextesIncidents().value(0).contains("FrmMain:EnergyDisplay"));
}

} // namespace
