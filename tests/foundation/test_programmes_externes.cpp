/*
 * Checks how shell result codes become error numbers and French messages, and which files ShellEx
 * and ExecuterProgrammeExterne agree to open. The table test sends codes through
 * ErreurResultatShell and TraiteErreur. The other tests put files in the temporary root, make the
 * call, then read what the doubles recorded: Processus_() for what was opened, Dialogues_() for
 * what was shown, and ListeIncidents() for what was reported. Nothing reaches the real desktop, so
 * a refusal by it is simulated by setting reussite to false.
 */
#include "foundation/erreurs.h"
#include "foundation/fenetres.h"
#include "foundation/log_lignes.h"
#include "foundation/programmes_externes.h"
#include "foundation/version.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QFile>
#include <QWidget>

namespace {

// The expected number is the one printed in the incident line, read after TraiteErreur has run;
// ErreurShell's own numero is passed on but not compared.
struct CasShell {
    int32_t resultat;
    int32_t signale; // the number the reporter shows
    const char* message;
};

// WithParamInterface adds the parameter to a fixture that already exists; TestWithParam would
// bring in a second ::testing::Test base.
class ResultatShellTest : public TestAvecRacine, public ::testing::WithParamInterface<CasShell> {};

TEST_P(ResultatShellTest, EachFailureHasItsNumberAndFrenchMessage) {
    const CasShell& c = GetParam();
    const ErreurShell e = ErreurResultatShell(c.resultat);
    EXPECT_EQ(e.message, QString::fromUtf8(c.message));
    // TraiteErreur receives only the context, so the error has to be in ErreurCourante before the
    // call.
    ErreurCourante.Numero = e.numero;
    ErreurCourante.Description = e.message;
    ErreurCourante.Source = QStringLiteral("ZQ3_Rotalier.ShellEx");
    TraiteErreur(QStringLiteral("Lib_Systeme:ShellEx"));
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    // The blank and parenthesis after the number close it: "Err:7 (" is not found in a line
    // holding "Err:75 (".
    EXPECT_TRUE(ListeIncidents().Item(0).contains(QStringLiteral("Err:%1 (").arg(c.signale)))
        << ListeIncidents().Item(0).toStdString();
}

// Different codes may share a number (0 and 8 both give 7) or share a message under different
// numbers (27 and 31). For 11, 27, 31, 1 and -1 the number is the code plus 1048: 11 gives 1059
// and -1 gives 1047. Codes 1 and -1 also share the general message.
INSTANTIATE_TEST_SUITE_P(
    Table, ResultatShellTest,
    ::testing::Values(
        CasShell{0, 7, "Dépassement de mémoire"}, CasShell{8, 7, "Dépassement de mémoire"},
        CasShell{2, 53, "Fichier non trouvé"}, CasShell{3, 76, "Chemin d'accès non trouvé"},
        CasShell{5, 75, "Violation de partage: Erreur d'accès au Dossier/Fichier"},
        CasShell{26, 75, "Violation de partage: Erreur d'accès au Dossier/Fichier"},
        CasShell{11, 1059, "Cet exécutable est invalide ou corrompu"},
        CasShell{27, 1075, "Il n'y a aucune application associée à ce type de fichier"},
        CasShell{31, 1079, "Il n'y a aucune application associée à ce type de fichier"},
        CasShell{28, 286,
                 "Le fichier ne peut être ouvert car le délai d'attente est dépassé. Réessayez plus "
                 "tard"},
        CasShell{29, 285,
                 "Le fichier ne peut être ouvert car la transaction DDE a échoué. Réessayez plus tard"},
        CasShell{30, 285,
                 "Le fichier ne peut être ouvert car l'application est occupée. Réessayez plus tard"},
        CasShell{32, 48, "Le fichier dll ne peut être trouvé"},
        CasShell{1, 1049, "Erreur à l'ouverture ou l'impression du fichier sélectionné"},
        CasShell{-1, 1047, "Erreur à l'ouverture ou l'impression du fichier sélectionné"}));

class OuvertureTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
    // setPermissions replaces the whole set of rights, so read and write are listed again beside
    // the execute right.
    void Executable(const QString& texte, const QByteArray& contenu) {
        racine.EcritFichier(texte, contenu);
        QFile(racine.Natif(texte))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

TEST_F(OuvertureTest, ShellExOpensDocumentsAndFoldersWithTheDesktop) {
    racine.EcritFichier("C:\\Docs\\Notes.txt", "notes");
    EXPECT_TRUE(ShellEx("C:\\Docs\\Notes.txt", 10, QString(), QString(), "open"));
    EXPECT_TRUE(ShellEx("C:\\Docs\\", 10, QString(), QString(), "explore"));
    EXPECT_TRUE(ShellEx("c:\\docs\\notes.TXT", 1, QString(), QString(), "Open"));
    // The folder is handed over without its trailing backslash, and "c:\docs\notes.TXT" resolves
    // to the name the file was created under, so letter case in the request does not matter.
    EXPECT_EQ(Processus_().documents,
              QStringList({racine.Natif("C:\\Docs\\Notes.txt"), racine.Natif("C:\\Docs"),
                           racine.Natif("C:\\Docs\\Notes.txt")}));
    EXPECT_TRUE(Processus_().lances.isEmpty());
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

TEST_F(OuvertureTest, ShellExReportsAMissingFileOrFolderAsTheShellDid) {
    // The folder must exist for the first call to fail on the file alone, giving 53; the second
    // call names a folder that is missing too, giving 76.
    racine.CreeDossier("C:\\Docs");
    EXPECT_FALSE(ShellEx("C:\\Docs\\Absent.pdf", 10, QString(), QString(), "open"));
    EXPECT_FALSE(ShellEx("C:\\Nulle\\Part.pdf", 10, QString(), QString(), "open"));
    ASSERT_EQ(ListeIncidents().NbItems(), 2);
    EXPECT_TRUE(ListeIncidents().Item(0).endsWith(
        QStringLiteral("Err:53 (Fichier non trouvé)  Source:Lib_Systeme:ShellEx:20")))
        << ListeIncidents().Item(0).toStdString();
    EXPECT_TRUE(ListeIncidents().Item(1).contains(QStringLiteral("Err:76 (Chemin d'accès non trouvé)")));
    EXPECT_TRUE(Processus_().documents.isEmpty());
}

TEST_F(OuvertureTest, AFileTheDesktopCannotOpenIsReportedWithItsSource) {
    racine.EcritFichier("C:\\Docs\\Notes.xyz", "x");
    // The file exists, so the failure comes from the opening itself; it is reported as 1079, the
    // table's number for code 31.
    Processus_().reussite = false;
    EXPECT_FALSE(ShellEx("C:\\Docs\\Notes.xyz", 10, QString(), QString(), "open"));
    EXPECT_FALSE(ShellEx("C:\\Docs\\Notes.xyz", 10, QString(), QString(), "print"));
    ASSERT_EQ(ListeIncidents().NbItems(), 2);
    EXPECT_TRUE(ListeIncidents().Item(0).contains(
        QStringLiteral("Err:1079 (Il n'y a aucune application associée à ce type de fichier)")));
    EXPECT_TRUE(
        ListeIncidents().Item(0).contains(QStringLiteral("(Source: %1.ShellEx)").arg(NomExecutable())));
}

// Lanceur.desktop and Setup.EXE are written without the execute right and are refused all the
// same, so the refusal cannot depend on that right alone.
TEST_F(OuvertureTest, ShellExRefusesToOpenAProgram) {
    QFile elf(QStringLiteral("/bin/true"));
    ASSERT_TRUE(elf.open(QIODevice::ReadOnly));
    Executable("C:\\Docs\\Outil", elf.readAll());
    Executable("C:\\Docs\\script.sh", "#!/bin/sh\necho\n");
    racine.EcritFichier("C:\\Docs\\Lanceur.desktop", "[Desktop Entry]\nType=Application\nExec=true\n");
    racine.EcritFichier("C:\\Docs\\Setup.EXE", "MZ\x90\x00\x03\x00\x00\x00");
    Executable("C:\\Docs\\inconnu", QByteArray("\x01\x02\x03\x04\x05", 5));
    for (const char* f : {"C:\\Docs\\Outil", "C:\\Docs\\script.sh", "C:\\Docs\\Lanceur.desktop",
                          "C:\\Docs\\Setup.EXE", "C:\\Docs\\inconnu"})
        EXPECT_FALSE(ShellEx(f, 10, QString(), QString(), "open")) << f;
    EXPECT_TRUE(Processus_().documents.isEmpty());
    // One incident for each of the five files: a refusal is reported, not silently dropped.
    ASSERT_EQ(ListeIncidents().NbItems(), 5);
    EXPECT_TRUE(ListeIncidents().Item(0).contains(
        QStringLiteral("Err:70 (Ouverture refusée: ce fichier est un programme)")));
}

// Counterpart of the refusals above: "inconnu" and these two all carry the execute right, yet text
// and HTML still go to the desktop.
TEST_F(OuvertureTest, ADocumentMarkedExecutableByItsShareIsStillOpened) {
    Executable("C:\\Docs\\Notes.txt", "des notes, rien à exécuter\n");
    Executable("C:\\Docs\\Page.htm", "<html><body>Révisions</body></html>\n");
    EXPECT_TRUE(ShellEx("C:\\Docs\\Notes.txt", 10, QString(), QString(), "open"));
    EXPECT_TRUE(ShellEx("C:\\Docs\\Page.htm", 10, QString(), QString(), "open"));
    EXPECT_EQ(Processus_().documents.size(), 2);
}

TEST_F(OuvertureTest, ExecuterProgrammeExterneGivesTheShellResultAndShowsAFailure) {
    QWidget principale;
    principale.setWindowTitle(QStringLiteral("Velmora Rotalier"));
    // The title of the registered main window is what the message box is expected to carry further
    // down.
    DefinitFenetrePrincipale(&principale);
    racine.EcritFichier("C:\\Quenbrel\\Velmora\\ZQ3_Rotalier_Revisions.htm", "<html></html>");
    // Results above 32 mean success, as with the Windows ShellExecute call; 32 itself is still a
    // failure in the table above.
    EXPECT_GT(ExecuterProgrammeExterne(nullptr, "Open", "C:\\Quenbrel\\Velmora\\ZQ3_Rotalier_Revisions.htm",
                                       QString(), QString(), 1),
              32);
    EXPECT_TRUE(Dialogues_().questions.isEmpty());

    // The caller gets the raw shell code, 2, and not the 53 that the table pairs with it.
    EXPECT_EQ(ExecuterProgrammeExterne(nullptr, "Open", "C:\\Quenbrel\\Velmora\\Absent.htm", QString(),
                                       QString(), 1),
              2);
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(
        ListeIncidents().Item(0).contains(QStringLiteral("Source:Lib_Systeme:ExecuterProgrammeExterne")));
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    const auto& q = Dialogues_().questions[0];
    EXPECT_EQ(q.texte, QStringLiteral("Fichier non trouvé\r\n\r\nC:\\Quenbrel\\Velmora\\Absent.htm"));
    // The mask keeps bits 4 to 6 of the style, so the other bits may vary without failing the
    // test.
    EXPECT_EQ(q.style & 0x70, BoutonsMsg::Critique);
    EXPECT_EQ(q.titre, QStringLiteral("Velmora Rotalier"));
    // principale is a local of this test, so its pointer is withdrawn before the widget is
    // destroyed.
    DefinitFenetrePrincipale(nullptr);
}

} // namespace
