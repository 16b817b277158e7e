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
    ::testing::Values(
        CasEcran{"on_the_first", QRect(100, 100, 300, 200), QPoint(100, 100)},
        CasEcran{"on_the_second", QRect(2500, 500, 300, 200), QPoint(2500, 500)},
        // Across the edge between the two: wholly onto the one that holds most of it.
        CasEcran{"across_both_mostly_on_the_second", QRect(1800, 300, 300, 200), QPoint(1920, 300)},
        CasEcran{"across_both_mostly_on_the_first", QRect(1700, 300, 300, 200), QPoint(1920 - 300, 300)},
        // Partly off: moved in no further than needed, never left cut.
        CasEcran{"mostly_off_the_right", QRect(3150, 600, 300, 200), QPoint(3200 - 300, 600)},
        CasEcran{"bottom_below_the_screen", QRect(200, 950, 300, 200), QPoint(200, 1040 - 200)},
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

// A frame kept inside a 1920 x 1040 area below a 40-pixel task bar.
struct CasCadre {
    const char* nom;
    QRect cadre;
    QRect attendu;
};

void PrintTo(const CasCadre& c, std::ostream* os) {
    *os << c.nom;
}

class CadreDansLaZone : public ::testing::TestWithParam<CasCadre> {};

TEST_P(CadreDansLaZone, IsResizedDownAndMovedNoFurtherThanNeeded) {
    const QRect zone(0, 40, 1920, 1040);
    EXPECT_EQ(Texte(CadreDansZone(GetParam().cadre, zone)), Texte(GetParam().attendu));
}

INSTANTIATE_TEST_SUITE_P(
    Zone, CadreDansLaZone,
    ::testing::Values(
        CasCadre{"inside", QRect(100, 100, 800, 600), QRect(100, 100, 800, 600)},
        // The whole area as the inside, the title bar and frame around it.
        CasCadre{"the_area_plus_its_frame", QRect(-1, 40, 1922, 1066), QRect(0, 40, 1920, 1040)},
        CasCadre{"under_the_task_bar", QRect(0, 0, 800, 600), QRect(0, 40, 800, 600)},
        CasCadre{"off_the_bottom_right", QRect(1500, 900, 800, 600), QRect(1120, 480, 800, 600)},
        CasCadre{"too_tall", QRect(200, 100, 800, 1300), QRect(200, 40, 800, 1040)}),
    [](const auto& info) { return std::string(info.param.nom); });

// Where a window of 300 x 200 opens over a host of 1000 x 800 at (100, 100), centred at (450, 400).
struct CasPlacement {
    const char* nom;
    QList<QRect> obstacles;
    QPoint attendu;
};

void PrintTo(const CasPlacement& c, std::ostream* os) {
    *os << c.nom;
}

class PlaceLibreTest : public ::testing::TestWithParam<CasPlacement> {};

TEST_P(PlaceLibreTest, NearestToTheHostsCentreCoveringNothing) {
    const QRect zone(0, 0, 1600, 1000);
    const QPoint coin = PlaceLibre(QSize(300, 200), QRect(100, 100, 1000, 800), GetParam().obstacles, zone);
    EXPECT_EQ(Texte(coin), Texte(GetParam().attendu));
}

// A window too large to keep clear of everything keeps clear of the menu bar first.
TEST(PlaceLibreBarre, TheMenuBarIsKeptClearBeforeTheOtherWindows) {
    const QRect zone(0, 0, 1024, 768), hote(0, 0, 1024, 768), barre(1, 20, 267, 29);
    const QList<QRect> fenetres{QRect(450, 280, 120, 140), QRect(400, 400, 220, 70)};
    const QPoint coin = PlaceLibre(QSize(902, 675), hote, fenetres, zone, barre);
    EXPECT_FALSE(QRect(coin, QSize(902, 675)).intersects(barre)) << Texte(coin);
    EXPECT_TRUE(zone.contains(QRect(coin, QSize(902, 675)))) << Texte(coin);
    // Room for a small one beside the bar: neither covered.
    const QPoint petit = PlaceLibre(QSize(200, 100), QRect(0, 0, 600, 100), {}, zone, barre);
    EXPECT_FALSE(QRect(petit, QSize(200, 100)).intersects(barre)) << Texte(petit);
}

// A window too large to keep clear of a window already open keeps clear of that window's buttons before
// it covers the least of the window: the settings window moved up to the screen's top, its buttons at its
// foot, where the least of it would be covered.
TEST(PlaceLibreBoutons, TheOtherWindowsButtonsAreKeptClearBeforeTheWindows) {
    const QRect zone(0, 0, 1024, 768), hote(0, 0, 1024, 745), barre(1, 20, 267, 20);
    const QList<QRect> reglages{QRect(60, 0, 902, 675)};
    const QList<QRect> boutons{QRect(784, 637, 80, 22), QRect(870, 637, 80, 22)};
    const QSize taille(704, 381);
    const QPoint sansBoutons = PlaceLibre(taille, hote, reglages, zone, barre);
    EXPECT_TRUE(QRect(sansBoutons, taille).intersects(boutons.first())) << "the least of the window covered";
    const QPoint coin = PlaceLibre(taille, hote, reglages, zone, barre, boutons);
    const QRect cadre(coin, taille);
    for (const QRect& b : boutons)
        EXPECT_FALSE(cadre.intersects(b)) << Texte(coin);
    EXPECT_FALSE(cadre.intersects(barre)) << Texte(coin);
    EXPECT_TRUE(zone.contains(cadre)) << Texte(coin);
    // Room beside the window: its buttons are no reason to cover it.
    const QPoint petit = PlaceLibre(QSize(50, 100), hote, reglages, zone, barre, boutons);
    EXPECT_FALSE(QRect(petit, QSize(50, 100)).intersects(reglages.first())) << Texte(petit);
}

INSTANTIATE_TEST_SUITE_P(
    Hote, PlaceLibreTest,
    ::testing::Values(CasPlacement{"nothing_open", {}, QPoint(450, 400)},
                      CasPlacement{"a_menu_bar_elsewhere", {QRect(100, 100, 260, 30)}, QPoint(450, 400)},
                      // A window already at the centre: just below it, the nearest place with room.
                      CasPlacement{"one_window_at_the_centre", {QRect(450, 400, 300, 200)}, QPoint(450, 600)},
                      CasPlacement{"a_small_one_at_the_centre", {QRect(560, 460, 80, 80)}, QPoint(450, 540)},
                      // Windows at the centre, above and below it: beside them.
                      CasPlacement{
                          "above_and_below",
                          {QRect(450, 400, 300, 200), QRect(450, 200, 300, 200), QRect(450, 600, 300, 200)},
                          QPoint(750, 400)},
                      // Nowhere free: the place that covers the least.
                      CasPlacement{"everything_covered", {QRect(0, 0, 1600, 1000)}, QPoint(450, 400)}),
    [](const auto& info) { return std::string(info.param.nom); });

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

// Windows opened one after the other without a stored place lie side by side, none over the menu bar.
TEST_F(PlacementTest, WindowsOpenedInTurnCoverNeitherEachOtherNorTheMenuBar) {
    principale.setGeometry(Ecran().left(), Ecran().top(), Ecran().width() - 20, Ecran().height() - 20);
    QWidget barre(&principale);
    barre.setGeometry(0, 0, 300, 30);
    barre.show();
    DefinitBarreMenus(&barre);
    std::vector<std::unique_ptr<QWidget>> fenetres;
    for (int i = 0; i < 3; ++i) {
        auto f = Fenetre();
        f->setObjectName(QStringLiteral("Frm_Test%1").arg(i));
        PlaceFenetre(f.get());
        f->show();
        const QRect cadre = f->frameGeometry();
        EXPECT_FALSE(cadre.intersects(QRect(barre.mapToGlobal(QPoint(0, 0)), barre.size()))) << i;
        for (const auto& autre : fenetres)
            EXPECT_FALSE(cadre.intersects(autre->frameGeometry())) << i << Texte(cadre);
        fenetres.push_back(std::move(f));
    }
    AttendCentre(*fenetres.front(), Centre(principale));
    DefinitBarreMenus(nullptr);
}

// A window larger than its screen, as a size stored on a larger screen, is made to fit at once.
TEST_F(PlacementTest, AWindowKeptInsideItsScreenFitsItAtOnce) {
    auto f = Fenetre();
    f->setGeometry(Ecran().left() + 50, Ecran().top() + 50, Ecran().width() + 300, Ecran().height() + 200);
    GardeDansEcran(f.get());
    EXPECT_TRUE(Ecran().contains(f->frameGeometry())) << Texte(f->frameGeometry());
    EXPECT_EQ(f->frameGeometry().size(), Ecran().size());
    // Shown, then moved by the operator partly off the screen: left where the operator put it.
    f->show();
    f->move(Ecran().left() + 200, Ecran().top() + 10);
    EXPECT_EQ(f->pos(), QPoint(Ecran().left() + 200, Ecran().top() + 10));
}

// A stored place and size from a larger screen: the window opens wholly on this one, sized down to it,
// and keeps its own size to store, for the larger screen; once the operator sizes it, that size is kept.
TEST_F(PlacementTest, AStoredPlaceFromALargerScreenOpensWhollyOnThisOneAndKeepsItsSizeToStore) {
    auto f = Fenetre();
    const QSize voulue(Ecran().width() + 300, Ecran().height() / 2);
    f->resize(voulue);
    f->move(Ecran().left() + 40, Ecran().top() + 40);
    PositionFeuilleSauvegarde(f.get());
    auto g = Fenetre();
    g->resize(voulue);
    PlaceFenetre(g.get());
    g->show();
    EXPECT_TRUE(Ecran().contains(g->frameGeometry())) << Texte(g->frameGeometry());
    EXPECT_LE(g->frameGeometry().width(), Ecran().width());
    EXPECT_EQ(TailleAEnregistrer(g.get()), voulue) << "the size it was given, for a larger screen";
    // Sized by the operator: that size is the one to store.
    g->resize(Ecran().width() / 2, Ecran().height() / 3);
    EXPECT_EQ(TailleAEnregistrer(g.get()), QSize(Ecran().width() / 2, Ecran().height() / 3));
}

// A window loaded hidden and never shown (the pitch window, the settings window) keeps no place at its
// unload: at the next run it is still placed at its first show, not at the top left it was loaded at.
TEST_F(PlacementTest, AWindowNeverShownKeepsNoPlace) {
    auto f = Fenetre();
    PlaceFenetre(f.get());
    EXPECT_TRUE(EnAttenteDePlace(f.get()));
    PositionFeuilleSauvegarde(f.get());
    EXPECT_FALSE(PositionFeuilleStockee(f.get()));
    // Shown once, its place is kept.
    f->show();
    EXPECT_FALSE(EnAttenteDePlace(f.get()));
    const QPoint place = f->pos();
    PositionFeuilleSauvegarde(f.get());
    EXPECT_TRUE(PositionFeuilleStockee(f.get()));
    auto g = Fenetre();
    PlaceFenetre(g.get());
    g->show();
    EXPECT_EQ(g->pos(), place);
}

TEST_F(PlacementTest, AShownWindowIsCentredAtOnce) {
    auto f = Fenetre();
    f->show();
    CentreSurFenetrePrincipale(f.get());
    AttendCentre(*f, Centre(principale));
}

TEST_F(PlacementTest, WithoutAMainWindowTheWindowOpensInTheScreensMiddle) {
    DefinitFenetrePrincipale(nullptr);
    // No other window open either, which the window would keep clear of.
    principale.hide();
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
