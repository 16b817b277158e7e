/*
 * Runs the copy, move, rename and delete functions, for one file and for a folder's contents, on a
 * temporary tree that stands for Windows drives and shares. The tests give Windows paths to the
 * functions and use racine.Natif to reach the same file on the host. Failures come from Fautes_(),
 * where a path, a kind of disk operation and a result number are registered before the call.
 * Afterwards the tests compare the files left on disk with the text of the log, and often with the
 * incident list, which receives only some of the failures. The exact wording of the log lines is
 * part of what is checked.
 */
#include "foundation/log_lignes.h"
#include "foundation/operations_fichiers.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/modes_fichiers.h"
#include "support/racine_temporaire.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Lets one table of cases drive the four functions through Lance.
enum class Op { Copie, Suppression, Deplacement, Renommage };

// Calls the function that op stands for. A deletion ignores cible, and a rename always passes the
// same caller name, which is why the expected File_Rename lines end in "|Sub:
// Lib_Public:TraceLogForce".
bool Lance(Op op, const QString& source, const QString& cible, int32_t drapeaux = 0) {
    switch (op) {
    case Op::Copie:
        return File_Copy(source, cible, drapeaux);
    case Op::Suppression:
        return File_Delete(source, drapeaux);
    case Op::Deplacement:
        return File_Move(source, cible, drapeaux);
    case Op::Renommage:
        return File_Rename(source, cible, drapeaux, "Lib_Public:TraceLogForce");
    }
    // Each of the four operations returns from the switch; this line only keeps a value outside
    // the enum from running off the end of the function.
    return false;
}
} // namespace

class OperationsTest : public TestAvecRacine {
protected:
    // The base fixture is set up first, before racine is written to. Logging is switched on
    // because nearly all tests read the log, and an empty log proves something only while logging
    // is active.
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
        // The contents "AAAA" serve as a witness: a test that reads them at the target knows the
        // file came from here, and one that reads them at the source knows it was left alone.
        racine.EcritFichier("C:\\Sons\\a.wav", "AAAA");
        // Zero bytes on purpose: File_Delete accepts such a file, while copy, move and rename
        // report it as not found.
        racine.EcritFichier("C:\\Sons\\Vide.wav", "");
        racine.CreeDossier("C:\\Copies");
    }
};

// The warnings before any disk work.
struct CasAvertissement {
    // The operation also decides the function name at the start of the expected line.
    Op op;
    const char* source;
    const char* cible;
    const char* ligne; // nullptr: no line
};

// WithParamInterface adds only the parameter to a fixture that is already a test; TestWithParam
// would bring in a second testing::Test base.
class AvertissementTest : public OperationsTest, public ::testing::WithParamInterface<CasAvertissement> {};

TEST_P(AvertissementTest, RefusesWithOneWarning) {
    const CasAvertissement& c = GetParam();
    EXPECT_FALSE(Lance(c.op, QString::fromUtf8(c.source), QString::fromUtf8(c.cible)));
    // The whole log is compared, so a second line fails the case as surely as a wrong one, and a
    // null ligne demands an empty log.
    EXPECT_EQ(TextesLog(), c.ligne ? QStringList{QString::fromUtf8(c.ligne)} : QStringList{});
    // These refusals are warnings for the log alone and must not reach the incident list.
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
    // Matters most where a.wav is itself the source and only the target is refused.
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\a.wav"), "AAAA");
}

// A name made only of blanks counts as null. A pattern such as "*.wav" is reported as a refused
// wildcard and not as a missing file, though no file bears that name, so the wildcard test has to
// come before the search on disk. "|" is refused in the same way as "*" and "?". For a missing
// source the extension counts: ".wav" gives a warning, ".gpx" gives false with no line.
INSTANTIATE_TEST_SUITE_P(
    Cas, AvertissementTest,
    ::testing::Values(
        CasAvertissement{Op::Copie, "   ", "C:\\Copies\\", "Warning: File_Copy: File name null"},
        CasAvertissement{Op::Suppression, "", "", "Warning: File_Delete: File name null"},
        CasAvertissement{Op::Deplacement, " ", "C:\\Copies\\", "Warning: File_Move: File name null"},
        CasAvertissement{Op::Renommage, "", "C:\\b.wav",
                         "Warning: File_Rename: File name null |Sub: Lib_Public:TraceLogForce"},
        CasAvertissement{Op::Copie, "C:\\Sons\\x.wav", "C:\\Copies\\",
                         "Warning: File_Copy: File not found: C:\\Sons\\x.wav"},
        CasAvertissement{Op::Suppression, "C:\\Sons\\x.wav", "",
                         "Warning: File_Delete: File not found: C:\\Sons\\x.wav"},
        CasAvertissement{Op::Deplacement, "C:\\Sons\\x.wav", "C:\\Copies\\",
                         "Warning: File_Move: File not found: C:\\Sons\\x.wav"},
        CasAvertissement{
            Op::Renommage, "C:\\Sons\\x.wav", "C:\\Sons\\y.wav",
            "Warning: File_Rename: File not found: C:\\Sons\\x.wav |Sub: Lib_Public:TraceLogForce"},
        // A waveform cache that does not exist yet is no news.
        CasAvertissement{Op::Suppression, "C:\\Sons\\x.gpx", "", nullptr},
        CasAvertissement{Op::Copie, "C:\\Sons\\x.gpx", "C:\\Copies\\", nullptr},
        // An empty source is no file to copy, move or rename.
        CasAvertissement{Op::Copie, "C:\\Sons\\Vide.wav", "C:\\Copies\\",
                         "Warning: File_Copy: File not found: C:\\Sons\\Vide.wav"},
        CasAvertissement{Op::Deplacement, "C:\\Sons\\Vide.wav", "C:\\Copies\\",
                         "Warning: File_Move: File not found: C:\\Sons\\Vide.wav"},
        CasAvertissement{
            Op::Renommage, "C:\\Sons\\Vide.wav", "C:\\Sons\\V.wav",
            "Warning: File_Rename: File not found: C:\\Sons\\Vide.wav |Sub: Lib_Public:TraceLogForce"},
        // One file at a time: wildcards are refused, in the source or the target.
        CasAvertissement{Op::Suppression, "C:\\Sons\\*.wav", "",
                         "Warning: File_Delete: Wildcard refused: C:\\Sons\\*.wav"},
        CasAvertissement{Op::Copie, "C:\\Sons\\a.wav", "C:\\Copies\\?.wav",
                         "Warning: File_Copy: Wildcard refused: C:\\Copies\\?.wav"},
        CasAvertissement{Op::Deplacement, "C:\\Sons\\*.*", "C:\\Copies\\",
                         "Warning: File_Move: Wildcard refused: C:\\Sons\\*.*"},
        CasAvertissement{
            Op::Renommage, "C:\\Sons\\a.wav", "C:\\Sons\\a|b.wav",
            "Warning: File_Rename: Wildcard refused: C:\\Sons\\a|b.wav |Sub: Lib_Public:TraceLogForce"}));

// The counterpart of the Vide.wav cases above: an empty file can be deleted, and without any log
// line.
TEST_F(OperationsTest, DeleteTakesAnEmptyFile) {
    EXPECT_TRUE(File_Delete("C:\\Sons\\Vide.wav"));
    EXPECT_FALSE(racine.Existe("C:\\Sons\\Vide.wav"));
    EXPECT_TRUE(TextesLog().isEmpty());
}

TEST_F(OperationsTest, CopyReplacesMakesFoldersAndKeepsTheDate) {
    // A date long past and in whole seconds: it cannot be mistaken for the time of the copy, and
    // it compares equal on a file system that keeps no fractions.
    const QDateTime date(QDate(2015, 3, 4), QTime(5, 6, 7));
    QFile source(racine.Natif("C:\\Sons\\a.wav"));
    // setFileTime needs an open file, and ReadWrite opens it without truncating; WriteOnly alone
    // would empty a.wav.
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    ASSERT_TRUE(source.setFileTime(date, QFileDevice::FileModificationTime));
    source.close();
    // Longer than the new contents, so a copy that overwrote without truncating would leave a tail
    // after "AAAA".
    racine.EcritFichier("C:\\Copies\\a.wav", "old contents");

    EXPECT_TRUE(File_Copy("C:\\Sons\\a.wav", "C:\\Copies\\a.wav", DrapeauxFichier::CopieSilencieuse));
    EXPECT_EQ(racine.LitFichier("C:\\Copies\\a.wav"), "AAAA");
    // The source is spelled in another letter case, so the file must be found whatever the case,
    // even on a host that tells cases apart. Neither folder of the target exists yet, and the copy
    // has to make both.
    EXPECT_TRUE(File_Copy("c:\\sons\\A.WAV", "C:\\Nouveau\\Dossier\\b.wav"));
    EXPECT_EQ(racine.LitFichier("C:\\Nouveau\\Dossier\\b.wav"), "AAAA");
    EXPECT_EQ(QFileInfo(racine.Natif("C:\\Nouveau\\Dossier\\b.wav")).lastModified(), date);
    // A copy leaves its source in place; without this check a move would pass the test too.
    EXPECT_TRUE(racine.Existe("C:\\Sons\\a.wav"));
    EXPECT_TRUE(TextesLog().isEmpty()) << TextesLog().join('\n').toStdString();
}

// A copy is readable as any other file of its folder, whatever the source's mode: a new one gets 0666
// less the umask, a replaced one keeps its own; a move keeps the file's own mode.
TEST_F(OperationsTest, ACopyHasTheModeOfAnOrdinaryNewFileOrKeepsTheReplacedOnesAndAMoveKeepsItsOwn) {
    const QString source = QStringLiteral("C:\\Sons\\a.wav");
    // With 0600 on the source, a copy that simply took over its mode would show up as 0600 where
    // 0644, 0640 or 0664 is expected.
    ASSERT_EQ(::chmod(QFile::encodeName(racine.Natif(source)).constData(), 0600), 0);
    const struct {
        const char* cible;
        // The process umask during the copy. It should count only for new files: e664 keeps 0664
        // even under 077.
        mode_t umask;
        int existant; // the target's mode before, -1 when there is none
        // For a new file this is 0666 with the umask bits removed, so 027 gives 0640; for a
        // replaced one it equals existant.
        int attendu;
    } cas[] = {{"C:\\Copies\\n022.wav", 022, -1, 0644},
               {"C:\\Copies\\n027.wav", 027, -1, 0640},
               {"C:\\Copies\\n077.wav", 077, -1, 0600},
               {"C:\\Copies\\e664.wav", 077, 0664, 0664},
               {"C:\\Copies\\e640.wav", 022, 0640, 0640}};
    for (const auto& c : cas) {
        const QString cible = QString::fromLatin1(c.cible);
        if (c.existant >= 0) {
            racine.EcritFichier(cible, "old");
            // The mode is set after the file is written, since chmod is not subject to the umask
            // whereas the creation of a file is.
            ASSERT_EQ(::chmod(QFile::encodeName(racine.Natif(cible)).constData(), mode_t(c.existant)), 0);
        }
        // Declared outside the block so that the result can be checked once the umask object is
        // gone; the umask then applies to the copy and not to the reads and checks that follow.
        bool copie = false;
        {
            const Umask u(c.umask);
            copie = File_Copy(source, cible, DrapeauxFichier::CopieSilencieuse);
        }
        ASSERT_TRUE(copie) << c.cible;
        EXPECT_EQ(racine.LitFichier(cible), "AAAA") << c.cible;
        EXPECT_EQ(ModeFichier(racine.Natif(cible)), c.attendu) << c.cible;
    }
    // The source still has 0600, and the move must bring that along instead of the mode a new file
    // would get. The target folder does not exist beforehand.
    EXPECT_TRUE(File_Move(source, QStringLiteral("C:\\Deplaces\\a.wav"), DrapeauxFichier::OuiATout));
    EXPECT_EQ(ModeFichier(racine.Natif(QStringLiteral("C:\\Deplaces\\a.wav"))), 0600);
}

// Two ways of naming a folder as the target. "C:\\Copies" has no final backslash but exists as a
// folder; "C:\\Nouveau\\" does not exist, and its final backslash alone says that it is one. The
// copy comes first because the move takes the source away.
TEST_F(OperationsTest, ATargetFolderReceivesTheFileUnderItsName) {
    EXPECT_TRUE(File_Copy("C:\\Sons\\a.wav", "C:\\Copies"));
    EXPECT_EQ(racine.LitFichier("C:\\Copies\\a.wav"), "AAAA");
    EXPECT_TRUE(File_Move("C:\\Sons\\a.wav", "C:\\Nouveau\\", DrapeauxFichier::OuiATout));
    EXPECT_EQ(racine.LitFichier("C:\\Nouveau\\a.wav"), "AAAA");
    EXPECT_FALSE(racine.Existe("C:\\Sons\\a.wav"));
}

TEST_F(OperationsTest, MoveReplacesOnlyWhenTheFlagsSaySo) {
    racine.EcritFichier("C:\\Copies\\a.wav", "old");
    // With no flags the existing target stops the move, which is reported as cancelled, 1223, and
    // leaves both files as they were. The same call with OuiATout then succeeds, so the flag alone
    // makes the difference.
    EXPECT_FALSE(File_Move("C:\\Sons\\a.wav", "C:\\Copies\\a.wav", 0));
    EXPECT_EQ(TextesLog(), QStringList({"File_Move: Err: 1223 |Cancelled. File: C:\\Sons\\a.wav"}));
    EXPECT_EQ(racine.LitFichier("C:\\Copies\\a.wav"), "old");
    EXPECT_TRUE(File_Move("C:\\Sons\\a.wav", "C:\\Copies\\a.wav", DrapeauxFichier::OuiATout));
    EXPECT_EQ(racine.LitFichier("C:\\Copies\\a.wav"), "AAAA");
}

// An existing target gives 183 and the same line in the log and in the incident list. The refused
// rename must leave a.wav in place, since the second rename, to a free name and with an empty
// caller name, starts from it.
TEST_F(OperationsTest, RenameNeverReplacesAnExistingFile) {
    racine.EcritFichier("C:\\Sons\\b.wav", "BB");
    EXPECT_FALSE(File_Rename("C:\\Sons\\a.wav", "C:\\Sons\\b.wav", 0, "Lib_Public:TraceLogForce"));
    const QString ligne =
        "File_Rename: Err: 183 |Target file already exists: Source: C:\\Sons\\a.wav |Target: "
        "C:\\Sons\\b.wav |Sub: Lib_Public:TraceLogForce";
    EXPECT_EQ(TextesLog(), QStringList{ligne});
    EXPECT_EQ(TextesIncidents(), QStringList{ligne});
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\b.wav"), "BB");

    EXPECT_TRUE(File_Rename("C:\\Sons\\a.wav", "C:\\Sons\\20161226_1.Log", 0, ""));
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\20161226_1.Log"), "AAAA");
    EXPECT_FALSE(racine.Existe("C:\\Sons\\a.wav"));
}

// When letter case is ignored, the target name already exists: it is the source itself. That match
// must not count as a file in the way, or this would fail with 183. The listing shows that one
// file remains under the new name and that no second one was made.
TEST_F(OperationsTest, RenameCanChangeTheLetterCase) {
    EXPECT_TRUE(File_Rename("C:\\Sons\\a.wav", "C:\\Sons\\A.WAV", 0, "X:Y"));
    EXPECT_EQ(QDir(racine.Natif("C:\\Sons")).entryList(QDir::Files), QStringList({"A.WAV", "Vide.wav"}));
}

TEST_F(OperationsTest, CopyOntoItselfFails) {
    // The two names differ only in letter case, so they mean the same file, and opening the target
    // for writing would destroy the source. The copy has to notice this first and fail with 113.
    EXPECT_FALSE(File_Copy("C:\\Sons\\a.wav", "C:\\Sons\\A.wav"));
    // value(0) gives an empty string when the log is empty, so the check fails cleanly instead of
    // reading out of range.
    EXPECT_EQ(TextesLog().value(0), "File_Copy: Err: 113 |Source: C:\\Sons\\a.wav  Target: C:\\Sons\\A.wav");
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\a.wav"), "AAAA");
}

// An existing folder is not reported as a missing file: it gives error 124, and what it holds
// stays.
TEST_F(OperationsTest, AFolderIsNoFileToOperateOn) {
    racine.EcritFichier("C:\\Dossier\\x.wav", "x");
    EXPECT_FALSE(File_Delete("C:\\Dossier"));
    EXPECT_EQ(TextesLog(), QStringList({"File_Delete: Err: 124 |C:\\Dossier"}));
    EXPECT_TRUE(racine.Existe("C:\\Dossier\\x.wav"));
}

TEST_F(OperationsTest, AFailedCopyLogsTheFreeSpaceOfTheTargetDrive) {
    // The fault is tied to the native path of the source, because it takes effect at the level of
    // the disk operations, below the Windows names.
    Fautes_().Ajoute(racine.Natif("C:\\Sons\\a.wav"), OperationFichier::Copie, 32);
    EXPECT_FALSE(File_Copy("C:\\Sons\\a.wav", "C:\\Copies\\a.wav"));
    const QStringList lignes = TextesLog();
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[0],
              "File_Copy: Err: 32 |File in use. Source: C:\\Sons\\a.wav  Target: C:\\Copies\\a.wav");
    // The amount depends on the machine that runs the test, so only the fixed start and the unit
    // are compared.
    EXPECT_TRUE(lignes[1].startsWith("Free space for C:\\: ")) << lignes[1].toStdString();
    EXPECT_TRUE(lignes[1].endsWith(" Go") || lignes[1].endsWith(" Mo") || lignes[1].endsWith(" To"));
    // The free space line is an addition to the log; the incident list gets the failure alone.
    EXPECT_EQ(TextesIncidents(), QStringList{lignes[0]});
}

TEST_F(OperationsTest, AFailedCopyToAShareLogsOnlyTheFailure) {
    racine.CreeDossier("\\\\Serveur\\Sons");
    // This time the fault is on writing the target. The share has no drive letter, and the whole
    // log is compared to show that no free space line follows the failure.
    Fautes_().Ajoute(racine.Natif("\\\\Serveur\\Sons\\a.wav"), OperationFichier::Ecriture, 112);
    EXPECT_FALSE(File_Copy("C:\\Sons\\a.wav", "\\\\Serveur\\Sons\\a.wav"));
    EXPECT_EQ(
        TextesLog(),
        QStringList({"File_Copy: Err: 112 |Source: C:\\Sons\\a.wav  Target: \\\\Serveur\\Sons\\a.wav"}));
}

TEST_F(OperationsTest, ATargetFolderThatCannotBeMadeFailsTheCopy) {
    // The fault strikes the creation of the folder, before any file is copied; its number, 5, must
    // come through as the result of the copy itself.
    Fautes_().Ajoute(racine.Natif("C:\\Interdit"), OperationFichier::CreationDossier, 5);
    EXPECT_FALSE(File_Copy("C:\\Sons\\a.wav", "C:\\Interdit\\a.wav"));
    EXPECT_EQ(TextesLog().value(0),
              "File_Copy: Err: 5 |Source: C:\\Sons\\a.wav  Target: C:\\Interdit\\a.wav");
    EXPECT_FALSE(racine.Existe("C:\\Interdit"));
}

// Every wording of the failure lines, through injected faults.
struct CasEchec {
    Op op;
    // The number injected as the outcome of the disk operation, which must come back in the text
    // of ligne.
    int32_t resultat;
    // The first log line in full; a failed copy adds the free space line after it.
    const char* ligne;
    // Whether the same line must also be in the incident list. When false, that list has to be
    // empty.
    bool versIncidents;
};

class EchecTest : public OperationsTest, public ::testing::WithParamInterface<CasEchec> {};

TEST_P(EchecTest, OneLineWithTheResultNumber) {
    const CasEchec& c = GetParam();
    // Move and rename share one kind of fault, since a move within the tree is carried out as a
    // rename on disk.
    const OperationFichier genre = c.op == Op::Copie         ? OperationFichier::Copie
                                   : c.op == Op::Suppression ? OperationFichier::Suppression
                                                             : OperationFichier::Renommage;
    Fautes_().Ajoute(racine.Natif("C:\\Sons\\a.wav"), genre, c.resultat);
    EXPECT_FALSE(Lance(c.op, "C:\\Sons\\a.wav", "C:\\Copies\\b.wav", DrapeauxFichier::OuiATout));
    // Stops the test before the next line reads an entry that may not exist.
    ASSERT_GE(TextesLog().size(), 1);
    EXPECT_EQ(TextesLog()[0], QString::fromUtf8(c.ligne));
    // Two lines for a copy, whose target is on a drive: the failure, then the free space.
    EXPECT_EQ(TextesLog().size(), c.op == Op::Copie ? 2 : 1);
    EXPECT_EQ(TextesIncidents(), c.versIncidents ? QStringList{QString::fromUtf8(c.ligne)} : QStringList{});
    // Whatever the operation, a failure must lose nothing: the source is intact and no partial
    // target remains.
    EXPECT_EQ(racine.LitFichier("C:\\Sons\\a.wav"), "AAAA");
    EXPECT_FALSE(racine.Existe("C:\\Copies\\b.wav"));
}

// The wording and the destination depend on the operation as well as on the number. 32 is only a
// warning for a deletion and stays out of the incident list, but is an error sent there for the
// other three. 1026 and 1223 reach the incidents only for a copy. 5 has no explanation of its own,
// so its line goes straight from the number to the paths. The punctuation differs too, "File in
// use. Source:" for a copy against "File in use: Source:" for a rename, and must be kept.
INSTANTIATE_TEST_SUITE_P(
    Lignes, EchecTest,
    ::testing::Values(
        CasEchec{Op::Copie, 32,
                 "File_Copy: Err: 32 |File in use. Source: C:\\Sons\\a.wav  Target: C:\\Copies\\b.wav", true},
        CasEchec{
            Op::Copie, 1026,
            "File_Copy: Err: 1026 |Source file missing. Source: C:\\Sons\\a.wav  Target: C:\\Copies\\b.wav",
            true},
        CasEchec{Op::Copie, 1223,
                 "File_Copy: Err: 1223 |Cancelled. Source: C:\\Sons\\a.wav  Target: C:\\Copies\\b.wav", true},
        CasEchec{Op::Copie, 14,
                 "File_Copy: Err: 14 |Out of memory. Source: C:\\Sons\\a.wav  Target: C:\\Copies\\b.wav",
                 true},
        CasEchec{Op::Copie, 5, "File_Copy: Err: 5 |Source: C:\\Sons\\a.wav  Target: C:\\Copies\\b.wav", true},
        CasEchec{Op::Suppression, 2, "File_Delete: Warning: 2 |File not found: C:\\Sons\\a.wav", false},
        CasEchec{Op::Suppression, 32, "File_Delete: Warning: 32 |File in use: C:\\Sons\\a.wav", false},
        CasEchec{Op::Suppression, 1026, "File_Delete: Err: 1026 |Source file missing: C:\\Sons\\a.wav",
                 false},
        CasEchec{Op::Suppression, 1223, "File_Delete: Warning: 1223 |Cancelled: File: C:\\Sons\\a.wav",
                 false},
        CasEchec{Op::Suppression, 5, "File_Delete: Err: 5 |C:\\Sons\\a.wav", true},
        CasEchec{Op::Deplacement, 32, "File_Move: Err: 32 |File in use: C:\\Sons\\a.wav", true},
        CasEchec{Op::Deplacement, 1026, "File_Move: Err: 1026 |Source file missing: C:\\Sons\\a.wav", false},
        CasEchec{Op::Deplacement, 1223, "File_Move: Err: 1223 |Cancelled. File: C:\\Sons\\a.wav", false},
        CasEchec{Op::Deplacement, 5, "File_Move: Err: 5 |File: C:\\Sons\\a.wav", true},
        CasEchec{Op::Renommage, 183,
                 "File_Rename: Err: 183 |Target file already exists: Source: C:\\Sons\\a.wav |Target: "
                 "C:\\Copies\\b.wav |Sub: Lib_Public:TraceLogForce",
                 true},
        CasEchec{
            Op::Renommage, 32,
            "File_Rename: Err: 32 |File in use: Source: C:\\Sons\\a.wav |Target: C:\\Copies\\b.wav |Sub: "
            "Lib_Public:TraceLogForce",
            true},
        CasEchec{
            Op::Renommage, 1026,
            "File_Rename: Err: 1026 |Source file missing: C:\\Sons\\a.wav |Target: C:\\Copies\\b.wav |Sub: "
            "Lib_Public:TraceLogForce",
            false},
        CasEchec{
            Op::Renommage, 1223,
            "File_Rename: Err: 1223 |Cancelled: Source: C:\\Sons\\a.wav |Target: C:\\Copies\\b.wav |Sub: "
            "Lib_Public:TraceLogForce",
            false},
        CasEchec{Op::Renommage, 5,
                 "File_Rename: Err: 5 |Source: C:\\Sons\\a.wav |Target: C:\\Copies\\b.wav |Sub: "
                 "Lib_Public:TraceLogForce",
                 true}));

class ContenuDossierTest : public OperationsTest {
protected:
    // Adds another extension, a name that starts with a dot and a subfolder with a file of its
    // own. With a.wav and Vide.wav from the parent, C:\\Sons then holds four files directly.
    void SetUp() override {
        OperationsTest::SetUp();
        racine.EcritFichier("C:\\Sons\\b.mp3", "BB");
        racine.EcritFichier("C:\\Sons\\.cache", "C");
        racine.EcritFichier("C:\\Sons\\Sous\\d.wav", "D");
    }
    // Hidden is needed for ".cache" to be listed on Unix. Name alone sorts by character code, so
    // the order is ".cache", "Vide.wav", "a.wav", with capitals before small letters.
    QStringList Fichiers(const QString& dossier) const {
        return QDir(racine.Natif(dossier)).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// "*.*" takes in ".cache" and also the empty Vide.wav, which File_Copy refuses when it is named
// alone. Both levels of the target folder are made on the way.
TEST_F(ContenuDossierTest, CopiesEveryFileButNotTheSubfolders) {
    EXPECT_TRUE(
        File_CopyContenuDossier("C:\\Sons", "*.*", "C:\\Bkp\\Settings", DrapeauxFichier::CopieSilencieuse));
    EXPECT_EQ(Fichiers("C:\\Bkp\\Settings"), QStringList({".cache", "Vide.wav", "a.wav", "b.mp3"}));
    EXPECT_FALSE(racine.Existe("C:\\Bkp\\Settings\\Sous"));
    EXPECT_EQ(Fichiers("C:\\Sons").size(), 4);
    EXPECT_TRUE(TextesLog().isEmpty());
}

// "*.WAV" matches the names in small letters, and a final backslash on either folder makes no
// difference. d.wav would match as well but lies in a subfolder, so it must stay.
TEST_F(ContenuDossierTest, MovesTheFilesThatMatch) {
    EXPECT_TRUE(File_MoveContenuDossier("C:\\Sons\\", "*.WAV", "C:\\Local\\", DrapeauxFichier::OuiATout));
    EXPECT_EQ(Fichiers("C:\\Local"), QStringList({"Vide.wav", "a.wav"}));
    EXPECT_EQ(Fichiers("C:\\Sons"), QStringList({".cache", "b.mp3"}));
    EXPECT_TRUE(racine.Existe("C:\\Sons\\Sous\\d.wav"));
}

TEST_F(ContenuDossierTest, DeletesTheFilesThatMatch) {
    EXPECT_TRUE(File_DeleteContenuDossier("C:\\Sons", "*.mp3"));
    EXPECT_EQ(Fichiers("C:\\Sons"), QStringList({".cache", "Vide.wav", "a.wav"}));
}

// A folder that does not exist and a pattern that matches nothing end alike: false, and one
// warning that shows the folder and the pattern joined. The lines bear the names of the functions
// for one file, File_Move and File_Copy.
TEST_F(ContenuDossierTest, NothingToMatchIsLoggedAsNotFound) {
    EXPECT_FALSE(
        File_MoveContenuDossier("C:\\Sons_Rotalier_00", "*.*", "C:\\Local\\", DrapeauxFichier::OuiATout));
    EXPECT_FALSE(File_CopyContenuDossier("C:\\Sons", "*.ogg", "C:\\Local\\"));
    EXPECT_EQ(TextesLog(), QStringList({"Warning: File_Move: File not found: C:\\Sons_Rotalier_00\\*.*",
                                        "Warning: File_Copy: File not found: C:\\Sons\\*.ogg"}));
}

// Only the last part of the joined path may hold wildcards, and the pattern may not bring a folder
// of its own: "Sons\\*.wav" is refused although C:\\Sons has matching files. An empty folder
// counts as a null name and is not taken as the current folder. The final count shows that the
// refused deletions removed nothing.
TEST_F(ContenuDossierTest, RefusesAPatternOutsideTheLastName) {
    EXPECT_FALSE(File_CopyContenuDossier("C:\\S*", "*.*", "C:\\Local\\"));
    EXPECT_FALSE(File_DeleteContenuDossier("C:\\", "Sons\\*.wav"));
    EXPECT_FALSE(File_DeleteContenuDossier("", "*.wav"));
    EXPECT_EQ(TextesLog(), QStringList({"Warning: File_Copy: Wildcard refused: C:\\S*\\*.*",
                                        "Warning: File_Delete: Wildcard refused: C:\\Sons\\*.wav",
                                        "Warning: File_Delete: File name null"}));
    EXPECT_EQ(Fichiers("C:\\Sons").size(), 4);
}

TEST_F(ContenuDossierTest, TheFirstFailureIsLoggedAndEndsTheWork) {
    // Only a.wav, the third of the four in name order, is made to fail, so the test sees what
    // happens both before and after it. Files already moved are not brought back.
    Fautes_().Ajoute(racine.Natif("C:\\Sons\\a.wav"), OperationFichier::Renommage, 32);
    EXPECT_FALSE(File_MoveContenuDossier("C:\\Sons", "*.*", "C:\\Local", DrapeauxFichier::OuiATout));
    EXPECT_EQ(TextesLog(), QStringList({"File_Move: Err: 32 |File in use: C:\\Sons\\a.wav"}));
    // Name order: ".cache" and "Vide.wav" went before; "b.mp3" stays.
    EXPECT_EQ(Fichiers("C:\\Local"), QStringList({".cache", "Vide.wav"}));
    EXPECT_TRUE(racine.Existe("C:\\Sons\\b.mp3"));
}
