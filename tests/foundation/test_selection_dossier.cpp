/*
 * Checks the folder picker, the handling of a window's Close command and the request to hide or
 * show the desktop icons. The picker tests put scripted answers in Dialogues_(), call
 * FolderSelect, then read back the question that was asked and the text returned, where "*" stands
 * for a cancelled choice. The window tests send close events by hand, marked as coming from the
 * window system or from the program, because the two must be treated differently.
 */
#include "foundation/log_lignes.h"
#include "foundation/selection_dossier.h"
#include "support/doublures.h"
#include "support/fenetre_dessus.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

namespace {

using SelectionDossierTest = TestAvecRacine;

TEST_F(SelectionDossierTest, ThePickerStartsOnTheFolderPartOfThePath) {
    // The start folder is what stands before the last backslash, with no look at the disk or at a
    // file extension. So "D:\Sons" is read as a file Sons on D: and starts on "D:", while
    // "D:\Sons\" starts on "D:\Sons". An empty or blank path falls back to a default folder.
    const struct {
        const char* chemin;
        const char* depart;
    } cas[] = {{"", "C:\\Quenbrel\\Velmora"},
               {"   ", "C:\\Quenbrel\\Velmora"},
               {"D:\\Sons\\Jingle.wav", "D:\\Sons"},
               {"D:\\Sons\\", "D:\\Sons"},
               {"D:\\Sons", "D:"},
               {"C:\\", "C:"},
               {"D:\\Old.Sons\\Jingle.wav", "D:\\Old.Sons"}};
    for (const auto& c : cas) {
        // Questions add up in the stub, so without this the count of 1 below would fail from the
        // second case on.
        Dialogues_().questions.clear();
        EXPECT_EQ(FolderSelect(nullptr, QString::fromUtf8(c.chemin)), QStringLiteral("*"));
        ASSERT_EQ(Dialogues_().questions.size(), 1);
        EXPECT_EQ(Dialogues_().questions[0].genre, QStringLiteral("ChoixDossier"));
        EXPECT_EQ(Dialogues_().questions[0].texte, QString::fromUtf8(c.depart)) << c.chemin;
        EXPECT_EQ(Dialogues_().questions[0].titre, QStringLiteral("Sélectionnez un dossier: "));
    }
}

TEST_F(SelectionDossierTest, ThePromptIsTheTitle) {
    FenetreDessusTemoin horloge;
    FolderSelect(nullptr, "C:\\Data\\", QStringLiteral("Dossier des sons"));
    EXPECT_EQ(Dialogues_().questions.value(0).titre, QStringLiteral("Dossier des sons"));
    // marquePendant is the mark seen while the picker was open and Marque() the one after it
    // closed: it has to come back to 1 once the choice is over.
    EXPECT_EQ(horloge.marquePendant, QStringLiteral("-1")) << "the windows on top step back";
    EXPECT_EQ(horloge.Marque(), QStringLiteral("1"));
}

TEST_F(SelectionDossierTest, TheChosenFolderIsGivenWithItsBackslashAndMadeWhenMissing) {
    racine.CreeDossier("C:\\Data");
    // The answers are used in order, one per call. The first names a folder that exists, the
    // second one that does not, which FolderSelect has to create before it returns.
    Dialogues_().reponsesTexte = {QStringLiteral("C:\\Data"), QStringLiteral("C:\\Neuf\\Sons")};
    EXPECT_EQ(FolderSelect(nullptr, "C:\\Data\\"), QStringLiteral("C:\\Data\\"));
    EXPECT_EQ(FolderSelect(nullptr, "C:\\Data\\"), QStringLiteral("C:\\Neuf\\Sons\\"));
    EXPECT_TRUE(racine.Existe("C:\\Neuf\\Sons"));
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(SelectionDossierTest, CancelGivesAStarAndMakesNothing) {
    Dialogues_().reponsesTexte = {std::nullopt};
    EXPECT_EQ(FolderSelect(nullptr, "C:\\Neuf\\"), QStringLiteral("*"));
    EXPECT_FALSE(racine.Existe("C:\\Neuf"));
}

TEST_F(SelectionDossierTest, AWindowWithoutItsCloseCommandIgnoresTheWindowSystemButNotTheProgram) {
    QWidget fenetre;
    fenetre.setWindowTitle(QStringLiteral("Velmora"));
    fenetre.setGeometry(100, 100, 300, 200);
    fenetre.show();
    RemoveCloseMenuItem(&fenetre);
    // The second call checks that repeating the change does no harm. Changing window flags hides a
    // Qt widget, so the checks on visibility and geometry below show that the window is put back
    // as it was.
    RemoveCloseMenuItem(&fenetre);
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_FALSE(fenetre.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(fenetre.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(fenetre.geometry(), QRect(100, 100, 300, 200));
    QCloseEvent parLeSysteme; // the title bar's button, Alt+F4
    QSpontaneKeyEvent::setSpontaneous(&parLeSysteme);
    // notify is called directly because sendEvent would clear the spontaneous mark set just above,
    // and the event would then pass for one of the program's own.
    QApplication::instance()->notify(&fenetre, &parLeSysteme);
    EXPECT_FALSE(parLeSysteme.isAccepted());
    QCloseEvent parLeProgramme;
    QApplication::sendEvent(&fenetre, &parLeProgramme);
    EXPECT_TRUE(parLeProgramme.isAccepted());
    // Accepting a close event does not hide the widget by itself; close() does that, as the next
    // lines show.
    EXPECT_TRUE(fenetre.isVisible());
    EXPECT_TRUE(fenetre.close());
    EXPECT_FALSE(fenetre.isVisible());
    // A null window is reported as one incident and does not crash; the calls before it reported
    // nothing, hence the total of 1.
    RemoveCloseMenuItem(nullptr);
    EXPECT_EQ(ListeIncidents().NbItems(), 1);
}

// With a quit of its own, the window keeps its Close command and a request from the window system runs
// the quit, which decides whether the window closes.
TEST_F(SelectionDossierTest, AWindowWithItsOwnQuitHandsTheWindowSystemsRequestsToIt) {
    QWidget fenetre;
    fenetre.show();
    int quitte = 0;
    bool fin = false;
    // The quit reads fin by reference, so the test can change its answer from refusal to consent
    // without installing it again.
    RemoveCloseMenuItem(&fenetre, [&] {
        ++quitte;
        return fin;
    });
    EXPECT_FALSE(fenetre.windowFlags().testFlag(Qt::CustomizeWindowHint)) << "the window system's buttons";
    const auto demande = [&] {
        QCloseEvent parLeSysteme;
        QSpontaneKeyEvent::setSpontaneous(&parLeSysteme);
        QApplication::instance()->notify(&fenetre, &parLeSysteme);
        return parLeSysteme.isAccepted();
    };
    EXPECT_FALSE(demande());
    EXPECT_EQ(quitte, 1);
    EXPECT_TRUE(fenetre.isVisible());
    fin = true;
    EXPECT_TRUE(demande());
    EXPECT_EQ(quitte, 2);
    fenetre.show();
    EXPECT_TRUE(fenetre.close()) << "the program's own close";
    // The count stays at 2: the program's own close goes through without asking the quit again.
    EXPECT_EQ(quitte, 2);
}

TEST_F(SelectionDossierTest, TheDesktopIsLeftAsItIs) {
    // The log has to be on for the two requests to be read back through TextesLog. The argument 0
    // is logged as hide and -1 as show.
    LogActif = true;
    AfficherBureau(0);
    AfficherBureau(-1);
    EXPECT_EQ(TextesLog(), QStringList({"AfficherBureau: desktop icons left as they are (asked: hide)",
                                        "AfficherBureau: desktop icons left as they are (asked: show)"}));
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

} // namespace
