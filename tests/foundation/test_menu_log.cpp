/*
 * Drives the menu command that shows a log: it resets the colour of the incidents tab, flushes the
 * buffer, asks for a file and hands the choice to the desktop's opener. Doubles supply the
 * chooser's answers and record what is opened, so most tests set the answer before the click and
 * read the records after it. The last test puts the real Qt chooser in their place.
 */
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/menu_log.h"
#include "foundation/seams_reels.h"
#include "support/controles_coupes.h"
#include "support/dossier_log.h"
#include "support/doublures.h"
#include "support/fenetre_dessus.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QScopeGuard>
#include <QTimer>
#include <QTreeView>

class MenuLogTest : public TestAvecDossierLog {
protected:
    void SetUp() override {
        TestAvecDossierLog::SetUp();
        DefinitRemiseCouleurOngletIncidents([this] { ++remises; });
    }
    int remises = 0;
};

TEST_F(MenuLogTest, FlushesThenOpensTheChosenLogWithTheDesktopsOpener) {
    racine.EcritFichier("C:\\Logs\\20161225.Log", "yesterday\r\n");
    ListeLog().Ajoute("waiting line");
    FenetreDessusTemoin horloge;
    Dialogues_().reponsesTexte = {QStringLiteral("C:\\Logs\\20161225.Log")};

    MnuLog_Click();
    EXPECT_EQ(remises, 1);
    // The empty buffer and the line found in today's file show the flush, even though yesterday's
    // file is the one chosen.
    EXPECT_EQ(ListeLog().NbItems(), 0);
    EXPECT_TRUE(racine.LitFichier("C:\\Logs\\20161226.Log").endsWith("waiting line\r\n"));

    ASSERT_EQ(Dialogues_().demandesFichier.size(), 1);
    const DemandeFichier& d = Dialogues_().demandesFichier[0];
    EXPECT_EQ(d.dossierInitial, "C:\\Logs\\");
    EXPECT_EQ(d.filtre, "Logs|*.log");
    EXPECT_EQ(d.indexFiltre, 1);
    EXPECT_EQ(d.fichierPropose, "C:\\Logs\\20161226.Log");
    EXPECT_FALSE(d.enregistrer);
    EXPECT_EQ(horloge.marquePendant, "-1");
    EXPECT_EQ(horloge.Marque(), "1");

    EXPECT_EQ(Processus_().documents, QStringList({racine.Natif("C:\\Logs\\20161225.Log")}));
    EXPECT_TRUE(Processus_().lances.isEmpty());
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(MenuLogTest, ANameThatLooksLikeACommandIsOnlyAFileToOpen) {
    // The characters &, ; and $( ) would mean something to a shell. The whole name must arrive as
    // one document entry, with no process started.
    const QString nom = "C:\\Logs\\a & rm -rf x; $(id).Log";
    racine.EcritFichier(nom, "x");
    Dialogues_().reponsesTexte = {nom};
    MnuLog_Click();
    EXPECT_EQ(Processus_().documents, QStringList({racine.Natif(nom)}));
    EXPECT_TRUE(Processus_().lances.isEmpty());
}

TEST_F(MenuLogTest, CancelOpensNothingAndReportsNothing) {
    FenetreDessusTemoin horloge;
    // An empty optional is the cancelled chooser. The window's mark has to be back at "1" on this
    // path too.
    Dialogues_().reponsesTexte = {std::nullopt};
    MnuLog_Click();
    EXPECT_TRUE(Processus_().documents.isEmpty());
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    EXPECT_EQ(horloge.Marque(), "1");
}

TEST_F(MenuLogTest, AFileNoProgramOpensIsReported) {
    Processus_().reussite = false;
    Dialogues_().reponsesTexte = {QStringLiteral("C:\\Logs\\20161226.Log")};
    MnuLog_Click();
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Source:Lib_Public:MnuLog_Click"))
        << ListeIncidents().Item(0).toStdString();
}

// The real chooser on the log folder: its columns show each log's name, size, kind and date whole.
TEST_F(MenuLogTest, TheChooserShowsTheLogsColumnsWhole) {
    racine.EcritFichier("C:\\Logs\\20161225.Log", QByteArray(47000, 'x'));
    DialoguesQt reels;
    InstalleDialogues(&reels);
    // Puts the double back however the test ends, an early return from an assertion included.
    // Being declared after reels, it runs before reels is destroyed, so the installed pointer does
    // not outlive its object.
    const auto remet = qScopeGuard([] { InstalleDialogues(&Dialogues_()); });
    QStringList fautes;
    int lignes = 0;
    // MnuLog_Click blocks while the chooser is open, so the inspection is queued beforehand and
    // runs inside the chooser's own event loop.
    QTimer::singleShot(0, [&] {
        auto* boite = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(boite, nullptr);
        auto* vue = boite->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(vue, nullptr);
        // The folder is read on the model's own thread: a bounded wait for its rows, then the events
        // that follow them.
        QDeadlineTimer borne(30000);
        while (!vue->model()->rowCount(vue->rootIndex()) && !borne.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        for (int k = 0; k < 10; ++k)
            QApplication::processEvents();
        lignes = vue->model()->rowCount(vue->rootIndex());
        fautes = ControlesCoupes(boite, [vue](const QWidget* w) { return w == vue; });
        // Ends the chooser's loop and lets MnuLog_Click return; the rows and faults have to be
        // gathered before this.
        boite->reject();
    });
    MnuLog_Click();
    // An empty view would have no cut text to find, so at least one row is required for the next
    // check to mean anything.
    EXPECT_GE(lignes, 1) << "the log folder's files";
    EXPECT_TRUE(fautes.isEmpty()) << fautes.join(u'\n').toStdString();
}
