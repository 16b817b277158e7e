// The behaviour option "Afficher le menu sous forme de menu flottant": the program loaded on the demo
// station shows the menu window "Menu Rotalier" floating, owned by the main window, in place of the
// left column's top bar; its menus are the top bar's, prepared and carried out as they are.

#include "accessories/frm_menu.h"
#include "carts/services_cartouches.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/entretien_timer.h"
#include "main_window/menus_barre.h"
#include "main_window/programme.h"
#include "main_window/station_chargement.h"
#include "settings/setup.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"
#include "wall/mur.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace {

constexpr int kOptionMenuFlottant = 10;

class MenuFlottantTest : public ChargementStationTest {
protected:
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
    }
    void TearDown() override {
        FrmMenu::Decharge();
        ChargementStationTest::TearDown();
    }
    bool BarreHautVisible() const {
        const auto* barre = fenetre->findChild<QLabel*>(QStringLiteral("PictureMenuHaut"));
        return barre && barre->isVisibleTo(fenetre.get());
    }
    static QStringList Titres(const QMenuBar* barre) {
        QStringList titres;
        for (const QAction* a : barre->actions())
            titres << a->text();
        return titres;
    }
    static QMenu* MenuDeLaBarre(const QMenuBar* barre, const QString& titre) {
        for (QAction* a : barre->actions())
            if (a->text() == titre) return a->menu();
        return nullptr;
    }
};

TEST_F(MenuFlottantTest, TheOptionSavedShowsTheMenuWindowAtStartInPlaceOfTheTopBar) {
    ASSERT_TRUE(EcritureIni(NomFichierSettings(), QStringLiteral("General_Out"),
                            QStringLiteral("AfficherMenuFlottant"), QStringLiteral("1")));
    ASSERT_TRUE(Charge());
    ASSERT_TRUE(::Setup().ListeComportement.Selectionne(kOptionMenuFlottant));
    FrmMenu* menu = FrmMenu::Chargee();
    ASSERT_NE(menu, nullptr) << "the station has a menu";
    // Shown once the main window is, so that the window manager stacks it above.
    EXPECT_FALSE(menu->isVisible()) << "before the main window";
    fenetre->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Menu Rotalier"));
    EXPECT_EQ(menu->parentWidget(), fenetre.get()) << "owned by the main window";
    EXPECT_TRUE(menu->isWindow());
    EXPECT_FALSE(menu->isModal());
    EXPECT_EQ(menu->windowType(), Qt::Tool);
    EXPECT_FALSE(menu->windowFlags().testFlag(Qt::WindowCloseButtonHint)) << "no control box";
    EXPECT_EQ(menu->minimumSize(), menu->maximumSize()) << "a fixed window";
    EXPECT_EQ(Titres(menu->BarreMenus()), (QStringList{"Menu", "Dossiers", "Outils", "?"}));
    EXPECT_FALSE(BarreHautVisible());
    EXPECT_FALSE(ColonneGauche().PictureMenuHaut.Visible);
}

TEST_F(MenuFlottantTest, TheOptionSwitchedAtRunTimeLoadsAndUnloadsTheWindow) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    EXPECT_EQ(FrmMenu::Chargee(), nullptr);
    EXPECT_TRUE(BarreHautVisible());

    ::Setup().ListeComportement.DefinitSelectionne(kOptionMenuFlottant, true);
    Mur::MenuFlottant();
    FrmMenu* menu = FrmMenu::Chargee();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(BarreHautVisible());
    // Every later layout keeps the same window where the operator left it.
    menu->move(140, 90);
    Mur::MenuFlottant();
    EXPECT_EQ(FrmMenu::Chargee(), menu);
    EXPECT_EQ(menu->pos(), QPoint(140, 90));

    ::Setup().ListeComportement.DefinitSelectionne(kOptionMenuFlottant, false);
    Mur::MenuFlottant();
    EXPECT_EQ(FrmMenu::Chargee(), nullptr) << "unloaded";
    EXPECT_TRUE(BarreHautVisible());
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    EXPECT_EQ(LectureIni(positions, "FrmPos", "FrmMenu_Left", "?"), QString::number(140 * 15))
        << "its place kept for the next time";
}

// Ticked in the settings, the option shows the menu at the main timer's next tick, in place of the top
// bar that the same tick hides; unticked, the bar comes back and the menu goes as soon.
TEST_F(MenuFlottantTest, TheMainTimerFollowsTheOptionAtItsNextTick) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    ::Setup().ListeComportement.DefinitSelectionne(kOptionMenuFlottant, true);
    TimerMain_Timer();
    ASSERT_NE(FrmMenu::Chargee(), nullptr);
    EXPECT_TRUE(FrmMenu::Chargee()->isVisible());
    EXPECT_FALSE(BarreHautVisible());
    const FrmMenu* menu = FrmMenu::Chargee();
    TimerMain_Timer();
    EXPECT_EQ(FrmMenu::Chargee(), menu) << "the next ticks leave it as it is";

    ::Setup().ListeComportement.DefinitSelectionne(kOptionMenuFlottant, false);
    TimerMain_Timer();
    EXPECT_EQ(FrmMenu::Chargee(), nullptr);
    EXPECT_TRUE(BarreHautVisible());
}

TEST_F(MenuFlottantTest, ItsMenusArePreparedAndCarriedOutAsTheTopBarPopUps) {
    ASSERT_TRUE(Charge());
    ::Setup().ListeComportement.DefinitSelectionne(kOptionMenuFlottant, true);
    Mur::MenuFlottant();
    FrmMenu* fenetreMenu = FrmMenu::Chargee();
    ASSERT_NE(fenetreMenu, nullptr);
    QMenu* menu = MenuDeLaBarre(fenetreMenu->BarreMenus(), QStringLiteral("Menu"));
    ASSERT_NE(menu, nullptr);
    QStringList entrees;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator()) entrees << a->text();
    EXPECT_EQ(entrees.value(0), QStringLiteral("Pitch..."));
    EXPECT_EQ(entrees.value(entrees.size() - 1), QStringLiteral("Quitter"));
    EXPECT_EQ(entrees.size(), 17);

    // The check marks are set as the menu opens, from the state of the moment.
    NiveauxVisibles = true;
    emit menu->aboutToShow();
    QAction* niveaux = FrmMain::Menus().Entree(QStringLiteral("Mnu01_Niveaux"));
    ASSERT_NE(niveaux, nullptr);
    EXPECT_TRUE(menu->actions().contains(niveaux)) << "the pop-up's own entry";
    EXPECT_TRUE(niveaux->isChecked());
    NiveauxVisibles = false;
    emit menu->aboutToShow();
    EXPECT_FALSE(niveaux->isChecked());

    // An entry chosen in the floating menu runs its command.
    niveaux->trigger();
    EXPECT_TRUE(NiveauxVisibles);
    EXPECT_EQ(LectureIni(NomFichierSettings(), "General_Out", "AfficherNiveaux", "?"),
              QStringLiteral("True"));

    // "Dossiers" shows the import folders as its pop-up does.
    QMenu* dossiers = MenuDeLaBarre(fenetreMenu->BarreMenus(), QStringLiteral("Dossiers"));
    ASSERT_NE(dossiers, nullptr);
    emit dossiers->aboutToShow();
    int visibles = 0;
    for (const QAction* a : dossiers->actions())
        visibles += a->isVisible();
    int attendus = 0;
    for (const QString& d : DossiersImport)
        attendus += !d.trimmed().isEmpty();
    EXPECT_EQ(visibles, attendus);
}

} // namespace
