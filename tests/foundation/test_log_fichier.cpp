/*
 * Fills the log buffer, forces it to the file named after the program clock's day, and reads that
 * file back to check the header, the rotation by size, the clean-up of old files, the restart
 * advice and what happens when the write fails. Most tests go through Ecrit, which puts lines in
 * the buffer and forces one write, then through Lignes, which splits the resulting file. The
 * header, the size check, the clean-up and the retry after a failure depend on earlier writes and
 * on the time passed since, so the order of writes and clock advances within a test matters.
 */
#include "foundation/erreurs.h"
#include "foundation/etat_programme.h"
#include "foundation/log_entete.h"
#include "foundation/log_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/registre.h"
#include "foundation/reseau.h"
#include "foundation/systeme_info.h"
#include "foundation/version.h"
#include "platform/registry/registry.h"
#include "support/dossier_log.h"
#include "support/doublures.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {
// Both durations are in milliseconds, the unit of the clock's tick and of Avance.
constexpr int64_t kJour = 86400000;
constexpr int64_t kHeure = 3600000;
} // namespace

class LogFichierTest : public TestAvecDossierLog {
protected:
    void SetUp() override {
        TestAvecDossierLog::SetUp();
        AdresseReseauReglee = "192.0.2.7";
    }
    // Passes an empty name, which TraceLogForce fills with the day it writes for, and hands that
    // name back.
    static QString Force() {
        QString nom;
        TraceLogForce(nom);
        return nom;
    }
    // The lines go into the buffer as they are, without the time and columns TraceLog puts in
    // front, so tests can compare them whole. One write is forced for the lot, and it may fail or
    // be held back: the lines then stay in the buffer.
    static void Ecrit(const QStringList& lignes) {
        for (const QString& l : lignes)
            ListeLog().Ajoute(l);
        Force();
    }
    QString Natif(const QString& nom) const { return racine.Natif("C:\\Logs\\" + nom); }
    bool Existe(const QString& nom) const { return QFileInfo::exists(Natif(nom)); }
    // Reads the bytes as Latin-1. The file's last line break leaves an empty piece after the
    // split, which is dropped so that the sizes count real lines only.
    QStringList Lignes(const QString& nom = "20161226.Log") const {
        QStringList lignes = QString::fromLatin1(racine.LitFichier("C:\\Logs\\" + nom)).split("\r\n");
        if (!lignes.isEmpty() && lignes.last().isEmpty()) lignes.removeLast();
        return lignes;
    }
    // A file of the given size whose blocks are not written.
    void CreeFichier(const QString& nom, int64_t taille, const QByteArray& debut = "x\r\n") const {
        // ASSERT leaves only this helper when it fails, so the calling test goes on. The size
        // given is final: with the default start of 3 bytes, a size of 3 keeps it as it is and a
        // larger one extends the file.
        QFile f(Natif(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(debut);
        ASSERT_TRUE(f.resize(taille));
    }
    static bool EstEntete(const QString& ligne) { return ligne.startsWith(PrefixeEnteteLog); }
};

// The accented letter must come out as the single byte E9, and each line must end with CR LF, the
// last one included. Nine header lines and the two lines logged make 11.
TEST_F(LogFichierTest, BufferGoesToTodaysFileAfterTheHeader) {
    Ecrit({"first", "second é"});
    EXPECT_EQ(ListeLog().NbItems(), 0);
    const QByteArray octets = racine.LitFichier("C:\\Logs\\20161226.Log");
    EXPECT_TRUE(octets.endsWith("\r\nfirst\r\nsecond \xE9\r\n"));
    const QStringList lignes = Lignes();
    ASSERT_EQ(lignes.size(), 11);
    for (int i = 0; i < 9; ++i)
        EXPECT_TRUE(EstEntete(lignes[i])) << lignes[i].toStdString();
}

TEST_F(LogFichierTest, BlankDateNameIsSetToToday) {
    Horloge_().maintenant = QDateTime(QDate(2017, 3, 4), QTime(1, 2, 3));
    ListeLog().Ajoute("x");
    EXPECT_EQ(Force(), "20170304");
    EXPECT_TRUE(Existe("20170304.Log"));
}

// The uptime of 3 days, 12 minutes and 5 seconds has no hours, yet "0 H" is shown because days
// come before it.
TEST_F(LogFichierTest, NineLineHeader) {
    Horloge_().tick = static_cast<uint32_t>(3 * kJour + 12 * 60000 + 5000);
    Ecrit({"x"});
    // Spelled out instead of using PrefixeEnteteLog, so a change to that constant fails here. It
    // has 20 characters, and the 38 added below make a rule of 58.
    const QString p = "==:==:==:====:=:=:=:";
    const QString regle = p + QString(38, '=');
    EXPECT_EQ(regle.size(), 58);
    EXPECT_EQ(
        Lignes().mid(0, 9),
        QStringList({regle, p + "System started since 3 D 0 H 12 Min 5 Sec",
                     p + "App.Version: " + VersionApplication(),
                     p + "App.ExeName: C:\\Quenbrel\\Velmora\\" + NomExecutable() + ".exe",
                     p + "App.ProductName: Velmora", p + "Computer.Name: " + ComputerName() + " |192.0.2.7",
                     p + "ActiveTheme: WinClassic", p + "Operating System: " + GetOSDisplayString(), regle}));
    EXPECT_EQ(InfoVersionSysteme.dwPlatformId, PlateformeNT);
}

// Once a source is defined, its address replaces the one set in SetUp. Index 5 is the computer's
// line, the sixth of the header.
TEST_F(LogFichierTest, AddressLineReadsTheSettingsBoxOnceItIsThere) {
    DefinitSourceAdresseOrdinateur([] { return QStringLiteral("10.1.2.3"); });
    Ecrit({"x"});
    EXPECT_TRUE(Lignes()[5].endsWith(" |10.1.2.3"));
}

// A registry value and the theme name expected from it. The type is the Windows registry's own
// number: 1 for a string, 4 for a DWORD.
struct CasTheme {
    const char* valeur; // nullptr: no value
    uint32_t type;
    const char* attendu;
};

class ThemeTest : public LogFichierTest, public ::testing::WithParamInterface<CasTheme> {};

TEST_P(ThemeTest, ThemeLineFollowsTheRegistry) {
    const CasTheme& c = GetParam();
    // Without a value nothing is written to the registry, so the case covers the default,
    // WinClassic. A "1" counts as the themed display whether it is stored as a string or as a
    // DWORD.
    if (c.valeur)
        Reg_SetValue(registry::HKEY_CURRENT_USER,
                     "Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", "ThemeActive", c.valeur,
                     c.type);
    Ecrit({"x"});
    EXPECT_EQ(Lignes()[6], PrefixeEnteteLog + "ActiveTheme: " + c.attendu);
}

INSTANTIATE_TEST_SUITE_P(Valeurs, ThemeTest,
                         ::testing::Values(CasTheme{nullptr, 0, "WinClassic"}, CasTheme{"0", 4, "WinClassic"},
                                           CasTheme{"1", 4, "WinXP"}, CasTheme{"1", 1, "WinXP"},
                                           CasTheme{"non", 1, "WinClassic"}));

struct CasRien {
    const char* nom;
    QString dossier;
    bool actif;
    bool ligne;
};

class RienTest : public LogFichierTest, public ::testing::WithParamInterface<CasRien> {};

// The file of 1 October is old enough to be cleaned up, so its survival shows that the clean-up
// did not run either. No file is made for today, a waiting line stays in the buffer, and the day
// of the last header stays empty, so the header is still due at the first real write.
TEST_P(RienTest, NothingIsTouchedWithoutFolderLogOrLines) {
    const CasRien& c = GetParam();
    CreeFichier("20161001.Log", 10);
    DossierLog = c.dossier;
    LogActif = c.actif;
    if (c.ligne) ListeLog().Ajoute("x");
    Force();
    EXPECT_EQ(QDir(Natif("")).entryList(QDir::Files), QStringList({"20161001.Log"}));
    EXPECT_EQ(ListeLog().NbItems(), c.ligne ? 1 : 0);
    EXPECT_TRUE(EtatErreurLog.jourDernierEntete.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cas, RienTest,
                         ::testing::Values(CasRien{"blankFolder", "  ", true, true},
                                           CasRien{"logOff", "C:\\Logs\\", false, true},
                                           CasRien{"emptyBuffer", "C:\\Logs\\", true, false}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The header depends on what this run has already written, not on whether the file exists: it goes
// after the earlier run's line, and the second write adds only "b". That makes 1 + 9 + 2 = 12
// lines.
TEST_F(LogFichierTest, HeaderOncePerDayAndAgainInTheMiddleOfAnExistingFile) {
    racine.EcritFichier("C:\\Logs\\20161226.Log", "earlier run\r\n");
    Ecrit({"a"});
    Ecrit({"b"});
    QStringList lignes = Lignes();
    ASSERT_EQ(lignes.size(), 12);
    EXPECT_EQ(lignes[0], "earlier run");
    EXPECT_TRUE(EstEntete(lignes[1]) && EstEntete(lignes[9]));
    EXPECT_EQ(lignes.mid(10), QStringList({"a", "b"}));

    Horloge_().Avance(10 * kHeure); // 27/12 00:05
    Ecrit({"c"});
    lignes = Lignes("20161227.Log");
    ASSERT_EQ(lignes.size(), 10);
    EXPECT_TRUE(EstEntete(lignes[0]));
    EXPECT_EQ(lignes[9], "c");
}

// A size for today's file before the write, and whether the write must move that file aside.
struct CasTailleLog {
    int64_t octets;
    bool tourne;
};

class TailleTest : public LogFichierTest, public ::testing::WithParamInterface<CasTailleLog> {};

// The moved file keeps its exact size, so the check comes before anything is appended. The new
// file then gets the header and "x", 10 lines. Below the limit the same file simply grows.
TEST_P(TailleTest, FilePastTenMegabytesIsMovedAside) {
    const CasTailleLog& c = GetParam();
    CreeFichier("20161226.Log", c.octets);
    Ecrit({"x"});
    EXPECT_EQ(Existe("20161226_14H05M09S.Log"), c.tourne);
    if (c.tourne) {
        EXPECT_EQ(QFileInfo(Natif("20161226_14H05M09S.Log")).size(), c.octets);
        EXPECT_EQ(Lignes().size(), 10);
    } else {
        EXPECT_GT(QFileInfo(Natif("20161226.Log")).size(), c.octets);
    }
}

// 11010048 is exactly 10.5 times 1048576 and still stays in place, while 513 bytes more move the
// file. The switch is therefore not at 10 times 1048576, and these two values pin it to a narrow
// gap.
INSTANTIATE_TEST_SUITE_P(Limite, TailleTest,
                         ::testing::Values(CasTailleLog{11010048, false}, CasTailleLog{11010561, true},
                                           CasTailleLog{11534336, true}, CasTailleLog{5, false}));

// The first write checks the size and starts the hour. After exactly one hour "b" still goes into
// the oversized file; one second later the file is moved, with 15:05:10 in its name. The new file
// holds "c" alone because the day's header has already been written.
TEST_F(LogFichierTest, SizeIsCheckedAtMostOnceAnHour) {
    Ecrit({"a"});
    ASSERT_TRUE(QFile(Natif("20161226.Log")).resize(11010561));
    Horloge_().Avance(kHeure);
    Ecrit({"b"});
    EXPECT_EQ(QDir(Natif("")).entryList(QDir::Files).size(), 1);
    Horloge_().Avance(1000);
    Ecrit({"c"});
    EXPECT_TRUE(Existe("20161226_15H05M10S.Log"));
    EXPECT_EQ(Lignes(), QStringList({"c"}));
}

// The clock goes from 14:05:09 back to 13:05:08, a gap of 3601 seconds. Counted with its sign it
// would be negative and the check would be put off, so the gap must count in both directions.
TEST_F(LogFichierTest, AClockSetBackCountsForTheSizeCheck) {
    Ecrit({"a"});
    ASSERT_TRUE(QFile(Natif("20161226.Log")).resize(11010561));
    Horloge_().maintenant = Horloge_().maintenant.addSecs(-3601);
    Ecrit({"b"});
    EXPECT_TRUE(Existe("20161226_13H05M08S.Log"));
}

// The name of a moved file goes no finer than the second, so two rotations can want the same one.
// The file already there must give way, or the oversized log could not be moved.
TEST_F(LogFichierTest, ASecondRotationInTheSameSecondReplacesTheFirst) {
    racine.EcritFichier("C:\\Logs\\20161226_14H05M09S.Log", "old rotation\r\n");
    CreeFichier("20161226.Log", 11010561);
    Ecrit({"x"});
    EXPECT_EQ(QFileInfo(Natif("20161226_14H05M09S.Log")).size(), 11010561);
}

// Forty-five days before 26 December is 11 November: files named for that day stay, whatever the
// time in their name, and those of 10 November go. The age comes from the name, since all these
// files have just been created. Names that only resemble a log's are kept.
TEST_F(LogFichierTest, CleanUpDeletesOnlyLogFilesOlderThan45Days) {
    const QStringList effaces{"20161110.Log", "20161110_23H59M59S.Log", "20161109.log"};
    const QStringList gardes{"20161111.Log",  "20161111_00H00M00S.Log", "20161225.Log", "notes.txt",
                             "2016.Log",      "20161110.Log.bak",       "20161110.txt", ".20161101.Log",
                             "x20161101.Log", "20161101_1.Log",         "00000000.Logs"};
    for (const QString& nom : effaces + gardes)
        CreeFichier(nom, 3);
    // Having an old log's name is not enough: a folder called 20161102.Log stays, and so does an
    // old log inside a subfolder.
    QDir().mkpath(Natif("20161102.Log"));
    QDir().mkpath(Natif("Archives"));
    CreeFichier("Archives/20160101.Log", 3);
    racine.EcritFichier("C:\\Ailleurs\\garde.txt", "keep");
    // A link with an old log's name must survive, along with the file it points to outside the log
    // folder. The existence check below follows the link, so it fails if either is gone.
    ASSERT_TRUE(QFile::link(racine.Natif("C:\\Ailleurs\\garde.txt"), Natif("20161101.Log")));

    Ecrit({"x"});
    for (const QString& nom : effaces)
        EXPECT_FALSE(Existe(nom)) << nom.toStdString();
    for (const QString& nom :
         gardes + QStringList{"20161102.Log", "Archives/20160101.Log", "20161101.Log", "20161226.Log"})
        EXPECT_TRUE(Existe(nom)) << nom.toStdString();
    EXPECT_EQ(racine.LitFichier("C:\\Ailleurs\\garde.txt"), "keep");
}

// The old file appears after the day's first write, so the second write leaves it alone. The first
// write of the next day removes it.
TEST_F(LogFichierTest, CleanUpRunsOncePerDay) {
    Ecrit({"a"});
    CreeFichier("20161001.Log", 3);
    Ecrit({"b"});
    EXPECT_TRUE(Existe("20161001.Log"));
    Horloge_().Avance(kJour);
    Ecrit({"c"});
    EXPECT_FALSE(Existe("20161001.Log"));
}

// The uptime at the first write, and the advice expected with that day's header.
struct CasConseil {
    int64_t ms;
    QStringList conseils;
    // Given with the next day's header, a day later in the same run.
    QStringList conseilsLendemain;
};

class ConseilTest : public LogFichierTest, public ::testing::WithParamInterface<CasConseil> {};

// The advice is tied to the header, so it can appear at most once a day, and a piece already given
// is not repeated the next day. Each one also goes to the incidents, whose count grows over both
// days.
TEST_P(ConseilTest, RestartAdviceEachOnceARun) {
    const CasConseil& c = GetParam();
    // Even the longest case, 49 days or 4233600000 ms, fits in 32 bits, so the cast loses nothing.
    Horloge_().tick = static_cast<uint32_t>(c.ms);
    Ecrit({"x"});
    QStringList lignes = Lignes();
    ASSERT_EQ(lignes.size(), 9 + 1 + c.conseils.size());
    // Logged while the header is written, the advice goes out with the lines of this write.
    EXPECT_EQ(lignes[9], "x");
    for (int i = 0; i < c.conseils.size(); ++i)
        EXPECT_EQ(lignes[10 + i], "14:05:09:042 : : : :" + c.conseils[i]);
    EXPECT_EQ(ListeIncidents().NbItems(), c.conseils.size());

    Horloge_().Avance(kJour);
    Ecrit({"y"});
    lignes = Lignes("20161227.Log");
    ASSERT_EQ(lignes.size(), 9 + 1 + c.conseilsLendemain.size());
    for (int i = 0; i < c.conseilsLendemain.size(); ++i)
        EXPECT_EQ(lignes[10 + i], "14:05:09:042 : : : :" + c.conseilsLendemain[i]);
    EXPECT_EQ(ListeIncidents().NbItems(), c.conseils.size() + c.conseilsLendemain.size());
}

const QString k45 = "Reboot needed because computer started since more 45 days";
const QString k48 = "Reboot needed because computer started since more 48 days";

// Whole days count, and they must exceed the threshold. At 45 days and 23 hours nothing is said,
// and a day later, at 46 days, the first advice comes. At 48 days and 23 hours only the first is
// due, and the second follows at 49 days. Starting at 49 days gives both at once and nothing the
// next day.
INSTANTIATE_TEST_SUITE_P(Durees, ConseilTest,
                         ::testing::Values(CasConseil{45 * kJour + 23 * kHeure, {}, {k45}},
                                           CasConseil{46 * kJour, {k45}, {}},
                                           CasConseil{48 * kJour + 23 * kHeure, {k45}, {k48}},
                                           CasConseil{49 * kJour, {k45, k48}, {}}));

struct CasDuree {
    int64_t ms;
    const char* texte;
    int64_t jours;
};

class DureeTest : public ::testing::TestWithParam<CasDuree> {};

// Checks the text together with the count of whole days, which is not rounded up: 45 days and 23
// hours still count as 45.
TEST_P(DureeTest, UptimeText) {
    const DureeFonctionnement d = DureeDepuisDemarrage(GetParam().ms);
    EXPECT_EQ(d.texte, GetParam().texte);
    EXPECT_EQ(d.jours, GetParam().jours);
}

// Seconds are rounded before they are split into minutes, and a half goes to the even number: 2500
// gives 2, 3500 gives 4, and 59600 becomes 60 seconds, shown as "1 Min 0 Sec". Days and hours are
// left out while they lead with zero; minutes and seconds are shown in all these cases.
INSTANTIATE_TEST_SUITE_P(
    Textes, DureeTest,
    ::testing::Values(CasDuree{42000, "0 Min 42 Sec", 0}, CasDuree{0, "0 Min 0 Sec", 0},
                      CasDuree{2500, "0 Min 2 Sec", 0}, CasDuree{3500, "0 Min 4 Sec", 0},
                      CasDuree{59600, "1 Min 0 Sec", 0}, CasDuree{kHeure, "1 H 0 Min 0 Sec", 0},
                      CasDuree{23 * kHeure + 59 * 60000 + 59000, "23 H 59 Min 59 Sec", 0},
                      CasDuree{3 * kJour + 12 * 60000 + 5000, "3 D 0 H 12 Min 5 Sec", 3},
                      CasDuree{45 * kJour + 23 * kHeure, "45 D 23 H 0 Min 0 Sec", 45},
                      CasDuree{49 * kJour + kHeure + 61000, "49 D 1 H 1 Min 1 Sec", 49}));

TEST_F(LogFichierTest, AFolderThatCannotBeWrittenKeepsTheLinesAndIsTriedAgainAfterAMinute) {
    DossierLog = "C:\\Absent\\";
    Ecrit({"a", "b"});
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(
        ListeIncidents().Item(0).contains("Err:76 (Path not found)  Source:Lib_Public:TraceLogForce:"))
        << ListeIncidents().Item(0).toStdString();
    // The two lines stay at the front, and the report of the failure is logged behind them.
    ASSERT_EQ(ListeLog().NbItems(), 3);
    EXPECT_EQ(ListeLog().Item(0), "a");

    // The folder now exists, but the next attempt is due only 60000 ms after the failure. "c" and
    // "d" therefore just join the buffer, and no second incident is reported for the same trouble.
    racine.CreeDossier("C:\\Absent");
    Ecrit({"c"});
    Horloge_().Avance(59999);
    Ecrit({"d"});
    EXPECT_FALSE(racine.Existe("C:\\Absent\\20161226.Log"));
    EXPECT_EQ(ListeIncidents().NbItems(), 1);

    Horloge_().Avance(1);
    Ecrit({"e"});
    EXPECT_EQ(ListeLog().NbItems(), 0);
    QStringList lignes = QString::fromLatin1(racine.LitFichier("C:\\Absent\\20161226.Log")).split("\r\n");
    // Nine header lines, then a, b, the error report, c, d and e. The last 1 is the empty piece
    // after the final line break, which Lignes would have removed.
    ASSERT_EQ(lignes.size(), 9 + 6 + 1);
    EXPECT_EQ(lignes[9], "a");
    EXPECT_EQ(lignes[10], "b");
    EXPECT_TRUE(lignes[11].contains("Err:76"));
    EXPECT_EQ(lignes.mid(12, 3), QStringList({"c", "d", "e"}));

    // A new failure is reported again.
    Fautes_().Ajoute(racine.Natif("C:\\Absent\\20161226.Log"), OperationFichier::Ecriture, 70);
    // The successful write in between ended the first failure, so this one is reported at once and
    // the incidents go to 2.
    Ecrit({"f"});
    EXPECT_EQ(ListeIncidents().NbItems(), 2);
}

// The buffer is capped while the file cannot be written. The line that counts the losses takes a
// place of its own: with 5 lines too many and the error report, 6 would have to go, and that line
// makes it 7, l0 to l6.
TEST_F(LogFichierTest, WhileTheFileCannotBeWrittenTheOldestLinesGoAndOneLineCountsThem) {
    Fautes_().Ajoute(Natif("20161226.Log"), OperationFichier::Ecriture, 70);
    for (int i = 0; i < LignesMaxEnAttente + 5; ++i)
        ListeLog().Ajoute("l" + QString::number(i));
    Force();
    // The error report makes one line more: 7 lines went.
    ASSERT_EQ(ListeLog().NbItems(), LignesMaxEnAttente);
    EXPECT_TRUE(
        ListeLog().Item(0).endsWith(" : : : :Log: 7 older lines dropped, the log file could not be written"));
    EXPECT_EQ(ListeLog().Item(1), "l7");
    EXPECT_TRUE(ListeLog().Item(LignesMaxEnAttente - 1).contains("Err:70"));

    // Three more lines push out l7, l8 and l9. The counting line is replaced by one with the new
    // total, 7 + 3 = 10, so there is never a second one. The cap holds during the wait for the
    // retry too, when nothing is written.
    Ecrit({"n1", "n2", "n3"});
    ASSERT_EQ(ListeLog().NbItems(), LignesMaxEnAttente);
    EXPECT_TRUE(
        ListeLog().Item(0).endsWith("Log: 10 older lines dropped, the log file could not be written"));
    EXPECT_EQ(ListeLog().Item(1), "l10");
    EXPECT_EQ(ListeLog().Item(LignesMaxEnAttente - 1), "n3");

    Fautes_().Vide();
    Horloge_().Avance(DelaiNouvelEssaiLogMs);
    Force();
    EXPECT_EQ(ListeLog().NbItems(), 0);
    const QStringList lignes = Lignes();
    // The full buffer goes out after the header, starting with the counting line, so the file
    // itself says where lines are lacking.
    ASSERT_EQ(lignes.size(), 9 + LignesMaxEnAttente);
    EXPECT_TRUE(lignes[9].endsWith("Log: 10 older lines dropped, the log file could not be written"));
    EXPECT_EQ(lignes.last(), "n3");
}

// A full disk: the lines wait in the buffer while it stays full, and go to the file at the first write
// once it has room again, not a minute later.
TEST_F(LogFichierTest, AFullDiskIsWrittenAgainAsSoonAsItHasRoom) {
    // Two conditions are set up: the write fails with the disk-full error, and the folder has no
    // free space left. Both are lifted together further down.
    Fautes_().Ajoute(Natif("20161226.Log"), OperationFichier::Ecriture, NumErreur::DisquePlein);
    Fautes_().LimiteEspace(Natif(""), 0);
    Ecrit({"a", "b"});
    Horloge_().Avance(1000);
    Ecrit({"c"});
    EXPECT_GE(ListeLog().NbItems(), 3) << "still full: kept";
    Fautes_().Vide();
    // Only one second has passed since the last attempt, far less than the minute other errors
    // wait.
    Horloge_().Avance(1000);
    Ecrit({"d"});
    EXPECT_EQ(ListeLog().NbItems(), 0);
    const QStringList lignes = Lignes();
    ASSERT_GE(lignes.size(), 4);
    // The header and the failure report are also in the file; the pattern keeps the four test
    // lines and checks that their order survived.
    EXPECT_EQ(lignes.filter(QRegularExpression("^[a-d]$")), QStringList({"a", "b", "c", "d"}));
}

// The program's last write on a disk still full: its lines, the last one among them, go to the
// standard error rather than be lost.
TEST_F(LogFichierTest, TheLastWriteOnAFullDiskGivesItsLinesToTheStandardError) {
    Fautes_().Ajoute(Natif("20161226.Log"), OperationFichier::Ecriture, NumErreur::DisquePlein);
    Fautes_().LimiteEspace(Natif(""), 0);
    Ecrit({"a"});
    ListeLog().Ajoute("Unload_FrmSetup: End");
    // The capture starts after the first failed write, so the text checked comes from
    // TraceLogFinal alone.
    testing::internal::CaptureStderr();
    QString date;
    TraceLogFinal(date);
    const QString erreur = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_TRUE(
        erreur.startsWith("ZQ3_Rotalier: the log file could not be written (Err:61 Disk full): its last "))
        << erreur.toStdString();
    // The line breaks on both sides make sure "a" stands as a line of its own and is not just a
    // letter in the message.
    EXPECT_TRUE(erreur.contains("\na\n")) << erreur.toStdString();
    EXPECT_TRUE(erreur.endsWith("Unload_FrmSetup: End\n")) << erreur.toStdString();
}

// With a limit of 1, each traced line asks for a write at once. The old file that cannot be
// deleted makes the clean-up log a warning while a write is still going on, and a nested write
// there must not start.
TEST_F(LogFichierTest, LinesLoggedDuringAWriteWaitForTheNext) {
    DefinitSourceLimiteLog([] { return QStringLiteral("1"); });
    CreeFichier("20161001.Log", 3);
    Fautes_().Ajoute(Natif("20161001.Log"), OperationFichier::Suppression, 32);
    Ecrit({"a"});
    // The clean-up's failed deletion was logged after the write, with a flush that had to wait.
    ASSERT_EQ(ListeLog().NbItems(), 1);
    EXPECT_TRUE(ListeLog().Item(0).contains("File_Delete: Warning: 32 |File in use: C:\\Logs\\20161001.Log"));
    EXPECT_EQ(Lignes().size(), 10);
    // This line brings the next write, which takes the waiting warning first and then "b", in the
    // order they were logged.
    TraceLog(-1, -1, -1, "b", false, true);
    EXPECT_EQ(ListeLog().NbItems(), 0);
    EXPECT_TRUE(Lignes()[10].contains("File_Delete: Warning: 32"));
    EXPECT_TRUE(Lignes()[11].endsWith(":b"));
}

// With entry traces on, TraceLogForce logs its own entry, and a limit of 1 would make that line
// call for a write again, without end. The trace must instead appear once, right after "a", in the
// same write.
TEST_F(LogFichierTest, EntryTraceOfTheWriterDoesNotStartAnotherWrite) {
    DefinitSourceLimiteLog([] { return QStringLiteral("1"); });
    TraceProcLog = true;
    TraceLog(-1, -1, -1, "a", false, true);
    const QStringList lignes = Lignes();
    // One header, then the line and the entry traces of the write (and of what it called).
    ASSERT_GE(lignes.size(), 11) << lignes.join('\n').toStdString();
    EXPECT_EQ(lignes.filter(PrefixeEnteteLog).size(), 9);
    EXPECT_TRUE(lignes[9].endsWith(" : : : :a"));
    EXPECT_TRUE(lignes[10].endsWith(":Debug:     Lib_Public:TraceLogForce"));
    EXPECT_EQ(lignes.filter("Lib_Public:TraceLogForce").size(), 1);
}

TEST_F(LogFichierTest, DateNames) {
    Horloge_().maintenant = QDateTime(QDate(2017, 3, 4), QTime(0, 0));
    EXPECT_EQ(DateAAAAMMJJ(QDateTime(QDate(2016, 1, 2), QTime(23, 59))), "20160102");
    // An invalid date stands for today by the program's clock, here 4 March 2017.
    EXPECT_EQ(DateAAAAMMJJ(QDateTime()), "20170304");
    EXPECT_EQ(NomLogTourne("20161226", QDateTime(QDate(2016, 12, 26), QTime(14, 5, 9))),
              "20161226_14H05M09S.Log");
}

// The extension may be in either case, but the name must match from start to end, with two digits
// for each part of the time.
TEST(NomFichierLogTest, OnlyDailyLogNames) {
    for (const char* nom : {"20161226.Log", "20161226.LOG", "20161226.log", "20161226_14H05M09S.Log"})
        EXPECT_TRUE(EstNomFichierLog(nom)) << nom;
    // The full-width digits are digits in Unicode, yet they must be refused: only 0 to 9 count.
    for (const char* nom : {"2016122.Log", "20161226.Log.bak", "a20161226.Log", "20161226_14H05M9S.Log",
                            "20161226_14h05m09s.Logx", "20161226.txt", "２０１６１２２６.Log", ""})
        EXPECT_FALSE(EstNomFichierLog(QString::fromUtf8(nom))) << nom;
}
