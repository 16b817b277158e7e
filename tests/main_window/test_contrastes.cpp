// Texts and glyphs the operator must read at a glance, as the program draws them on the demo station: a
// contrast of 4.5 : 1 at least against what lies behind them, measured on the drawn widgets. The
// duration search's rows (each nature in its fixed colour), the recorder panel's record, pause and stop
// glyphs at rest, and the cue editor's "Loop" and "Hook" check boxes (in their markers' colours).

#include "carts/voisins_cartouches.h"
#include "editors/editeur_cue.h"
#include "editors/frm_start.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "main_window/onglets_donnees.h"
#include "main_window/station_chargement.h"
#include "recorder/widgets_enregistreur.h"
#include "song_lists/frm_recherche_duree.h"
#include "song_lists/nature_morceau.h"
#include "support/contraste.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeView>
#include <QTreeWidget>
#include <set>

namespace {

constexpr double Lisible = 4.5;

std::string Texte(const Lecture& l) {
    return QStringLiteral("%1 on %2: %3 : 1")
        .arg(l.trait.name(), l.fond.name())
        .arg(l.contraste, 0, 'f', 2)
        .toStdString();
}

class ContrastesTest : public ChargementStationTest {
protected:
    ContrastesTest() {
        optionsDemo = {QStringLiteral("--morceaux"), QStringLiteral("2"), QStringLiteral("--secondes"),
                       QStringLiteral("2")};
    }
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
    }
};

// The duration search opened by its data-menu button, every category ticked and a range that holds
// every song: each row, of each nature, reads on the list.
TEST_F(ContrastesTest, TheDurationSearchsRowsReadOnTheirList) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    FrmMain::ImageBtnMenuDonnees_Click(1);
    FrmRechercheDuree* recherche = RecherchesDuree::Fenetre();
    ASSERT_NE(recherche, nullptr);
    ASSERT_TRUE(recherche->isVisible());
    QTreeWidget* arbre = recherche->TreeViewRechercheParDuree;
    for (int n = 0; n < arbre->topLevelItemCount(); ++n)
        for (int k = 0; k < arbre->topLevelItem(n)->childCount(); ++k)
            arbre->topLevelItem(n)->child(k)->setCheckState(0, Qt::Checked);
    recherche->TexteDuree[0]->setText(QStringLiteral("0"));
    recherche->TexteDuree[1]->setText(QStringLiteral("9999"));
    recherche->CommandChercherDuree->click();
    QApplication::processEvents();
    QTreeView* vue = recherche->VueMorceaux;
    const QAbstractItemModel* modele = vue->model();
    ASSERT_GT(modele->rowCount(), 0);
    std::set<NatureMorceau> natures;
    for (int ligne = 0; ligne < modele->rowCount(); ++ligne) {
        const QModelIndex titre = modele->index(ligne, FrmRechercheDuree::Titre);
        vue->scrollTo(titre);
        const QRect zone = vue->visualRect(titre);
        ASSERT_FALSE(zone.isEmpty());
        const QString code = modele->index(ligne, FrmRechercheDuree::Id).data().toString();
        natures.insert(NatureDuCode(code));
        const Lecture l = LectureDe(*vue->viewport(), zone);
        EXPECT_GE(l.contraste, Lisible) << code.toStdString() << " " << Texte(l);
    }
    EXPECT_EQ(natures.size(), 5u) << "rows of the five natures";
}

// A station recording from the card's input: the panel's record, pause and stop glyphs at rest read on
// what is behind them.
TEST_F(ContrastesTest, TheRecorderPanelsGlyphsReadAtRest) {
    ASSERT_TRUE(EnregistreurSurCarte());
    ASSERT_TRUE(Charge());
    fenetre->show();
    QApplication::processEvents();
    WidgetsEnregistreur* panneau = WidgetsPanneauEnregistreur();
    ASSERT_NE(panneau, nullptr);
    ASSERT_TRUE(panneau->ShapeRecorder->isVisible());
    for (const size_t k : {0u, 2u, 4u}) {
        QLabel* glyphe = panneau->ImagesRecorder[k];
        ASSERT_TRUE(glyphe->isVisible()) << glyphe->objectName().toStdString();
        const Lecture l = LectureDe(*glyphe);
        EXPECT_GE(l.contraste, Lisible) << glyphe->objectName().toStdString() << " " << Texte(l);
    }
}

// The cue editor opened on A1 by the wall's "Edit": its "Loop" and "Hook" captions read on their ground.
TEST_F(ContrastesTest, TheCueEditorsLoopAndHookCaptionsRead) {
    ASSERT_TRUE(Charge());
    fenetre->show();
    Voisin<MurCartouches>().GestionBtn(0, 1);
    FrmStart* editeur = FenetreEditeur();
    ASSERT_NE(editeur, nullptr);
    QApplication::processEvents();
    for (QCheckBox* caseACocher : {editeur->CheckLoop(), editeur->CheckHook()}) {
        ASSERT_TRUE(caseACocher->isVisible());
        // The caption, without the box.
        QStyleOptionButton option;
        option.initFrom(caseACocher);
        option.text = caseACocher->text();
        const QRect legende =
            caseACocher->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, caseACocher);
        const Lecture l = LectureDe(*caseACocher, legende);
        EXPECT_GE(l.contraste, Lisible) << caseACocher->text().toStdString() << " " << Texte(l);
    }
}

} // namespace
