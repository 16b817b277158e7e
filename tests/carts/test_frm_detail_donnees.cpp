// The detail window off screen: its tabs and grids, the close box that only hides it, the keys handed
// to the main window's dispatcher, and its position kept at program end.

#include "carts/frm_detail_donnees.h"
#include "carts/grilles_detail.h"
#include "carts/tableur_cartouches.h"
#include "carts/tableur_gpio.h"
#include "foundation/erreurs.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/grille.h"
#include "support/racine_temporaire.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

namespace {

// Drives the detail window without a user and checks its layout, live grid contents, closing,
// keyboard handling and saved position. The fixture prepares the cart and GPIO tables, then takes
// the one window from DetailDonnees(), and the tests reach its grids through VueGrille. Key events
// are sent synchronously, press then release, so results can be checked as soon as the helper
// returns. Hiding the window keeps its state and tables; unloading it saves its position for the
// next load.
void Touche(QWidget* cible, int touche, Qt::KeyboardModifiers modificateurs = Qt::NoModifier) {
    QKeyEvent appui(QEvent::KeyPress, touche, modificateurs);
    QApplication::sendEvent(cible, &appui);
    QKeyEvent relache(QEvent::KeyRelease, touche, modificateurs);
    QApplication::sendEvent(cible, &relache);
}

class FrmDetailDonneesTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        InitGeneralTableurCartouches();
        InitGeneralTableurGPIO();
        // Borrowed from DetailDonnees(), not owned by the fixture. The unload test asks for the
        // window again instead of using this pointer afterwards.
        fenetre = &DetailDonnees();
    }
    FrmDetailDonnees* fenetre = nullptr;
};

TEST_F(FrmDetailDonneesTest, LoadsHiddenWithItsCaptionSizeAndTabs) {
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(fenetre->windowTitle(), "Détail");
    EXPECT_EQ(fenetre->size(), QSize(1030, 590));
    ASSERT_EQ(fenetre->SSTab1()->count(), 3);
    EXPECT_EQ(fenetre->SSTab1()->tabText(0), "Cartouches");
    EXPECT_EQ(fenetre->SSTab1()->tabText(1), "Périphériques");
    EXPECT_EQ(fenetre->SSTab1()->tabText(2), "Conducteur");
    EXPECT_EQ(fenetre->SSTab1()->currentIndex(), 0);
    // Grids 0 and 2 are themselves the tab pages, whereas grids 1, 3 and 4 share one container on
    // the middle tab.
    EXPECT_EQ(fenetre->SSTab1()->widget(0), fenetre->VueGrille(0));
    EXPECT_EQ(fenetre->SSTab1()->widget(2), fenetre->VueGrille(2));
    for (int i : {1, 3, 4})
        EXPECT_EQ(fenetre->VueGrille(i)->parentWidget(), fenetre->SSTab1()->widget(1)) << i;
}

TEST_F(FrmDetailDonneesTest, TheCartGridShowsTheLiveTableWithItsColours) {
    QAbstractItemModel* m = fenetre->VueGrille(0)->model();
    EXPECT_EQ(m->rowCount(), 33);
    EXPECT_EQ(m->columnCount(), 78);
    EXPECT_EQ(m->index(0, 15).data().toString(), "Atiste");
    // The cell is written after the model was obtained, so the view must read the table live.
    // Index 2 lands on row 3 because row 0 holds the headers.
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(2), ColCart::Morceau, "JIN00012");
    EXPECT_EQ(m->index(3, 14).data().toString(), "JIN00012");
    EXPECT_EQ(m->index(1, 7).data(Qt::BackgroundRole).value<QColor>(), QColor(220, 141, 141));
    EXPECT_EQ(m->index(1, 40).data(Qt::BackgroundRole).value<QColor>(), QColor(113, 160, 199));
    EXPECT_EQ(fenetre->VueGrille(0)->columnWidth(37), 400);
}

// Every header of the grids ("Co.", "Code", "Nature", "Pipe" ...) reads whole in the face that draws it:
// a column the design made narrower is widened to it, one of no width stays hidden.
TEST_F(FrmDetailDonneesTest, EveryHeaderReadsWhole) {
    int entetes = 0;
    for (int g = 0; g < NombreGrillesDetail; ++g) {
        const QTableView* vue = fenetre->VueGrille(g);
        const Grille& grille = GrilleDetail(g);
        // The room a cell leaves its text: the style's margins on each side and the grid line.
        const int marge = 2 * (vue->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vue) + 1) + 1;
        for (int c = 0; c < grille.Cols(); ++c) {
            // Zero width is how a column is hidden, so it must be excluded from the widening.
            if (grille.ColWidth(c) == 0) {
                EXPECT_EQ(vue->columnWidth(c), 0) << g << " " << c;
                continue;
            }
            for (int l = 0; l < grille.FixedRows(); ++l) {
                const QString texte = vue->model()->index(l, c).data().toString();
                if (texte.isEmpty()) continue;
                ++entetes;
                // elidedText returns its input unchanged only when the text fits the given width,
                // so equality means that nothing is cut.
                EXPECT_EQ(vue->fontMetrics().elidedText(texte, Qt::ElideRight, vue->columnWidth(c) - marge),
                          texte)
                    << "grid " << g << " column " << c << ": " << texte.toStdString() << " in "
                    << vue->columnWidth(c) << " px";
            }
        }
    }
    // The cart grid has 78 columns, so passing this count needs headers from other grids too and
    // guards against a loop that checked almost nothing.
    EXPECT_GT(entetes, 78);
}

TEST_F(FrmDetailDonneesTest, CloseBoxHidesAndTheTablesSurvive) {
    fenetre->show();
    fenetre->SSTab1()->setCurrentIndex(2);
    // close() returns false because the window refuses the close event, yet it must still end up
    // hidden.
    EXPECT_TRUE(fenetre->close() == false);
    EXPECT_FALSE(fenetre->isVisible());
    // Written while the window is hidden, to check that the grid shows the change once Bascule
    // brings it back.
    Tableur().DefinitTextMatrix(1, ColCart::Titre, "Toujours là");
    fenetre->Bascule();
    EXPECT_TRUE(fenetre->isVisible());
    EXPECT_EQ(fenetre->SSTab1()->currentIndex(), 2) << "tab 0 only at the first load";
    EXPECT_EQ(fenetre->VueGrille(0)->model()->index(1, ColCart::Titre).data().toString(), "Toujours là");
    fenetre->Bascule();
    EXPECT_FALSE(fenetre->isVisible());
    EXPECT_EQ(&DetailDonnees(), fenetre);
}

// The dispatcher's return value decides who gets the key: true keeps it from the grid, so the row
// stays at 5, and false lets Down move it to 6.
TEST_F(FrmDetailDonneesTest, AKeyTheDispatcherUsesDoesNotMoveTheGrid) {
    QList<std::pair<int, int>> recues;
    bool utilise = true;
    GestionClavier = [&](int touche, int shift, bool reseau) {
        EXPECT_FALSE(reseau);
        recues << std::pair{touche, shift};
        return utilise;
    };
    fenetre->show();
    QTableView* vue = fenetre->VueGrille(0);
    vue->setFocus();
    vue->setCurrentIndex(vue->model()->index(5, 3));
    Touche(vue, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(vue->currentIndex().row(), 5);
    utilise = false;
    Touche(vue, Qt::Key_Down);
    EXPECT_EQ(vue->currentIndex().row(), 6);
    Touche(vue, Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier);
    // Keys arrive as Windows virtual-key codes, 0x28 for Down and 0x74 for F5. The mask adds 1 for
    // Shift, 2 for Ctrl and 4 for Alt, so Shift with Alt gives 5. Three entries for three presses
    // show that releases are not dispatched.
    EXPECT_EQ(recues, (QList<std::pair<int, int>>{{0x28, 2}, {0x28, 0}, {0x74, 5}}));
}

TEST_F(FrmDetailDonneesTest, KeyUpSetsTheModifierFlags) {
    fenetre->show();
    // No press comes first, so the flags must be taken from the modifiers carried by the release
    // itself.
    QKeyEvent relache(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::sendEvent(fenetre->VueGrille(0), &relache);
    EXPECT_TRUE(ToucheCtrl);
    EXPECT_TRUE(ToucheShift);
    EXPECT_FALSE(ToucheAlt);
}

TEST_F(FrmDetailDonneesTest, UnloadAtProgramEndSavesThePosition) {
    fenetre->move(30, 20);
    DechargeDetailDonnees();
    const QString positions = NomFichierSettings(QStringLiteral("_Positions"));
    // Positions are stored at 15 units per pixel: 30 × 15 = 450 and 20 × 15 = 300. Loading must
    // divide by the same factor to return to (30, 20).
    EXPECT_EQ(LectureIni(positions, "FrmPos", "FrmDetailDonnees_Left", ""), "450");
    EXPECT_EQ(LectureIni(positions, "FrmPos", "FrmDetailDonnees_Top", ""), "300");
    EXPECT_EQ(DetailDonnees().pos(), QPoint(30, 20)) << "the next load comes back to it";
}

// Grid 0 must be the cart table itself and not a copy, hence the address comparison. Valid indices
// run from 0 to 4, and both neighbours of that range throw ErreurVB.
TEST(GrillesDetail, OnlyFiveGridsExist) {
    EXPECT_EQ(&GrilleDetail(0), static_cast<Grille*>(&Tableur()));
    EXPECT_THROW(GrilleDetail(5), ErreurVB);
    EXPECT_THROW(GrilleDetail(-1), ErreurVB);
}

} // namespace
