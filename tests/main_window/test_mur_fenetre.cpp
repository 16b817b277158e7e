// The wall in the main window: hosted in its place, laid out from the window's size at load and on
// every resize, the left column's widgets at the column's places.

#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "foundation/vb.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/demarrage.h"
#include "main_window/donnees_station.h"
#include "main_window/station_chargement.h"
#include "settings/tables_setup.h"
#include "support/impression_qt.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"
#include "wall/tuile_cartouche.h"
#include "wall/vue_mur.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTreeWidget>

namespace {

QRect Pixels(const ControleTuile& c) {
    return {TwipsVersPixels(c.Left), TwipsVersPixels(c.Top), TwipsVersPixels(c.Width),
            TwipsVersPixels(c.Height)};
}

TEST_F(ChargementStationTest, TheWallIsHostedAndLaidOutFromTheWindowAtLoadAndOnResize) {
    ASSERT_TRUE(Charge());
    auto* vue = fenetre->PlaceMur()->findChild<VueMur*>();
    ASSERT_NE(vue, nullptr);
    EXPECT_GT(LargeurCartouche, 0) << "laid out during the load, before the bank";

    fenetre->resize(1200, 800);
    fenetre->show();
    QApplication::processEvents();
    const FenetrePrincipaleMur& f = FenetreMur();
    EXPECT_EQ(f.Width, 1200 * 15 + 120);
    EXPECT_EQ(f.Height, float(800 * 15 + MargeTitreFenetre));
    EXPECT_EQ(f.MargeCadreFenetre, MargeTitreFenetre);
    EXPECT_EQ(f.LargeurMenu, PvLLargeurMenu);
    EXPECT_FALSE(f.Minimisee);
    ASSERT_GT(NbTranches, 0);
    EXPECT_EQ(LargeurCartouche,
              ArrondiEntier((ArrondiEntier(f.Width - (30 + PvLLargeurMenu) - 120)) / double(NbTranches)));
    const TuileCartouche& premiere = Tuile(0);
    EXPECT_TRUE(premiere.PictureCartouche.Visible);
    EXPECT_EQ(premiere.PictureCartouche.Left, float(PvLLargeurMenu + 30));
    EXPECT_EQ(vue->geometry(), fenetre->PlaceMur()->rect());
    EXPECT_EQ(fenetre->PlaceMur()->x(), TwipsVersPixels(PvLLargeurMenu + 30));

    // A narrower window: narrower tiles, and the left column's widgets follow the column's places.
    const int32_t avant = LargeurCartouche;
    fenetre->resize(900, 700);
    QApplication::processEvents();
    EXPECT_LT(LargeurCartouche, avant);
    const ColonneGaucheMur& g = ColonneGauche();
    EXPECT_EQ(fenetre->WidgetComboBanque->geometry(), Pixels(g.ComboBanque));
    EXPECT_EQ(fenetre->WidgetComboNature->geometry(), Pixels(g.ComboNature));
    EXPECT_EQ(fenetre->ListViewNature->geometry(), Pixels(g.ListViewNature));
    EXPECT_EQ(fenetre->ListViewMorceaux[0]->geometry(), Pixels(g.ListViewMorceaux[0]));
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->PictureMenuHaut->geometry(), Pixels(g.PictureMenuHaut));
    EXPECT_EQ(c->LabelHorloge->geometry(), Pixels(g.LabelHorloge));
    EXPECT_EQ(c->LabelHorloge->parentWidget(), c->PictureMenuHaut);
    EXPECT_EQ(fenetre->PictureOngletData[0]->parentWidget(), c->PictureMenu);
    EXPECT_EQ(c->TextRechercheDansLaBase->geometry(), Pixels(g.TextRechercheDansLaBase));
    EXPECT_FALSE(c->PictureMenuHaut->pixmap().isNull()) << "the bar's gradient";
}

TEST_F(ChargementStationTest, TheIncidentTabLaysTheIncidentListUnderTheWall) {
    ASSERT_TRUE(Charge());
    fenetre->resize(1200, 800);
    fenetre->show();
    QApplication::processEvents();
    ControlesColonneGauche* c = ControlesColonne();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->ListeIncidents->isVisible());
    const int32_t hauteur = HauteurCartouche;

    fenetre->TagOngletData[2] = QStringLiteral("ON");
    fenetre->Form_Resize();
    EXPECT_TRUE(c->ListeIncidents->isVisible());
    EXPECT_EQ(c->ListeIncidents->geometry(), Pixels(FenetreMur().ListeIncidents));
    EXPECT_EQ(c->ListeIncidents->x(), TwipsVersPixels(PvLLargeurMenu + 30));
    EXPECT_LT(HauteurCartouche, hauteur) << "the band takes its height from the wall";
}

} // namespace
