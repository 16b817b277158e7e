/*
 * Writes ini files as raw bytes, reads and changes them through LectureIni, EcritureIni and
 * EcritureIniLot, then compares the bytes left on disk. Byte comparison matters because encoding,
 * line ends, letter case and the text around a changed key must all be kept. Injected faults and
 * refused keys show which failures give a report, a log line or just a false result. The last
 * tests look from outside: Python's parser reads a written file, and two processes write the same
 * one at once.
 */
#include "foundation/fichiers_ini.h"
#include "foundation/log_lignes.h"
#include "support/doublures.h"
#include "support/fichier_ini_test.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <sys/stat.h>

namespace {

// The tests that list the folder expect this file name alone in it, so the two have to change
// together.
const QString kFichier = QStringLiteral("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Rotalier\\ZQ3_Rotalier.Ini");

using IniTest = FichierIniTest;

// Reading.

TEST_F(IniTest, ReadsTheValueOrTheDefault) {
    // Blanks around the value and then its quotes are taken off, so the text between them, 3, is
    // what comes back.
    Ecrit("[General]\r\nNoStation= \"3\" \r\nVide=\r\n");
    EXPECT_EQ(LectureIni(kFichier, "general", "NOSTATION", "9"), "3");
    // A key that is present but empty gives an empty text; the default is for a missing key,
    // section, file or drive, none of which is reported.
    EXPECT_EQ(LectureIni(kFichier, "General", "Vide", "9"), "");
    EXPECT_EQ(LectureIni(kFichier, "General", "Absente", "9"), "9");
    EXPECT_EQ(LectureIni(kFichier, "Absente", "NoStation", "9"), "9");
    EXPECT_EQ(LectureIni(kFichier + "x", "General", "NoStation", "9"), "9");
    EXPECT_EQ(LectureIni("Q:\\Inconnu\\a.ini", "General", "NoStation", "9"), "9");
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(IniTest, ReadsEachFileInTheEncodingItsMarkSays) {
    // In code page 1252 the byte E9 is é and 80 is the euro sign, so each is one character here.
    Ecrit("[G\xe9n\xe9ral]\r\nTitre=Caf\xe9 \x80\r\n"); // the station's code page
    EXPECT_EQ(LectureIni(kFichier, QStringLiteral("Général"), "Titre", ""), QStringLiteral("Café €"));
    // Without a mark the code page holds: bytes that happen to be valid UTF-8 read as they were written.
    Ecrit("[General]\r\nUnite=\xc2\xb0\x43\r\n");
    EXPECT_EQ(LectureIni(kFichier, "General", "Unite", ""), QStringLiteral("Â°C"));
    // Writing another key must not convert the rest: the two bytes C2 B0 have to come out as they
    // went in.
    EXPECT_TRUE(EcritureIni(kFichier, "General", "Autre", "1"));
    EXPECT_EQ(LectureIni(kFichier, "General", "Unite", ""), QStringLiteral("Â°C"));
    EXPECT_EQ(Contenu(), "[General]\r\nUnite=\xc2\xb0\x43\r\nAutre=1\r\n");
    Ecrit("\xef\xbb\xbf[G\xc3\xa9n\xc3\xa9ral]\r\nTitre=Caf\xc3\xa9\r\n"); // UTF-8 with its mark
    // Letter case is ignored for accented letters too, so GÉNÉRAL finds Général.
    EXPECT_EQ(LectureIni(kFichier, QStringLiteral("GÉNÉRAL"), "Titre", ""), QStringLiteral("Café"));
    // The mark keeps the file in UTF-8 when it is written again, which leaves room for characters
    // the code page lacks.
    EXPECT_TRUE(EcritureIni(kFichier, QStringLiteral("Général"), "Titre", QStringLiteral("Thé ≠ 茶")));
    EXPECT_EQ(Contenu(),
              "\xef\xbb\xbf[G\xc3\xa9n\xc3\xa9ral]\r\nTitre=" + QStringLiteral("Thé ≠ 茶").toUtf8() + "\r\n");
    EXPECT_EQ(LectureIni(kFichier, QStringLiteral("Général"), "Titre", ""), QStringLiteral("Thé ≠ 茶"));
}

TEST_F(IniTest, ALongValueIsCutTo254CharactersAndLogged) {
    // 301 characters with a z at the end: the 254 returned are all a, so the cut drops the end.
    // Exactly 254 pass uncut and without a warning, which makes 254 the last length allowed.
    const QString longue = QString(300, u'a') + u'z';
    Ecrit("[Flux]\r\nAdresse=" + longue.toLatin1() + "\r\nJuste=" + QByteArray(254, 'b') + "\r\n");
    EXPECT_EQ(LectureIni(kFichier, "Flux", "Adresse", ""), QString(254, u'a'));
    EXPECT_TRUE(
        LogContient("Warning: LectureIni: Value cut to 254 characters: " + kFichier + " [Flux] Adresse"));
    // Emptied so that the count below concerns the second read alone.
    ListeLog().Vide();
    EXPECT_EQ(LectureIni(kFichier, "Flux", "Juste", "").size(), 254);
    EXPECT_EQ(ListeLog().NbItems(), 0);
}

TEST_F(IniTest, AnUnreadableFileGivesAnEmptyTextAndAReport) {
    Ecrit("[General]\r\nNoStation=3\r\n");
    // An unreadable file is not treated like a missing one: the caller gets an empty text instead
    // of its default, and the incident names LectureIni as the source.
    Fautes_().Ajoute(Natif(), OperationFichier::Lecture, 70);
    EXPECT_EQ(LectureIni(kFichier, "General", "NoStation", "9"), "");
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Err:70 (Permission denied)"));
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Source:Lib_Systeme:LectureIni:"));
}

// Paths that are never opened.

class CheminJoker : public IniTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CheminJoker, IsNeverOpened) {
    const QString chemin = QStringLiteral("C:\\Settings\\a%1b.ini").arg(QLatin1String(GetParam()));
    racine.EcritFichier(chemin, "[A]\r\nb=fichier\r\n"); // such a name can exist here
    // The file exists and holds another value, so getting the default proves that it was not read.
    EXPECT_EQ(LectureIni(chemin, "A", "b", "defaut"), "defaut");
    EXPECT_FALSE(EcritureIni(chemin, "A", "b", "nouveau"));
    EXPECT_EQ(racine.LitFichier(chemin), "[A]\r\nb=fichier\r\n");
    // The folder is missing as well. The path must be refused before any folder is made, or
    // C:\Autre would be left behind.
    const QString absent = QStringLiteral("C:\\Autre\\x%1.ini").arg(QLatin1String(GetParam()));
    EXPECT_FALSE(EcritureIni(absent, "A", "b", "nouveau"));
    EXPECT_FALSE(racine.Existe("C:\\Autre"));
}

INSTANTIATE_TEST_SUITE_P(Jokers, CheminJoker, ::testing::Values("*", "?", "\"", "|"));

// Writing.

TEST_F(IniTest, WritesTheFileInTheCodePageWithCrLf) {
    EXPECT_TRUE(EcritureIni(kFichier, "General", "NoStation", "1"));
    EXPECT_TRUE(EcritureIni(kFichier, "Look", QStringLiteral("Libellé"), QStringLiteral("Café €")));
    // Section and key are found whatever their case, and the spelling already in the file stays:
    // "general" adds to [General], and "nostation" changes NoStation to 2. Blanks around a value
    // are written as given, and a blank line goes before a new section.
    EXPECT_TRUE(EcritureIni(kFichier, "general", "Nom", " Studio A "));
    EXPECT_TRUE(EcritureIni(kFichier, "GENERAL", "nostation", "2"));
    EXPECT_EQ(Contenu(),
              "[General]\r\nNoStation=2\r\nNom= Studio A \r\n\r\n[Look]\r\nLibell\xe9=Caf\xe9 \x80\r\n");
    EXPECT_EQ(LectureIni(kFichier, "Look", QStringLiteral("LIBELLÉ"), ""), QStringLiteral("Café €"));
}

TEST_F(IniTest, AFileWithoutMarkIsKeptByteForByteAroundTheKeyWritten) {
    // UTF-8 text from an editor, without a mark: code-page bytes to this program, kept as they are.
    const QByteArray avant =
        "; \xc3\xa9\x63rit par un \xc3\xa9\x64iteur\r\n[G\xc3\xa9n\xc3\xa9ral]\r\nTitre=Caf\xc3\xa9\r\n";
    Ecrit(avant);
    // The new é is written as the single byte E9, while the older ones keep their two bytes C3 A9.
    // The file then mixes both, which is the price of not touching the rest.
    EXPECT_TRUE(EcritureIni(kFichier, "Divers", "x", QStringLiteral("é")));
    EXPECT_EQ(Contenu(), avant + "\r\n[Divers]\r\nx=\xe9\r\n");
}

struct CasRefus {
    // Also becomes the last part of the test's name, where GoogleTest accepts only letters, digits
    // and underscores and wants no duplicates.
    const char* nom;
    QString section;
    QString cle;
    QString valeur;
    const char* motif; // the log line's reason, none for a silent refusal
};

// GoogleTest finds this function by the type of its argument, so it stays in the same namespace as
// CasRefus. Failures then show the case's name.
void PrintTo(const CasRefus& c, std::ostream* os) {
    *os << c.nom;
}

// These texts must match the log message of EcritureIni word for word.
const char* const kCoupure = "Line break or NUL";
const char* const kAmbigu = "Key with \"=\" or \"[\" or section with \"]\"";

class EcritureRefusee : public IniTest, public ::testing::WithParamInterface<CasRefus> {};

TEST_P(EcritureRefusee, LeavesTheFileAsItWas) {
    const CasRefus& c = GetParam();
    Ecrit("[General]\r\nNoStation=1\r\n");
    EXPECT_FALSE(EcritureIni(kFichier, c.section, c.cle, c.valeur));
    EXPECT_EQ(Contenu(), "[General]\r\nNoStation=1\r\n");
    // Blank names are turned down without a word: not even a warning may be logged.
    if (!c.motif) {
        EXPECT_EQ(ListeLog().NbItems(), 0);
        return;
    }
    ASSERT_EQ(ListeLog().NbItems(), 1);
    EXPECT_TRUE(
        ListeLog().Item(0).contains(QStringLiteral("Err: EcritureIni: %1 refused: ").arg(c.motif) + kFichier))
        << ListeLog().Item(0).toStdString();
}

// Each logged case would change the file's structure if written as given. "a\n[Pirate]" would
// start a new section, the key "NoStation=9" with value 1 would read back as NoStation holding
// "9=1", and "General]x" would close its section name early. Blanks before a "[" do not hide it,
// since readers skip them.
INSTANTIATE_TEST_SUITE_P(
    Refus, EcritureRefusee,
    ::testing::Values(CasRefus{"empty_section", "", "k", "v", nullptr},
                      CasRefus{"blank_section", "  ", "k", "v", nullptr},
                      CasRefus{"empty_key", "General", "", "v", nullptr},
                      CasRefus{"blank_key", "General", " \t ", "v", nullptr},
                      CasRefus{"line_feed_in_value", "General", "Titre", "a\n[Pirate]", kCoupure},
                      CasRefus{"carriage_return_in_value", "General", "Titre", "a\rNoStation=9", kCoupure},
                      CasRefus{"nul_in_value", "General", "Titre", QString("a") + QChar(0) + "b", kCoupure},
                      CasRefus{"line_break_in_key", "General", "a\r\nNoStation", "9", kCoupure},
                      CasRefus{"line_break_in_section", "General]\r\n[X", "k", "v", kCoupure},
                      CasRefus{"equal_in_key", "General", "NoStation=9", "1", kAmbigu},
                      CasRefus{"key_is_all_equal", "General", "=", "1", kAmbigu},
                      CasRefus{"key_opening_a_section", "General", "[Pirate]", "1", kAmbigu},
                      CasRefus{"key_opening_a_section_after_blanks", "General", "  [Pirate", "1", kAmbigu},
                      CasRefus{"bracket_closing_the_section", "General]x", "k", "v", kAmbigu},
                      CasRefus{"bracket_alone_in_section", "]", "k", "v", kAmbigu}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(IniTest, MakesEveryMissingFolderLevel) {
    // None of the three folders exists yet, so the write has to create them in order.
    const QString profond = QStringLiteral("C:\\Un\\Deux\\Trois\\f.ini");
    EXPECT_TRUE(EcritureIni(profond, "A", "b", "c"));
    EXPECT_EQ(racine.LitFichier(profond), "[A]\r\nb=c\r\n");
}

TEST_F(IniTest, ClearsTheReadOnlyAttributeToWrite) {
    Ecrit("[General]\r\nNoStation=1\r\n");
    // Without the owner's write permission, the file counts as read-only here.
    ASSERT_TRUE(QFile::setPermissions(Natif(), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(EcritureIni(kFichier, "General", "NoStation", "2"));
    EXPECT_EQ(Contenu(), "[General]\r\nNoStation=2\r\n");
    // The owner's write permission comes back and the group's read permission survives, although a
    // change replaces the whole file. The new file has to take over the old one's permissions.
    EXPECT_TRUE(QFile::permissions(Natif()) & QFileDevice::WriteOwner);
    EXPECT_TRUE(QFile::permissions(Natif()) & QFileDevice::ReadGroup);
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

TEST_F(IniTest, AWriteThatKeepsFailingReturnsFalseWithoutReport) {
    Ecrit("[General]\r\nNoStation=1\r\n");
    // The fault stays in place, so trying again does not help. The caller learns of it from the
    // false result alone, and the old content must still be whole.
    Fautes_().Ajoute(Natif(), OperationFichier::Ecriture, 70);
    EXPECT_FALSE(EcritureIni(kFichier, "General", "NoStation", "2"));
    EXPECT_EQ(Contenu(), "[General]\r\nNoStation=1\r\n");
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
    EXPECT_FALSE(EcritureIni("Q:\\Inconnu\\a.ini", "General", "NoStation", "2"));
}

TEST_F(IniTest, LeavesNoTemporaryOrLockFileBehind) {
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(EcritureIni(kFichier, "S", QString::number(i), "v"));
    // Hidden files are listed too, so a lock or temporary file with a leading dot would show up.
    EXPECT_EQ(QDir(QFileInfo(Natif()).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"ZQ3_Rotalier.Ini"});
}

// A start writes back what it read: a file that holds every value already is not rewritten (no lock
// file, no temporary, no sync), and a write that changes one is.
TEST_F(IniTest, AWriteOfValuesTheFileHoldsLeavesItUntouched) {
    Ecrit("[General]\r\nNoStation=1\r\n[Bank]\r\nIdx=3\r\n");
    // Two signs of a write: replacing the file gives another inode, and writing into it moves the
    // change time. Seconds times 1000000000 plus the nanoseconds make one number to compare.
    const auto identite = [&] {
        struct stat infos {};
        stat(QFile::encodeName(Natif()).constData(), &infos);
        return std::make_pair(infos.st_ino, infos.st_ctim.tv_nsec + infos.st_ctim.tv_sec * 1000000000LL);
    };
    const auto avant = identite();
    // The section is spelled in another case than in the file; that alone is not a change and must
    // not cause a write.
    EXPECT_TRUE(EcritureIni(kFichier, "general", "NoStation", "1"));
    EXPECT_TRUE(EcritureIniLot(kFichier, {{"Bank", "Idx", "3"}, {"General", "NoStation", "1"}}));
    EXPECT_EQ(identite(), avant);
    EXPECT_EQ(Contenu(), "[General]\r\nNoStation=1\r\n[Bank]\r\nIdx=3\r\n");
    EXPECT_TRUE(EcritureIni(kFichier, "Bank", "Idx", "4"));
    // The old file still exists while its replacement is made, so the two cannot share an inode
    // number.
    EXPECT_NE(identite().first, avant.first) << "a change replaces the file whole";
    EXPECT_EQ(Contenu(), "[General]\r\nNoStation=1\r\n[Bank]\r\nIdx=4\r\n");
}

// Many keys at once.

TEST_F(IniTest, ABatchGivesTheFileThatKeyByKeyWritesGive) {
    const QByteArray depart = "; kept\r\n[B]\r\nx=old\r\n\r\n[Other]\r\nk=v\r\n";
    // "A" and "a" are one section, and "a1" and "A1" one key, so the last value, 3, lands where a1
    // was first written. The other entries cover a changed key, one added to an existing section,
    // an accent, kept blanks and an empty value.
    const QList<CleIni> cles{{"A", "a1", "1"},  {"B", "x", "new"}, {"a", "a2", QStringLiteral("é")},
                             {"B", "y", " 2 "}, {"C", "c", ""},    {"A", "A1", "3"}};
    Ecrit(depart);
    for (const CleIni& c : cles)
        ASSERT_TRUE(EcritureIni(kFichier, c.section, c.cle, c.valeur));
    const QByteArray clefParClef = Contenu();
    // Back to the same starting bytes, so that both ways of writing are compared on equal terms.
    Ecrit(depart);
    EXPECT_TRUE(EcritureIniLot(kFichier, cles));
    EXPECT_EQ(Contenu(), clefParClef);
    // Spelled out as well, because the two ways could agree on a wrong result. The new key y goes
    // before the blank line that ends [B], not after it.
    EXPECT_EQ(Contenu(), "; kept\r\n[B]\r\nx=new\r\ny= 2 \r\n\r\n[Other]\r\nk=v\r\n\r\n[A]\r\na1=3\r\n"
                         "a2=\xe9\r\n\r\n[C]\r\nc=\r\n");
    // With nothing to write, the batch counts as a success.
    EXPECT_TRUE(EcritureIniLot(kFichier, {}));
}

TEST_F(IniTest, ABatchLeavesARefusedKeyOutAndSaysSo) {
    Ecrit("[General]\r\nNoStation=1\r\n");
    // False does not mean that nothing was written: the first and last keys are in the file. The
    // line break is logged under EcritureIni's name even from a batch, and the blank section is
    // passed over.
    EXPECT_FALSE(EcritureIniLot(kFichier, {{"General", "NoStation", "2"},
                                           {"General", "Titre", "a\n[Pirate]"},
                                           {" ", "k", "v"},
                                           {"General", "Fin", "3"}}));
    EXPECT_EQ(Contenu(), "[General]\r\nNoStation=2\r\nFin=3\r\n");
    EXPECT_TRUE(LogContient("Err: EcritureIni: Line break or NUL refused: " + kFichier + " [General] Titre"));
}

TEST_F(IniTest, ABatchThatCannotBeWrittenWritesNoKey) {
    Ecrit("[General]\r\nNoStation=1\r\n");
    Fautes_().Ajoute(Natif(), OperationFichier::Ecriture, 70);
    // Unlike a refused key, a failed write is all or nothing, so NoStation keeps 1 as well.
    EXPECT_FALSE(EcritureIniLot(kFichier, {{"General", "NoStation", "2"}, {"General", "Fin", "3"}}));
    EXPECT_EQ(Contenu(), "[General]\r\nNoStation=1\r\n");
    EXPECT_FALSE(EcritureIniLot("C:\\Dossier*\\a.ini", {{"General", "Fin", "3"}}));
}

// The read-only attribute.

TEST_F(IniTest, RemoveFlagClearsOnlyTheReadOnlyAttribute) {
    Ecrit("x");
    const auto lectureSeule = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(Natif(), lectureSeule));
    File_RemoveFlag(kFichier, 32); // archive: not kept by this system, nothing changes
    // The mask takes out Qt's "user" bits, which describe whoever runs the tests and would make
    // the result vary. Owner, group and others remain.
    EXPECT_EQ(QFile::permissions(Natif()) & 0x7777 & ~0x0700, lectureSeule);
    // Other bits in the mask do not stop the read-only one from being cleared. Only the owner
    // gains the right to write; group and others stay as they were.
    File_RemoveFlag(kFichier, 1 | 32);
    EXPECT_EQ(QFile::permissions(Natif()) & 0x7777 & ~0x0700, lectureSeule | QFileDevice::WriteOwner);
    File_RemoveFlag(kFichier, 1); // already writable
    EXPECT_EQ(QFile::permissions(Natif()) & 0x7777 & ~0x0700, lectureSeule | QFileDevice::WriteOwner);
    EXPECT_TRUE(ListeLog().Items().isEmpty());
}

TEST_F(IniTest, RemoveFlagOnAMissingFileLogsAWarning) {
    // A blank path is passed over silently, so the single log line counted below belongs to the
    // missing file.
    File_RemoveFlag("   ", 1);
    EXPECT_EQ(ListeLog().NbItems(), 0);
    File_RemoveFlag("C:\\Absent.ini", 1);
    ASSERT_EQ(ListeLog().NbItems(), 1);
    EXPECT_TRUE(
        ListeLog().Item(0).endsWith(" : : : :Warning: File_RemoveFlag: File not found: C:\\Absent.ini"));
    EXPECT_TRUE(ListeIncidents().Items().isEmpty());
}

// Other readers of the same files.

TEST_F(IniTest, AnotherProgramsParserReadsWhatWasWritten) {
    // The last entry repeats the first in another case: it must replace the value 1, not add a
    // second section or key. The others try accents, "=" inside a value, outer blanks, a final
    // backslash and a percent sign.
    const std::vector<std::array<QString, 3>> entrees = {
        {"General_Out", "NoStation", "1"},
        {"General_Out", "NomStation", QStringLiteral("Studio Été")},
        {"Flux", "Adresse_0", "http://radio.example/live?a=1&b=2"},
        {"Flux", "Libelle_0", "  Direct  "},
        {"General", "Chemin", "\\\\Serveur\\Sons\\"},
        {"Pourcent", "Taux", "50%"},
        {"general_out", "NoStation", "2"},
    };
    for (const auto& [section, cle, valeur] : entrees)
        ASSERT_TRUE(EcritureIni(kFichier, section, cle, valeur));

    // Strict mode raises an error on a repeated section or key. Interpolation is off so that "50%"
    // is plain text, and "=" alone separates key from value, at its first place in the line. The
    // parser lowers key names and strips blanks around values, hence "nomstation" and "Direct"
    // below. Its JSON output is plain ASCII, so the console's encoding plays no part.
    const char* script = R"(
import configparser, json, sys
p = configparser.ConfigParser(interpolation=None, delimiters=('=',), strict=True)
with open(sys.argv[1], encoding='cp1252', newline='') as f:
    p.read_file(f)
print(json.dumps({s: dict(p[s]) for s in p.sections()}))
)";
    QProcess python;
    python.start("python3", {"-c", script, Natif()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonObject lu = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    const QJsonObject attendu = QJsonDocument::fromJson(QStringLiteral(R"({
        "General_Out": {"nostation": "2", "nomstation": "Studio Été"},
        "Flux": {"adresse_0": "http://radio.example/live?a=1&b=2", "libelle_0": "Direct"},
        "General": {"chemin": "\\\\Serveur\\Sons\\"},
        "Pourcent": {"taux": "50%"}})")
                                                            .toUtf8())
                                    .object();
    // JSON objects compare without regard to order, so a section too many or too few fails but its
    // place in the file does not matter.
    EXPECT_EQ(lu, attendu) << QJsonDocument(lu).toJson().toStdString();
}

// Two instances of the program writing the same file at once: each writes its own keys into a shared
// section and a section of its own, and none is lost. The test starts two copies of this very test
// program, which take the writer's branch below.
TEST(IniConcurrence, TwoProcessesLoseNoKey) {
    constexpr int kCles = 40;
    // Set by the parent for its children alone; it chooses the writer's branch and gives the
    // writer its name, A or B.
    const QByteArray ecrivain = qgetenv("ZQ3_ECRIVAIN_INI");
    if (!ecrivain.isEmpty()) {
        // Both writers start together, once the test has started them both.
        const QString depart = qEnvironmentVariable("VELMORA_ROOT") + "/depart";
        // Waits 12000 times 5 ms, about a minute, then goes on even without the signal, so a
        // writer cannot hang for ever.
        for (int attente = 0; !QFile::exists(depart) && attente < 12000; ++attente)
            QThread::msleep(5);
        for (int i = 0; i < kCles; ++i) {
            // The writer's name is part of the key, so A_0 and B_0 do not overwrite each other in
            // the shared section. A key goes missing if one process writes back a file it read
            // before the other's change.
            ASSERT_TRUE(EcritureIni(kFichier, "Commune", QStringLiteral("%1_%2").arg(ecrivain).arg(i), "x"));
            ASSERT_TRUE(EcritureIni(kFichier, QString::fromLatin1(ecrivain), QString::number(i), "y"));
        }
        return;
    }

    // A plain TEST has no fixture to prepare state and root. This stays below the writer's branch
    // because the children must work in the parent's root and not in one of their own.
    RemetEtatAZero();
    RacineTemporaire racine;
    racine.CreeDossier("C:\\Quenbrel\\Velmora\\Settings\\ZQ3_Rotalier\\");
    QList<QProcess*> processus;
    for (const char* nom : {"A", "B"}) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZQ3_ECRIVAIN_INI", nom);
        env.insert("VELMORA_ROOT", racine.Racine());
        p->setProcessEnvironment(env);
        // Errors go straight to the console, while standard output is kept to explain a failed
        // exit code.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        processus << p;
    }
    // Both are started before the signal file is written; otherwise the first could finish before
    // the second begins, and the writes would not overlap.
    for (QProcess* p : processus) {
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_filter=IniConcurrence.TwoProcessesLoseNoKey"});
        ASSERT_TRUE(p->waitForStarted(60000));
    }
    racine.EcritFichier("depart", "");
    for (QProcess* p : processus) {
        EXPECT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        // The child is this test program, so a failed assertion in a writer reaches the parent as
        // a non-zero exit code.
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
        delete p;
    }
    // 80 keys in the shared section and 40 in each writer's own, 160 in all. A lost one reads as
    // "perdue", so the failure names it.
    for (const char* nom : {"A", "B"})
        for (int i = 0; i < kCles; ++i) {
            EXPECT_EQ(LectureIni(kFichier, "Commune", QStringLiteral("%1_%2").arg(nom).arg(i), "perdue"),
                      "x");
            EXPECT_EQ(LectureIni(kFichier, nom, QString::number(i), "perdue"), "y");
        }
    // Two writers competing for the file must not leave lock or temporary files behind either.
    EXPECT_EQ(QDir(QFileInfo(racine.Natif(kFichier)).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"ZQ3_Rotalier.Ini"});
}

} // namespace
