#include "foundation/fenetres.h"
#include "foundation/fichiers_settings.h"
#include "foundation/placement_fenetre.h"
#include "support/racine_temporaire.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

// A rectangle or a point as a failure message shows it.
std::string Texte(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}
std::string Texte(const QPoint& p) {
    return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()).toStdString();
}

// Two screens side by side, the second smaller and lower: 1920 x 1040 usable, then 1280 x 984.
const QList<QRect> kEcrans{QRect(0, 0, 1920, 1040), QRect(1920, 40, 1280, 984)};

struct CasEcran {
    const char* nom;
    QRect cadre;
    QPoint attendu;
};

void PrintTo(const CasEcran& c, std::ostream* os) {
    *os << c.nom;
}

class RetourSurEcran : public ::testing::TestWithParam<CasEcran> {};

TEST_P(RetourSurEcran, KeepsOrBringsTheWindowBack) {
    EXPECT_EQ(RameneSurEcran(GetParam().cadre, kEcrans), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    DeuxEcrans, RetourSurEcran,
    ::testing::Values(CasEcran{"on_the_first", QRect(100, 100, 300, 200), QPoint(100, 100)},
                      CasEcran{"on_the_second", QRect(2500, 500, 300, 200), QPoint(2500, 500)},
                      // Across the edge between the two: each holds a piece of the caption.
                      CasEcran{"across_both", QRect(1800, 300, 300, 200), QPoint(1800, 300)},
                      // Partly off but with a piece of its caption to grab: left alone.
                      CasEcran{"mostly_off_the_right", QRect(3150, 600, 300, 200), QPoint(3150, 600)},
                      CasEcran{"bottom_below_the_screen", QRect(200, 950, 300, 200), QPoint(200, 950)},
                      // A screen gone from the right: onto the second one, its right edge at the screen's.
                      CasEcran{"beyond_the_right", QRect(5000, 300, 300, 200), QPoint(3200 - 300, 300)},
                      CasEcran{"beyond_the_left", QRect(-2500, 300, 300, 200), QPoint(0, 300)},
                      // Its caption above the screen's top: brought down so that it can be grabbed.
                      CasEcran{"caption_above_the_top", QRect(400, -150, 300, 200), QPoint(400, 0)},
                      // In the corner under the second screen that the first one does not cover either.
                      CasEcran{"below_the_second", QRect(2200, 1100, 300, 200), QPoint(2200, 1024 - 200)},
                      CasEcran{"below_the_first", QRect(300, 1300, 300, 200), QPoint(300, 1040 - 200)},
                      // A window larger than the nearest screen keeps its caption's corner on it.
                      CasEcran{"larger_than_the_screen", QRect(6000, 100, 1500, 1200), QPoint(1920, 40)},
                      CasEcran{"only_a_sliver_showing", QRect(-290, 300, 300, 200), QPoint(0, 300)}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST(CentreSurHote, CentresAndKeepsInsideTheHostsScreen) {
    EXPECT_EQ(CentreSur(QSize(200, 100), QRect(100, 100, 800, 600), kEcrans), QPoint(400, 350));
    EXPECT_EQ(CentreSur(QSize(201, 101), QRect(100, 100, 800, 600), kEcrans), QPoint(399, 349));
    // A host on the second screen: the window stays on the second screen.
    EXPECT_EQ(CentreSur(QSize(400, 300), QRect(2000, 100, 300, 200), kEcrans), QPoint(1950, 50));
    // A host hanging off the first screen's bottom right: the window stays inside the screen holding
    // the host's centre.
    EXPECT_EQ(CentreSur(QSize(400, 300), QRect(1700, 800, 300, 200), kEcrans), QPoint(1520, 740));
    // No screen known: centred as it is.
    EXPECT_EQ(CentreSur(QSize(200, 100), QRect(0, 0, 400, 300), {}), QPoint(100, 100));
}

class PlacementTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        principale.setObjectName(QStringLiteral("Frm_Main"));
        principale.setGeometry(Ecran().left() + 150, Ecran().top() + 60, 500, 400);
        DefinitFenetrePrincipale(&principale);
        principale.show();
    }
    void TearDown() override {
        DefinitFenetrePrincipale(nullptr);
        TestAvecRacine::TearDown();
    }
    static QRect Ecran() { return QGuiApplication::primaryScreen()->availableGeometry(); }
    std::unique_ptr<QWidget> Fenetre() {
        auto f = std::make_unique<QWidget>();
        f->setObjectName(QStringLiteral("Frm_Test"));
        f->resize(200, 100);
        return f;
    }
    static QPoint Centre(const QWidget& w) { return w.frameGeometry().center(); }
    // Centred to the pixel, give or take the halves of odd sizes and the frame's width.
    static void AttendCentre(const QWidget& w, const QPoint& centre) {
        const QPoint ecart = Centre(w) - centre;
        EXPECT_LE(std::abs(ecart.x()), 2) << Texte(w.frameGeometry()) << Texte(centre);
        EXPECT_LE(std::abs(ecart.y()), 2) << Texte(w.frameGeometry()) << Texte(centre);
    }
    QWidget principale;
};

TEST_F(PlacementTest, WithoutAStoredPlaceTheWindowOpensOverTheMainWindowAtItsFirstShow) {
    auto f = Fenetre();
    PlaceFenetre(f.get());
    EXPECT_FALSE(PositionFeuilleStockee(f.get()));
    // The main window moves before the show: the window follows it.
    principale.move(principale.pos() + QPoint(40, 30));
    f->show();
    AttendCentre(*f, Centre(principale));
    // Later shows leave it where it is.
    f->hide();
    f->move(10, 20);
    f->show();
    EXPECT_EQ(f->pos(), QPoint(10, 20));
}

TEST_F(PlacementTest, AShownWindowIsCentredAtOnce) {
    auto f = Fenetre();
    f->show();
    CentreSurFenetrePrincipale(f.get());
    AttendCentre(*f, Centre(principale));
}

TEST_F(PlacementTest, WithoutAMainWindowTheWindowOpensInTheScreensMiddle) {
    DefinitFenetrePrincipale(nullptr);
    auto f = Fenetre();
    PlaceFenetre(f.get());
    f->show();
    AttendCentre(*f, Ecran().center());
}

TEST_F(PlacementTest, AStoredPlaceWinsAndIsKeptOnTheScreen) {
    auto f = Fenetre();
    f->move(30, 40);
    PositionFeuilleSauvegarde(f.get());
    auto g = Fenetre();
    PlaceFenetre(g.get());
    EXPECT_TRUE(PositionFeuilleStockee(g.get()));
    g->show();
    EXPECT_EQ(g->pos(), QPoint(30, 40));

    // A place saved on a screen since gone.
    f->move(Ecran().right() + 3000, 40);
    PositionFeuilleSauvegarde(f.get());
    auto h = Fenetre();
    PlaceFenetre(h.get());
    h->show();
    // At the screen's right edge, give or take the frame the desktop adds once the window is shown.
    EXPECT_NEAR(h->frameGeometry().right(), Ecran().right(), 4) << Texte(h->frameGeometry());
    EXPECT_EQ(h->y(), 40);
}

TEST_F(PlacementTest, APrefixNamesItsOwnPlace) {
    auto f = Fenetre();
    f->move(30, 40);
    PositionFeuilleSauvegarde(f.get(), QStringLiteral("Liste"));
    auto g = Fenetre();
    EXPECT_TRUE(PositionFeuilleStockee(g.get(), QStringLiteral("Liste")));
    EXPECT_FALSE(PositionFeuilleStockee(g.get()));
    PlaceFenetre(g.get(), QStringLiteral("Liste"));
    g->show();
    EXPECT_EQ(g->pos(), QPoint(30, 40));
}

} // namespace
