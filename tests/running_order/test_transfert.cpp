// The transfer window: its start lines from the running-order window, its options kept in the
// "_Conducteur" settings file only after a change, the confirmation, closing refused during a
// transfer.

#include "base_conducteur.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "running_order/frm_conducteur.h"
#include "running_order/frm_conducteur_transfert.h"
#include "support/doublures.h"
#include "support/touche_entree.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionButton>

using namespace Conducteur;

namespace {

// The date is fixed, so what the tests compare never depends on the day they are run.
QDateTime ATransfert(int h, int m, int s) {
    return QDateTime(QDate(2024, 12, 15), QTime(h, m, s));
}

class Transfert_ : public BaseConducteur {
protected:
    void SetUp() override {
        BaseConducteur::SetUp();
        Morceau jingle;
        jingle.code = QStringLiteral("JIN00001");
        jingle.titre = QStringLiteral("Jingle");
        AjouteMorceau(jingle);
        // With the clock at 14:31:00 and lines at 14:30:00, 14:31:00 and 14:32:00, one line is
        // past, one falls on the very second and one is still to come. The first test expects the
        // last of them, index 2, to be chosen.
        Horloge_().maintenant = ATransfert(14, 31, 0);
        for (int k = 0; k < 3; ++k) {
            Ligne l;
            l.timing = ATransfert(14, 30 + k, 0);
            l.cle4 = QStringLiteral("JIN00001");
            AjouteLigne(l);
        }
        // The running-order window comes first because the transfer window takes its start lines
        // from it.
        ConducteurAfficher(true);
        OuvreTransfertConducteur();
    }
    void TearDown() override {
        // The flag goes down before the windows are closed: a test stopped by a failed assertion
        // can leave it up, and closing is refused while it is up.
        TransfertConducteurEnCours = false;
        FermeTransfertConducteur();
        DechargeFrmConducteur();
        BaseConducteur::TearDown();
    }
    // Asks for the window at each call, since several tests close it and open it again. It must
    // not be called while the window is closed, because the pointer is then null.
    FrmConducteurTransfert& F() { return *FenetreTransfertConducteur(); }
    // Reads the settings file itself, not the window. The default "absent" tells a key that was
    // never written from one written as "0".
    QString Option(const QString& section, const QString& cle) {
        return LectureIni(NomFichierSettings(QStringLiteral("_Conducteur")), section, cle,
                          QStringLiteral("absent"));
    }
};

TEST_F(Transfert_, TheStartLinesComeFromTheWindowAndTheFirstUnplayedSongIsChosen) {
    ASSERT_EQ(F().ComboTimingConducteur->count(), 3);
    EXPECT_EQ(F().ComboTimingConducteur->itemText(0), "H1430:00     Jingle");
    EXPECT_EQ(F().ComboTimingConducteur->currentIndex(), 2);
    // The cart lists open on the bounds 0 and 31, the same numbers that a save later stores under
    // "Inf" and "Sup".
    EXPECT_EQ(F().ComboCartouche[0]->currentIndex(), 0);
    EXPECT_EQ(F().ComboCartouche[1]->currentIndex(), 31);
}

// The two frames' captions are bold, the controls inside them are not; "Linker les éléments
// discontinus" stands indented under "Linker les cartouches", its tick box under that box's caption.
TEST_F(Transfert_, TheFramesCaptionsAreBoldAndTheDependentBoxIsIndented) {
    // The window is shown and its events run so that the layout has placed the controls before
    // fonts and positions are read.
    F().show();
    QApplication::processEvents();
    const QList<QGroupBox*> cadres = F().findChildren<QGroupBox*>();
    // The exact count also keeps the loop below from passing on an empty list.
    ASSERT_EQ(cadres.size(), 2);
    for (const QGroupBox* cadre : cadres) {
        EXPECT_TRUE(cadre->font().bold()) << cadre->title().toStdString();
        // Qt hands a parent's font down to its children, so the controls of a bold frame turn bold
        // too unless they get a font of their own.
        for (const QWidget* w : cadre->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            EXPECT_FALSE(w->font().bold())
                << cadre->title().toStdString() << " > " << w->metaObject()->className() << " "
                << w->objectName().toStdString();
    }
    QStyleOptionButton option;
    // Gives the left edge of the tick mark in window coordinates, so that boxes with different
    // parents can be compared. The option is filled again for each box because the style computes
    // its rectangles from it.
    const auto caseA = [&](const QCheckBox* c) {
        option.initFrom(c);
        return c->mapTo(&F(), c->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, c).topLeft())
            .x();
    };
    const auto texteA = [&](const QCheckBox* c) {
        option.initFrom(c);
        return c->mapTo(&F(), c->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, c).topLeft())
            .x();
    };
    EXPECT_EQ(caseA(F().CheckLinkerCartouches), caseA(F().CheckOnAir));
    EXPECT_EQ(caseA(F().CheckEject), caseA(F().CheckOnAir));
    EXPECT_EQ(caseA(F().CheckLinkerElementsDiscontinus), texteA(F().CheckLinkerCartouches))
        << "its tick box under the caption of the box it depends on";
}

TEST_F(Transfert_, ChangingOnlyTheStartLineWritesNoOptionAnyOptionWritesAllSix) {
    F().ComboTimingConducteur->setCurrentIndex(0);
    F().close();
    // The close is followed by a round of events, as it is before the null checks in the other
    // tests, so that the old window is done with before the next one opens.
    QApplication::processEvents();
    EXPECT_EQ(Option("Rotalier", "Link"), "absent");
    OuvreTransfertConducteur();
    // One click unticks the box, hence "Link" is "0" below. The dependent box is greyed but keeps
    // its own tick, which is why "LinkDisc" is still saved as "1".
    F().CheckLinkerCartouches->click();
    EXPECT_FALSE(F().CheckLinkerElementsDiscontinus->isEnabled());
    F().close();
    QApplication::processEvents();
    EXPECT_EQ(Option("Rotalier", "Link"), "0");
    EXPECT_EQ(Option("Rotalier", "LinkDisc"), "1");
    EXPECT_EQ(Option("Rotalier", "OnAir"), "1");
    EXPECT_EQ(Option("Rotalier", "Eject"), "1");
    EXPECT_EQ(Option("Cartouche", "Inf"), "0");
    EXPECT_EQ(Option("Cartouche", "Sup"), "31");
    // Read back: "LinkDisc" follows "Link".
    OuvreTransfertConducteur();
    EXPECT_FALSE(F().CheckLinkerCartouches->isChecked());
    EXPECT_FALSE(F().CheckLinkerElementsDiscontinus->isEnabled());
    // Filling the window from the file must not count as a change; otherwise just opening and
    // closing it would write the options again.
    EXPECT_FALSE(F().OptionsModifiees);
}

TEST_F(Transfert_, ClosingDuringATransferIsRefusedWithItsMessage) {
    // No transfer runs here: the flag alone is what makes both windows refuse to close.
    TransfertConducteurEnCours = true;
    EXPECT_FALSE(F().close());
    ASSERT_FALSE(Dialogues_().questions.isEmpty());
    EXPECT_EQ(Dialogues_().questions.last().texte, "Transfert en court");
    EXPECT_EQ(Dialogues_().questions.last().titre, "Velmora");
    // Nor does the running-order window close under it.
    EXPECT_FALSE(FenetreConducteur()->close());
    EXPECT_TRUE(ConducteurAffiche());
    TransfertConducteurEnCours = false;
    // Once the flag is down, closing the running-order window takes the transfer window with it,
    // as the null pointer below shows.
    EXPECT_TRUE(FenetreConducteur()->close());
    QApplication::processEvents();
    EXPECT_EQ(FenetreTransfertConducteur(), nullptr);
}

// The window keeps its size and its controls their places across a transfer: "Transfert en cours..."
// shows in a room of its own.
TEST_F(Transfert_, ATransferLeavesTheWindowAsItWas) {
    F().show();
    QApplication::processEvents();
    const QSize taille = F().size();
    const QPoint liste = F().ComboTimingConducteur->mapTo(&F(), QPoint());
    const QPoint bouton = F().CommandTranfert->mapTo(&F(), QPoint());
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    // Both bounds on the same entry keep the transfer to the narrowest range.
    F().ComboCartouche[0]->setCurrentIndex(4);
    F().ComboCartouche[1]->setCurrentIndex(4);
    F().CommandTranfert_Click();
    QApplication::processEvents();
    EXPECT_FALSE(F().LabelTransfert->isVisible());
    EXPECT_EQ(F().size(), taille);
    EXPECT_EQ(F().ComboTimingConducteur->mapTo(&F(), QPoint()), liste);
    EXPECT_EQ(F().CommandTranfert->mapTo(&F(), QPoint()), bouton);
}

TEST_F(Transfert_, AnAnswerOtherThanYesChangesNothing) {
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    F().CommandTranfert_Click();
    EXPECT_EQ(Dialogues_().questions.last().texte,
              "Voulez-vous remplacer la banque existante par les éléments du conducteur ?");
    EXPECT_FALSE(TransfertConducteurEnCours);
    EXPECT_EQ(FenetreConducteur()->MSFlexGrid1->item(3, 1)->text(), "");
}

// Return, or Enter, presses "Fermer", the window's default button, wherever its focused control leaves
// the key: the window closes as its button closes it.
TEST_F(Transfert_, ReturnPressesFermerAndClosesTheWindow) {
    F().show();
    QApplication::processEvents();
    // The key is sent to a list, not to the window, to show that the list lets it through to the
    // default button.
    AppuieTouche(F().ComboTimingConducteur, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(FenetreTransfertConducteur(), nullptr) << "closed";
    OuvreTransfertConducteur();
    F().show();
    QApplication::processEvents();
    // The keypad's Enter has its own key code in Qt, apart from Return, so it is tried separately
    // on a newly opened window.
    AppuieTouche(F().ComboCartouche[0], Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_EQ(FenetreTransfertConducteur(), nullptr) << "closed by Enter";
}

} // namespace
