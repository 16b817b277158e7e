// How the program ends: the quit question, the close query by mode, and the unload's fixed order with
// recording doubles (windows, status peers, card pipes), the import folders kept when blank, nothing
// saved or announced by a load that never ended, and the tools-kill program started only when it is
// a native executable nobody else can change.

#include "accessories/frm_pitch.h"
#include "carts/crochets_cartouches.h"
#include "carts/services_cartouches.h"
#include "carts/tableur_cartouches.h"
#include "editors/frm_morceau.h"
#include "foundation/etat_programme.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "main_window/fermeture.h"
#include "song_lists/frm_liste_recherche.h"
#include "state_machine/fixture_suite.h"
#include "state_machine/voisins_factices.h"
#include "station/etat_fenetre_principale.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/racine_temporaire.h"
#include "wall/appels_interaction.h"
#include "wall/crochets_mur.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace K = ColCart;

namespace {

// Replaces the process-ending hook with a recorder, so a test can run the whole unload, get
// control back and then look at what was done and in which order.
class FinProgrammeTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        CaptionFenetrePrincipale = QStringLiteral("Velmora: Rotalier - test");
        // The end only leaves a trace here: a normal exit shows up as "Fin 0" in the list. The
        // lambda writes into the fixture, so it must not be called once the test object is gone.
        FinProgramme = [this](int32_t code) { ordre << QStringLiteral("Fin %1").arg(code); };
    }
    // The cart table with every cart's wall column and line, as the start-up fills them.
    static void Tableau() {
        InitGeneralTableurCartouches();
        for (int i = 0; i < 32; ++i) {
            Tableur().DefinitTextMatrix(i + 1, K::ColonneMur, QString::number(i / 8 + 1));
            Tableur().DefinitTextMatrix(i + 1, K::LigneMur, QString::number(i % 8 + 1));
        }
    }
    // Every neighbour's unload and the status peer record into `ordre`.
    void Espions() {
        CrochetsCartouches().SendUDPStatus = [this](const QString& id, int16_t etat) {
            ordre << QStringLiteral("%1 %2").arg(id).arg(etat);
        };
        // Since the unload hook below only records, a flag found false afterwards was cleared by
        // the shutdown itself.
        FrmStartOuvert = true;
        CrochetsMur().DechargeFrmStart = [this] { ordre << "FrmStart"; };
        // The song editor was set up in this run: the shutdown unloads it (its log line shows it).
        EditeurMorceauCharge = -1;
        // The pitch window loaded, as the start-up loads it: its unload destroys it.
        FrmPitch::Charge();
        // Qt emits destroyed from the object's destructor, so hiding the window would record
        // nothing. The lambda uses the fixture, so the window has to be destroyed while the
        // fixture still lives.
        QObject::connect(FrmPitch::Chargee(), &QObject::destroyed, [this] { ordre << "FrmPitch"; });
        // The search-list window is loaded (its unload's log line shows it), the duration search is not.
        ListesRecherche::Charge();
    }
    void Decharge() {
        int16_t annule = 0;
        Form_Unload(annule);
    }
    QString Outil() const { return racine.Natif(DossierApplication + NomOutilsKill); }

    // One list shared by the recorders, so that a single comparison checks the order across
    // windows, carts and the final exit.
    QStringList ordre;
};

TEST_F(FinProgrammeTest, QuittingAsksAndOnlyYesRaisesTheFlag) {
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    // Starts at true so that the check after the "Non" proves the flag was cleared, not just left
    // alone.
    QuitterDemande = true;
    Quitter();
    EXPECT_FALSE(QuitterDemande);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, QStringLiteral("Voulez-vous quitter le rotalier ?"));
    // Only the low byte of the style is compared; higher bits may change without failing this
    // test.
    EXPECT_EQ(Dialogues_().questions[0].style & 0xFF, 36);
    EXPECT_EQ(Dialogues_().questions[0].titre, CaptionFenetrePrincipale);
    EXPECT_FALSE(TextesLog().contains(QStringLiteral("Application closed by human action (Menu action)")));
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    Quitter();
    EXPECT_TRUE(QuitterDemande);
    EXPECT_TRUE(TextesLog().contains(QStringLiteral("Application closed by human action (Menu action)")));
}

TEST_F(FinProgrammeTest, TheCloseBoxAsksUnlessQuittingWasConfirmed) {
    int16_t annule = 0;
    Dialogues_().reponsesMsg = {ReponseMsg::Non};
    Form_QueryUnload(annule, 0);
    EXPECT_EQ(annule, 1);
    EXPECT_FALSE(QuitterDemande);
    // The query reports through this variable, so a 1 left from the refusal would remain if the
    // query writes nothing on a "Oui".
    annule = 0;
    Dialogues_().reponsesMsg = {ReponseMsg::Oui};
    Form_QueryUnload(annule, 0);
    EXPECT_EQ(annule, 0);
    EXPECT_TRUE(QuitterDemande);
    const QStringList lignes = TextesLog();
    // The bar before "Menu action" tells this line from the one Quitter logs, which has
    // parentheses there. indexOf on the list needs the complete line to match.
    const qsizetype i = lignes.indexOf(QStringLiteral("Application closed by human action |Menu action"));
    // Index 0 is refused too, because the line just before must exist: it is read next for the
    // star frame.
    ASSERT_GT(i, 0);
    EXPECT_TRUE(lignes[i - 1].startsWith(u'*'));
    // The flag is now raised, so this third call passes without a question and the count stays at
    // the two asked above.
    Form_QueryUnload(annule, 0);
    EXPECT_EQ(Dialogues_().questions.size(), 2) << "not asked again";
    EXPECT_EQ(annule, 0);
}

struct CasMode {
    int16_t mode;
    const char* texte;
};

class ModeTest : public FinProgrammeTest, public ::testing::WithParamInterface<CasMode> {};

TEST_P(ModeTest, AnyOtherModeIsLoggedFramedAndTheLogWrittenAtOnce) {
    DossierLog = QStringLiteral("C:\\Logs\\");
    racine.CreeDossier(QStringLiteral("C:\\Logs"));
    int16_t annule = 0;
    Form_QueryUnload(annule, GetParam().mode);
    EXPECT_EQ(annule, 0);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
    // An empty list shows that the lines have left memory for the file without waiting for a later
    // write.
    EXPECT_EQ(ListeLog().NbItems(), 0) << "written to the day's file";
    const QStringList fichiers = QDir(racine.Natif(QStringLiteral("C:\\Logs"))).entryList(QDir::Files);
    ASSERT_EQ(fichiers.size(), 1);
    const QString contenu =
        QString::fromLatin1(racine.LitFichier(QStringLiteral("C:\\Logs\\") + fichiers[0]));
    const qsizetype i = contenu.indexOf(QString::fromUtf8(GetParam().texte));
    ASSERT_GT(i, 0);
    // lastIndexOf searches backwards from the message, so only a frame standing before it counts.
    EXPECT_TRUE(contenu.lastIndexOf(QStringLiteral("===="), i) > 0);
}

// Mode 0 is left out because it is the one that asks the operator; these five must let the close
// go on with annule still 0.
INSTANTIATE_TEST_SUITE_P(Cas, ModeTest,
                         ::testing::Values(CasMode{1, "Form closed by code action"},
                                           CasMode{2, "Form closed because Windows is shutting down"},
                                           CasMode{3, "Form closed by the Taskmanager"},
                                           CasMode{4, "Form closed because MDI Form closed"},
                                           CasMode{5, "Form closed by the owner"}));

TEST_F(FinProgrammeTest, TheUnloadRunsInItsFixedOrderAndAnnouncesEveryCartEmpty) {
    Tableau();
    Espions();
    // Opens the way to the saving and the cart announcements; the test of an unfinished load
    // leaves it unset and expects neither.
    DemarrageTermine = true;
    Decharge();
    EXPECT_TRUE(ApplicationEnFermeture);
    QStringList attendu{"FrmStart"};
    // Letters follow the wall column and digits the line: i = 0 gives "A1 0", i = 10 gives "B3 0"
    // and i = 31 gives "D8 0".
    for (int i = 0; i < 32; ++i)
        attendu << QStringLiteral("%1%2 0").arg(QChar(u'A' + i / 8)).arg(i % 8 + 1);
    attendu << "FrmPitch"
            << "Fin 0";
    // Comparing whole lists also catches an extra or repeated announcement, not only a wrong
    // order.
    EXPECT_EQ(ordre, attendu);
    EXPECT_FALSE(FrmStartOuvert);
    EXPECT_EQ(EditeurMorceauCharge, 0);
    // Keeps only lines that begin with the ten dashes and Form_Unload, or with Unload, so other
    // log lines cannot disturb the comparison.
    const QStringList etapes = TextesLog().filter(QRegularExpression("^(-{10} Form_Unload|Unload)"));
    EXPECT_EQ(etapes,
              QStringList({"---------- Form_Unload: Start", "Unload: FrmStart", "Unload: FrmMorceau",
                           "Unload: FrmDetailDonnees", "Unload: FrmPitch", "Unload: FrmListeRecherche",
                           "---------- Form_Unload: End", "Unload: FrmSetupModeFonctionnement",
                           "Unload_FrmSetup: Start", "Unload_FrmSetup: End"}));
}

TEST_F(FinProgrammeTest, ALitConsoleButtonIsSwitchedOffBeforeTheClosingFlag) {
    Tableau();
    Tableur().DefinitTextMatrix(TableurCartouches::Ligne(10), K::Etat, QStringLiteral("1"));
    QStringList appels;
    VoisinsFactices voisins(appels);
    voisins.Installe();
    voisins.consoleConnectee = true;
    // Every button's lamp is looked at while the program is not closing yet; the lit ones are then
    // pressed on the console's own side (tests/gpio: the console's shutdown puts them out).
    QStringList vues;
    bool ferme = false;
    voisins.lampeAllumee = [&](int16_t c, int16_t l) {
        // Once true it stays true, so a single lamp query made after the closing flag is enough to
        // fail the test.
        ferme = ferme || ApplicationEnFermeture;
        vues << QStringLiteral("%1,%2").arg(c).arg(l);
        return (c == 2 && l == 3) || (c == 4 && l == 8);
    };
    Decharge();
    // With the first and last entries below, this shows a walk over the 4 by 8 wall from 1,1 to
    // 4,8.
    EXPECT_EQ(vues.size(), 32);
    EXPECT_EQ(vues.value(0), QStringLiteral("1,1"));
    EXPECT_EQ(vues.value(31), QStringLiteral("4,8"));
    EXPECT_FALSE(ferme);
    EXPECT_TRUE(ApplicationEnFermeture);
    // The lamp hook refers to locals of this test, so it is removed before they go out of scope.
    // The checks above are all EXPECT, so a failed one does not skip this line.
    VoisinsFactices::Desinstalle();
}

// Blank folders keep the file's former value; the window's geometry goes to "_Positions".
TEST_F(FinProgrammeTest, TheImportFoldersAreSavedButABlankOneKeepsItsFormerValue) {
    const QString dossiers = NomFichierSettings(QStringLiteral("_Dossiers"));
    // Seeds a former value under key 3; the array index is the key, so the blank entry 3 could
    // overwrite exactly this one.
    ASSERT_TRUE(EcritureIni(dossiers, "Dossiers", "3", "C:\\Ancien\\"));
    DossiersImport[0] = QStringLiteral("C:\\Imports\\");
    DossiersImport[3] = QStringLiteral("   ");
    DemarrageTermine = true;
    Decharge();
    EXPECT_EQ(LectureIni(dossiers, "Dossiers", "0", "?"), QStringLiteral("C:\\Imports\\"));
    EXPECT_EQ(LectureIni(dossiers, "Dossiers", "3", "?"), QStringLiteral("C:\\Ancien\\"));
    // Getting the default "?" back shows that no key was written for a folder that was never
    // filled in.
    EXPECT_EQ(LectureIni(dossiers, "Dossiers", "5", "?"), QStringLiteral("?"));
    // The folders are global, so they are emptied to keep these paths out of the next test.
    DossiersImport = {};
}

// A refused second start must not overwrite the running copy's values nor announce its carts.
TEST_F(FinProgrammeTest, AnUnloadBeforeTheEndOfTheLoadSavesAndAnnouncesNothing) {
    Tableau();
    Espions();
    // A folder that would be worth saving: the missing file below is then due to the unfinished
    // load, not to blank entries.
    DossiersImport[0] = QStringLiteral("C:\\Imports\\");
    Decharge();
    EXPECT_FALSE(ordre.contains(QStringLiteral("A1 0")));
    EXPECT_FALSE(QFile::exists(racine.Natif(NomFichierSettings(QStringLiteral("_Dossiers")))));
    EXPECT_FALSE(TextesLog().contains(QStringLiteral("Unload_FrmSetup: Start")));
    DossiersImport = {};
}

TEST_F(FinProgrammeTest, WithoutTheToolsKillProgramTheProgramEnds) {
    Decharge();
    EXPECT_TRUE(Processus_().lances.isEmpty());
    EXPECT_EQ(ordre, QStringList{"Fin 0"});
}

TEST_F(FinProgrammeTest, TheToolsKillProgramStartsByItsAbsolutePathWithTheCaption) {
    racine.EcritFichier(DossierApplication + NomOutilsKill, "#!/bin/sh\n");
    // Executable and writable by the owner alone, which is the combination the shutdown accepts.
    ASSERT_TRUE(QFile::setPermissions(Outil(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    Decharge();
    ASSERT_EQ(Processus_().lances.size(), 1);
    EXPECT_EQ(Processus_().lances[0].programme, Outil());
    EXPECT_TRUE(QFileInfo(Processus_().lances[0].programme).isAbsolute());
    EXPECT_EQ(Processus_().lances[0].arguments, QStringList{CaptionFenetrePrincipale});
    EXPECT_TRUE(ordre.isEmpty()) << "the program does not end itself";
}

struct CasOutil {
    const char* nom;
    QFileDevice::Permissions permissions;
};

class OutilRefuseTest : public FinProgrammeTest, public ::testing::WithParamInterface<CasOutil> {};

TEST_P(OutilRefuseTest, AnythingElseIsNeverStarted) {
    racine.EcritFichier(DossierApplication + QString::fromUtf8(GetParam().nom), "#!/bin/sh\n");
    QFile::setPermissions(racine.Natif(DossierApplication + QString::fromUtf8(GetParam().nom)),
                          GetParam().permissions);
    Decharge();
    EXPECT_TRUE(Processus_().lances.isEmpty());
    EXPECT_EQ(ordre, QStringList{"Fin 0"});
}

// Each row breaks one condition: no execute right, writable by the group, writable by others, and
// lastly good permissions under a name ending in .exe. In each case the program must end by
// itself.
INSTANTIATE_TEST_SUITE_P(
    Cas, OutilRefuseTest,
    ::testing::Values(
        CasOutil{"ZQ3_Tools_Kill", QFile::ReadOwner | QFile::WriteOwner},
        CasOutil{"ZQ3_Tools_Kill", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                       QFile::WriteGroup},
        CasOutil{"ZQ3_Tools_Kill", QFile::ReadOwner | QFile::ExeOwner | QFile::WriteOther | QFile::ExeOther},
        CasOutil{"ZQ3_Tools_Kill.exe", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner}));

// Card pipes: each is stopped and released; a refused call is reported and the rest still runs.
class FinProgrammeCarteTest : public SuiteTest {
protected:
    void SetUp() override {
        SuiteTest::SetUp();
        FinProgramme = [](int32_t) {};
    }
};

TEST_F(FinProgrammeCarteTest, ARefusedCardCallIsReportedAndTheReleaseGoesOn) {
    Carte();
    // Drops the calls made while the card was set up, so the positions below concern the unload
    // alone.
    carte->clearJournal();
    carte->FailNext(QStringLiteral("TOOLPipeStop"), 5);
    int16_t annule = 0;
    Form_Unload(annule);
    const QStringList journal = carte->journal();
    const auto indice = [&](const char* debut) {
        for (int i = 0; i < journal.size(); ++i)
            if (journal[i].startsWith(QLatin1String(debut))) return i;
        return -1;
    };
    // Must be checked as well as the order: a stop that never happened gives -1, and the next
    // comparison would then pass for any release found.
    EXPECT_GE(indice("TOOLPipeStop"), 0);
    EXPECT_GT(indice("TOOLReleasePipe"), indice("TOOLPipeStop"));
    EXPECT_GT(indice("TOOLUnregister"), indice("TOOLReleasePipe"));
    EXPECT_FALSE(ListeLog().Items().filter(QStringLiteral("Unload: Stop Sound")).isEmpty());
    EXPECT_FALSE(
        ListeLog().Items().filter(QStringLiteral("Err: ZEDOvuda Error (TOOLPipeStop |OUT)")).isEmpty());
}

} // namespace
