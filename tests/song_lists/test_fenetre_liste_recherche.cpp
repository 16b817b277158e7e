// The search-list window offscreen: its rows' buttons with their tips and the hand, its height by the
// number of rows, rows removed and added back
// with their content, the value box narrowed for "est entre", the "Fermer" toggle after Ctrl+R through
// the keyboard dispatcher, the close box, and the search lists' menu entry opening its list.

#include "foundation/clavier.h"
#include "foundation/textes.h"
#include "liste_recherche_essai.h"
#include "main_window/colonne_gauche_frm_main.h"
#include "main_window/gestion_clavier.h"
#include "main_window/menus_barre.h"
#include "main_window/onglets_donnees.h"
#include "song_lists/listage_source.h"
#include "wall/colonne_gauche.h"
#include "wall/etat_mur.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class FenetreListe : public ListeRechercheEssai {
protected:
    void TearDown() override {
        ::GestionClavier = nullptr;
        ListeRechercheEssai::TearDown();
    }
    bool BoutonDonneesOuvert() const { return ColonneGauche().ImageBtnMenuDonnees[0].Tag == u"ON"; }
};

TEST_F(FenetreListe, ItsHeightFollowsTheRows) {
    EXPECT_EQ(f->windowTitle(), "Liste de recherche");
    for (int i = 0; i < FrmListeRecherche::NbLignesRegles; ++i) {
        EXPECT_EQ(f->ImageMoins[size_t(i)]->toolTip(), QString::fromUtf8("Enlever une règle"));
        EXPECT_EQ(f->ImagePlus[size_t(i)]->toolTip(), QString::fromUtf8("Ajouter une règle"));
        EXPECT_EQ(f->ImagePlus[size_t(i)]->cursor().shape(), Qt::PointingHandCursor);
    }
    EXPECT_EQ(f->NbRegles, 1);
    EXPECT_EQ(f->HauteurTwips(), 2445);
    f->ImageMoins_Click(0);
    EXPECT_EQ(f->NbRegles, 1) << "one row stays";
    for (int i = 0; i < 12; ++i)
        f->ImagePlus_Click(0);
    EXPECT_EQ(f->NbRegles, 10);
    EXPECT_EQ(f->HauteurTwips(), 6765);
    f->ImageMoins_Click(9);
    EXPECT_EQ(f->HauteurTwips(), 6765 - 480);
    EXPECT_FALSE(f->ImagePlus[9]->isVisibleTo(f));
    EXPECT_FALSE(f->ImageMoins[0]->isVisibleTo(f));

    // With the desktop theme's allowance the window grows by the difference.
    FenetreMur().MargeCadreFenetre = 550;
    f->ImageMoins_Click(0);
    EXPECT_EQ(f->HauteurTwips(), 6765 - 960 + 100);
    FenetreMur().MargeCadreFenetre = 450;
}

// The rules' frame has its caption in bold; its lists, boxes and "et" are not.
TEST_F(FenetreListe, TheRulesFramesCaptionIsBoldAndItsControlsAreNot) {
    EXPECT_TRUE(f->FrameRegles->font().bold());
    int controles = 0;
    for (const QWidget* w : f->FrameRegles->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(w->font().bold())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
        ++controles;
    }
    EXPECT_GE(controles, 7 * FrmListeRecherche::NbLignesRegles);
}

TEST_F(FenetreListe, ARemovedRowComesBackWithItsContent) {
    f->ImagePlus_Click(0);
    f->ImagePlus_Click(0);
    Regle(2, "Année", "est entre", "1980", "1989");
    EXPECT_EQ(f->LargeurValeur(2), 1400);
    f->ImageMoins_Click(1);
    EXPECT_EQ(f->NbRegles, 2);
    f->ImagePlus_Click(0);
    EXPECT_EQ(f->NbRegles, 3);
    EXPECT_EQ(f->ComboCritere[2]->currentText(), "Année");
    EXPECT_EQ(f->ComboOperation[2]->currentText(), "est entre");
    EXPECT_EQ(f->TexteValeur[2]->text(), "1980");
    EXPECT_EQ(f->TexteValeurSup[2]->text(), "1989");

    // Another operation widens the box again; another criterion refills the operations, values kept.
    Regle(2, "Année", "est", "1980", "1989");
    EXPECT_EQ(f->LargeurValeur(2), 3015);
    f->ComboCritere[2]->setCurrentIndex(f->ComboCritere[2]->findText("Artiste"));
    f->ComboCritere_Click(2);
    EXPECT_EQ(f->ComboOperation[2]->count(), 6);
    EXPECT_EQ(f->ComboOperation[2]->currentText(), "contient");
    EXPECT_EQ(f->ComboOperation[2]->property("Tag").toString(), "1");
    EXPECT_EQ(f->TexteValeur[2]->text(), "1980");
}

TEST_F(FenetreListe, TheCodeTables) {
    QStringList criteres, codes;
    for (int i = 0; i < f->ComboCritere[0]->count(); ++i) {
        criteres << f->ComboCritere[0]->itemText(i);
        codes << QString::number(f->ComboCritere[0]->itemData(i).toInt());
    }
    EXPECT_EQ(criteres, (QStringList{"Album", "Année", "Artiste", "Auteur", "BPM", "Catégorie", "Compositeur",
                                     "Durée (en secondes)", "Interprète", "Sonorité", "Titre", "Voix"}));
    EXPECT_EQ(codes.join(','), "0,1,2,3,5,4,6,11,7,8,9,10");
    Regle(0, "BPM", "est", "90");
    QStringList operations;
    for (int i = 0; i < f->ComboOperation[0]->count(); ++i)
        operations << f->ComboOperation[0]->itemText(i) + "=" +
                          QString::number(f->ComboOperation[0]->itemData(i).toInt());
    EXPECT_EQ(operations,
              (QStringList{"est=2", "n'est pas=3", "est supérieur à=6", "est inférieur à=7", "est entre=8"}));
    EXPECT_EQ(f->ComboOperation[0]->property("Tag").toString(), "2");
    EXPECT_FALSE(f->CommandStopper->isEnabled());
    EXPECT_TRUE(f->CheckNature[0]->isChecked());
    EXPECT_FALSE(f->CheckNature[1]->isChecked());
    EXPECT_TRUE(f->CheckNature[4]->isChecked());
}

TEST_F(FenetreListe, CtrlRThenFermerThenFermerAgain) {
    ::GestionClavier = [](int touche, int shift, bool) {
        auto code = static_cast<int16_t>(touche);
        int16_t utilisees = 0;
        FrmMain::GestionClavier(code, static_cast<int16_t>(shift), utilisees, 0);
        return utilisees == -1;
    };
    AjouteTable("LISTE", "00002", "Deux", Cadrer("00100000109000", " ", 940));
    f->DefinitLabelCodeListe("00002");
    ASSERT_EQ(f->TexteNomListe->text(), "Deux");
    ASSERT_FALSE(f->isVisible());

    QKeyEvent ctrlR(QEvent::KeyPress, Qt::Key_R, Qt::ControlModifier, QStringLiteral("\x12"));
    QApplication::sendEvent(f, &ctrlR);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->LabelCodeListe(), QString()) << "Ctrl+R empties the mailbox";
    EXPECT_EQ(f->TexteNomListe->text(), "Liste");
    EXPECT_FALSE(BoutonDonneesOuvert());

    // "Fermer" with the data entry off: the entry goes on and the window stays shown.
    f->DefinitLabelCodeListe("00002");
    f->CommandFermer->click();
    EXPECT_TRUE(BoutonDonneesOuvert());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->TexteNomListe->text(), "Liste");
    // A second "Fermer" hides it; it stays loaded.
    f->CommandFermer->click();
    EXPECT_FALSE(BoutonDonneesOuvert());
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(ListeRechercheChargee);

    // The close box goes through the same toggle and never unloads the window.
    FrmMain::GestionMenuData(0, "Essai");
    ASSERT_TRUE(f->isVisible());
    EXPECT_FALSE(f->close());
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(BoutonDonneesOuvert());
    EXPECT_EQ(ListesRecherche::Fenetre(), f);
}

TEST_F(FenetreListe, TheMenuEntryOpensTheRightClickedList) {
    AjouteTable("LISTE", "00012", "Douze", Cadrer("00100000109000", " ", 940));
    Listes::CodeListeMenu = "00012";
    FrmMain::CommandeMenu("Mnu03_ModifierListe");
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->LabelCodeListe(), "00012");
    EXPECT_EQ(f->TexteNomListe->text(), "Douze");
    Listes::CodeListeMenu.clear();
}

} // namespace
