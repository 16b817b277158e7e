// The main window takes the keyboard when it is created and gives it back when it goes.

#include "foundation/clavier.h"
#include "main_window/frm_main.h"
#include "song_lists/panneau_listes.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTreeWidget>
#include <algorithm>

namespace {

class ClavierFenetreTest : public TestAvecRacine {};

TEST_F(ClavierFenetreTest, LaFenetrePrincipaleVoitLesTouchesAvantSesControles) {
    // Ctrl+X reaches the wall's bank emptying, which asks before it empties the bank shown.
    const auto vidages = [] {
        return std::count_if(Dialogues_().questions.begin(), Dialogues_().questions.end(), [](const auto& q) {
            return q.texte == QStringLiteral("Voulez-vous vider la banque ?");
        });
    };
    {
        Frm_Main f;
        ASSERT_TRUE(GestionClavier);
        f.show();
        PanneauDesListes()->ListViewNature->setFocus();
        QWidget* cible = f.focusWidget() ? f.focusWidget() : &f;
        QKeyEvent appui(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier);
        EXPECT_TRUE(QApplication::sendEvent(cible, &appui));
        EXPECT_EQ(vidages(), 1);
        // The settings and data windows hand their keys over through the hook.
        EXPECT_TRUE(GestionClavier('X', 2, false));
        EXPECT_EQ(vidages(), 2);
    }
    EXPECT_FALSE(GestionClavier);
}

} // namespace
