// A key held for three seconds on the demo station, as an X11 server sends it to a busy program: pairs
// of a release and a press carrying the same server time, most of them without Qt's repeat flag, each
// event posted to the window the window system would give it and handled before the next one comes.
// With the start box open, a held Enter starts one cart, whether the main window or the box has the
// keyboard.

#include "accessories/frm_start_box.h"
#include "carts/tableur_cartouches.h"
#include "foundation/colonnes_cartouches.h"
#include "main_window/menus_barre.h"
#include "main_window/station_chargement.h"
#include "settings/setup.h"
#include "support/touche_tenue_x11.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QWindow>

namespace {

class ToucheTenueStation : public ChargementStationTest {
protected:
    ToucheTenueStation() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("1")};
    }
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
    }
    void TearDown() override {
        FrmStartBox::Decharge();
        CocheStartBox = false;
        ChargementStationTest::TearDown();
    }
    // The program started and shown, the carts started at once by a click on their play image (the
    // "start without arming" behaviour), and the start box opened from its menu entry.
    QComboBox* DemarreAvecLaBoiteDeDemarrage() {
        if (!Charge()) return nullptr;
        ::Setup().CheckComportement[0].DefinitValeur(1);
        fenetre->resize(1280, 800);
        fenetre->show();
        QApplication::processEvents();
        QAction* entree = FrmMain::Menus().Entree(QStringLiteral("Mnu01_StartBox"));
        if (!entree) return nullptr;
        entree->trigger();
        QApplication::processEvents();
        return FrmStartBox::Chargee() ? FrmStartBox::Chargee()->ComboCartouche() : nullptr;
    }
    // Enter held on that window, each event posted to it and handled before the next: the repeat pairs.
    static int TientEntree(QWidget& fenetreCible) {
        QWindow* cible = fenetreCible.windowHandle();
        EXPECT_NE(cible, nullptr);
        return TientCommeX11({.cle = Qt::Key_Return, .texte = QStringLiteral("\r")},
                             [&](std::unique_ptr<QKeyEvent> e) {
                                 QCoreApplication::postEvent(cible, e.release());
                                 QApplication::processEvents();
                             });
    }
    // The carts on air or played since the start.
    static QStringList CartouchesALAntenne() {
        QStringList carts;
        for (int c = 0; c < TableurCartouches::NombreCartouches; ++c) {
            const auto etat = Tableur().Nombre(TableurCartouches::Ligne(c), ColCart::Etat);
            if (etat == 3 || etat == 4) carts << QString::number(c);
        }
        return carts;
    }
};

TEST_F(ToucheTenueStation, EnterHeldInTheMainWindowStartsOneCart) {
    QComboBox* liste = DemarreAvecLaBoiteDeDemarrage();
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(Tableur().Nombre(TableurCartouches::Ligne(0), ColCart::Etat), 1) << "the bank's first cart";
    fenetre->activateWindow();
    EXPECT_GT(TientEntree(*fenetre), 50);
    EXPECT_EQ(CartouchesALAntenne(), QStringList{"0"});
    EXPECT_EQ(liste->currentIndex(), 1) << "the box's pick moved on once";
    // Released, Enter starts the next pick.
    TientEntree(*fenetre);
    EXPECT_EQ(CartouchesALAntenne(), (QStringList{"0", "1"}));
}

TEST_F(ToucheTenueStation, EnterHeldInTheStartBoxStartsOneCart) {
    QComboBox* liste = DemarreAvecLaBoiteDeDemarrage();
    ASSERT_NE(liste, nullptr);
    FrmStartBox* boite = FrmStartBox::Chargee();
    boite->activateWindow();
    liste->setFocus();
    ASSERT_EQ(boite->focusWidget(), liste);
    EXPECT_GT(TientEntree(*boite), 50);
    EXPECT_EQ(CartouchesALAntenne(), QStringList{"0"});
    EXPECT_EQ(liste->currentIndex(), 1);
    TientEntree(*boite);
    EXPECT_EQ(CartouchesALAntenne(), (QStringList{"0", "1"}));
    EXPECT_EQ(liste->currentIndex(), 2);
}

} // namespace
