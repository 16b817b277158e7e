// The keys in the running-order window, its transfer window, the search-list window, the
// duration-search window and the monitoring window on the demo station, each opened as the operator opens it:
// the window sees the keys before its controls, a key the dispatcher uses goes no further, and a key up sets
// the held modifiers.

#include "accessories/frm_debug_ecran.h"
#include "foundation/clavier.h"
#include "main_window/menus_barre.h"
#include "main_window/onglets_donnees.h"
#include "main_window/station_chargement.h"
#include "running_order/frm_conducteur.h"
#include "running_order/frm_conducteur_transfert.h"
#include "settings/setup.h"
#include "song_lists/frm_liste_recherche.h"
#include "song_lists/frm_recherche_duree.h"
#include "support/doublures.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

namespace {

class ClavierFenetresStation : public ChargementStationTest {
protected:
    void SetUp() override {
        ChargementStationTest::SetUp();
        InstalleLeProgramme();
    }
    void TearDown() override {
        FermeTransfertConducteur();
        Conducteur::DechargeFrmConducteur();
        ToucheCtrl = ToucheAlt = ToucheShift = false;
        ChargementStationTest::TearDown();
    }
    bool Demarre() {
        if (!Charge()) return false;
        fenetre->show();
        QApplication::processEvents();
        return true;
    }
    static bool Commande(const char* nom) {
        QAction* entree = FrmMain::Menus().Entree(QString::fromLatin1(nom));
        if (!entree) return false;
        entree->trigger();
        QApplication::processEvents();
        return true;
    }
    // The running-order window from the data menu, and its transfer window from its button.
    static FrmConducteur* OuvreConducteur() {
        return Commande("Mnu01_Conducteur") ? Conducteur::FenetreConducteur() : nullptr;
    }
    static long QuestionsViderBanque() {
        return std::count_if(Dialogues_().questions.begin(), Dialogues_().questions.end(), [](const auto& q) {
            return q.texte == QStringLiteral("Voulez-vous vider la banque ?");
        });
    }
    // Ctrl+X (the dispatcher's "empty the bank", answered No) pressed on the control that has the focus;
    // true when the press went no further than the dispatcher.
    static bool CtrlX(QWidget& controle) {
        controle.setFocus();
        Dialogues_().reponsesMsg.push_back(7);
        const long avant = QuestionsViderBanque();
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
        const bool pris = QApplication::sendEvent(&controle, &appui) && appui.isAccepted();
        QKeyEvent relache(QEvent::KeyRelease, Qt::Key_X, Qt::ControlModifier, QStringLiteral("\x18"));
        QApplication::sendEvent(&controle, &relache);
        EXPECT_EQ(QuestionsViderBanque(), avant + 1) << qPrintable(controle.objectName());
        return pris;
    }
    static void VerifieRelaches(const QList<QWidget*>& cibles);
};

struct Relache {
    const char* nom;
    Qt::Key touche;
    // As the window system sends them: a released modifier key is still among them.
    Qt::KeyboardModifiers modificateurs;
    bool ctrl, alt, shift;
};

// A key released on each control leaves the held-modifier flags as the release leaves the keyboard,
// whatever they said before.
void ClavierFenetresStation::VerifieRelaches(const QList<QWidget*>& cibles) {
    const Relache cas[] = {
        {"Ctrl released, Alt and Shift still held", Qt::Key_Control,
         Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, false, true, true},
        {"A released under Ctrl", Qt::Key_A, Qt::ControlModifier, true, false, false},
        {"Shift released alone", Qt::Key_Shift, Qt::ShiftModifier, false, false, false},
        {"Space released under Ctrl+Shift", Qt::Key_Space, Qt::ControlModifier | Qt::ShiftModifier, true,
         false, true},
    };
    for (QWidget* cible : cibles) {
        cible->setFocus();
        for (const Relache& c : cas) {
            SCOPED_TRACE(
                (cible->objectName() + QStringLiteral(": ") + QString::fromLatin1(c.nom)).toStdString());
            ToucheCtrl = !c.ctrl;
            ToucheAlt = !c.alt;
            ToucheShift = !c.shift;
            QKeyEvent relache(QEvent::KeyRelease, c.touche, c.modificateurs);
            QApplication::sendEvent(cible, &relache);
            EXPECT_EQ(ToucheCtrl, c.ctrl);
            EXPECT_EQ(ToucheAlt, c.alt);
            EXPECT_EQ(ToucheShift, c.shift);
        }
    }
}

TEST_F(ClavierFenetresStation, TheRunningOrderWindowSeesTheKeysBeforeItsControls) {
    ASSERT_TRUE(Demarre());
    FrmConducteur* f = OuvreConducteur();
    ASSERT_NE(f, nullptr);
    VerifieRelaches({f->MSFlexGrid1, f->CommandFermer, f->CommandTranfert});
    EXPECT_TRUE(CtrlX(*f->MSFlexGrid1));
}

TEST_F(ClavierFenetresStation, TheTransferWindowSeesTheKeysBeforeItsControls) {
    ASSERT_TRUE(Demarre());
    FrmConducteur* f = OuvreConducteur();
    ASSERT_NE(f, nullptr);
    f->CommandTranfert->click();
    QApplication::processEvents();
    FrmConducteurTransfert* t = FenetreTransfertConducteur();
    ASSERT_NE(t, nullptr);
    VerifieRelaches({t->ComboTimingConducteur, t->CheckEject, t->CommandFermer});
    EXPECT_TRUE(CtrlX(*t->ComboTimingConducteur));
}

TEST_F(ClavierFenetresStation, TheSearchListWindowSeesTheKeysBeforeItsControls) {
    ASSERT_TRUE(Demarre());
    ASSERT_TRUE(Commande("Mnu01_CreerListeRecherche"));
    FrmListeRecherche* f = ListesRecherche::Fenetre();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    VerifieRelaches({f->TexteNomListe, f->ComboCritere[0], f->CommandSave});
    // The name box does not cut its text: the dispatcher took the key.
    f->TexteNomListe->setText(QStringLiteral("Liste"));
    f->TexteNomListe->selectAll();
    EXPECT_TRUE(CtrlX(*f->TexteNomListe));
    EXPECT_EQ(f->TexteNomListe->text(), QStringLiteral("Liste"));
}

// The duration-search window hands every key to the dispatcher and lets its controls have it too.
TEST_F(ClavierFenetresStation, TheDurationSearchWindowHandsTheKeysToTheDispatcherFirst) {
    ASSERT_TRUE(Demarre());
    FrmMain::GestionMenuData(1, QStringLiteral("Essai"));
    QApplication::processEvents();
    FrmRechercheDuree* f = RecherchesDuree::Fenetre();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    f->TexteDuree[0]->setText(QStringLiteral("180"));
    f->TexteDuree[0]->selectAll();
    (void)CtrlX(*f->TexteDuree[0]);
    EXPECT_EQ(f->TexteDuree[0]->text(), QString()) << "the box cut its text";
}

// The monitoring window, opened by its log option, hands the keys its list leaves to the dispatcher, and a
// key up on it sets the held modifiers.
TEST_F(ClavierFenetresStation, TheMonitoringWindowHandsOnTheKeysItsListLeaves) {
    ASSERT_TRUE(Demarre());
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, true);
    QApplication::processEvents();
    FrmDebugEcran* f = FrmDebugEcran::Chargee();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    VerifieRelaches({f->ListeDebug()});
    (void)CtrlX(*f->ListeDebug());
    ::Setup().ListeOptionsLog.DefinitSelectionne(1, false);
}

} // namespace
