// Damaged INI files through LectureIni and EcritureIni: each gets one clear log line, its keys read as
// far as they can be (or as defaults), a write keeps every other byte or is refused; and a file is
// parsed once while it stays the same.

#include "foundation/cache_ini.h"
#include "foundation/ecriture_differee.h"
#include "foundation/fichiers_ini.h"
#include "foundation/fichiers_settings.h"
#include "foundation/log_lignes.h"
#include "foundation/octets_ini.h"
#include "support/fichier_ini_test.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>
#include <atomic>
#include <thread>

namespace {

// The sound file that several cases start from: 24 bytes, 11 for the section line and 13 for the
// key line, which the sizes in the expected log lines count on.
const QByteArray kReglages = "[General]\r\nNoStation=1\r\n";

using IniAbimeTest = FichierIniTest;

// The mark is put before the text by hand, as the encoder is not asked for one. An empty mark thus
// gives UTF-16 that nothing announces, in which each ASCII character has a zero byte beside it.
QByteArray Utf16(const QByteArray& marque, QStringConverter::Encoding e, const QByteArray& texte) {
    QStringEncoder enc(e, QStringEncoder::Flag::Stateless);
    return marque + QByteArray(enc.encode(QString::fromLatin1(texte)));
}

// Ordinary lines up to the size given.
QByteArray Remplissage(qsizetype taille) {
    QByteArray r;
    r.reserve(taille);
    // Each turn adds exactly 40 bytes, the number being padded to six digits. The loop stops with
    // 1 to 40 bytes still owed, made up by a last comment line of ';' without a line end. For 1 <<
    // 20: 26214 blocks, 1048560 bytes, then 16 semicolons.
    for (int i = 0; r.size() + 40 < taille; ++i)
        r += QStringLiteral("[Rem%1]\r\nCle=valeur de remplissage\r\n").arg(i, 6, 10, QChar(u'0')).toLatin1();
    return r + QByteArray(taille - r.size(), ';');
}

// The bytes go to disk as they are; the other fields say what the reads and one write must then
// give. The write goes to [Divers], a section no case holds, so a file that accepts it should only
// grow.
struct CasAbime {
    const char* nom;
    QByteArray octets;
    const char* log; // what the one log line of a read says, none for a sound file
    const char* lu;  // [General] NoStation as read ("d" is the default)
    bool ecrit;      // a write of another key is made
};

// GoogleTest finds this through the parameter's type, so it must stay in the same namespace;
// without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const CasAbime& c, std::ostream* os) {
    *os << c.nom;
}

// WithParamInterface and not TestWithParam, as the base is already a fixture: the latter would
// bring in a second testing::Test.
class FichierAbime : public IniAbimeTest, public ::testing::WithParamInterface<CasAbime> {};

// Reads, then one write, then reads again: the write must neither lose what could be read nor
// bring back what could not. The log lines are collected before the write, so that their count
// covers the first three reads alone.
TEST_P(FichierAbime, OneLogLineAndNoOtherKeyChanged) {
    const CasAbime& c = GetParam();
    Ecrit(c.octets);
    EXPECT_EQ(LectureIni(kFichier, "General", "NoStation", "d"), c.lu);
    // Section and key names match whatever their case, in a damaged file too.
    EXPECT_EQ(LectureIni(kFichier, "general", "nostation", "d"), c.lu);
    EXPECT_EQ(LectureIni(kFichier, "Autre", "Absente", "d"), "d");
    const QStringList lignes = LignesLog(QStringLiteral("LectureIni"));
    if (c.log) {
        // Stops here on a wrong count, as lignes[0] would be out of range on an empty list. Three
        // reads give one line: the damage is told for the file, not for each key asked.
        ASSERT_EQ(lignes.size(), 1) << lignes.join(u'\n').toStdString();
        EXPECT_TRUE(lignes[0].contains(QStringLiteral("Err: LectureIni: ") + QLatin1String(c.log)))
            << lignes[0].toStdString();
        EXPECT_TRUE(lignes[0].endsWith(Natif())) << lignes[0].toStdString();
    } else {
        EXPECT_TRUE(lignes.isEmpty()) << lignes.join(u'\n').toStdString();
    }

    EXPECT_EQ(EcritureIni(kFichier, "Divers", "x", "1"), c.ecrit);
    // The new section must not change how the old part is read: marked UTF-16 still gives "1", and
    // the one without a mark still gives "d".
    EXPECT_EQ(LectureIni(kFichier, "General", "NoStation", "d"), c.lu);
    if (c.ecrit) {
        EXPECT_EQ(LectureIni(kFichier, "Divers", "x", "d"), "1");
        // An added section goes after the old bytes, so comparing the beginning is enough to show
        // that none of them changed, whatever their encoding or damage.
        EXPECT_TRUE(Contenu().startsWith(c.octets));
    } else {
        EXPECT_EQ(LectureIni(kFichier, "Divers", "x", "d"), "d");
        EXPECT_EQ(Contenu(), c.octets);
        // The refusal has a line of its own, besides the one the first read logged.
        EXPECT_EQ(LignesLog(QStringLiteral("Err: EcritureIni: File of")).size(), 1);
    }
}

// The numbers in the expected lines follow from the bytes. huge_line: "Blob=" is 5 characters and
// 2 << 20 is 2097152, so 2097157. five_mib: 24 bytes of kReglages and 5242880 of filling, so
// 5242904. just_under_4_mib stays 76 bytes below TailleMaxIni, which leaves room for the section
// the test writes. nul_bytes_in_a_line gives its length, 33, as the literal would otherwise be
// taken to end at its NUL.
INSTANTIATE_TEST_SUITE_P(
    Dommages, FichierAbime,
    ::testing::Values(
        CasAbime{"sound", kReglages, nullptr, "1", true},
        CasAbime{"utf8_mark", "\xef\xbb\xbf" + kReglages, nullptr, "1", true},
        CasAbime{"utf8_mark_with_bytes_not_utf8", "\xef\xbb\xbf[General]\r\nN=\xff\xfe\r\nNoStation=1\r\n",
                 nullptr, "1", true},
        CasAbime{"utf16_little_endian", Utf16("\xff\xfe", QStringConverter::Utf16LE, kReglages), nullptr, "1",
                 true},
        CasAbime{"utf16_big_endian", Utf16("\xfe\xff", QStringConverter::Utf16BE, kReglages), nullptr, "1",
                 true},
        CasAbime{"cr_only_line_ends", "[General]\rNoStation=1\r", nullptr, "1", true},
        CasAbime{"utf16_without_mark", Utf16("", QStringConverter::Utf16LE, kReglages), "NUL characters", "d",
                 true},
        CasAbime{"nul_bytes_in_a_line", QByteArray("[General]\r\nNom=a\0b\r\nNoStation=1\r\n", 33),
                 "NUL characters", "1", true},
        CasAbime{"nothing_but_nul_bytes", QByteArray(4096, '\0'), "NUL characters", "d", true},
        CasAbime{"huge_line", kReglages + "Blob=" + QByteArray(2 << 20, 'a') + "\r\n" + Remplissage(1 << 20),
                 "A line of 2097157 characters", "1", true},
        CasAbime{"just_under_4_mib", kReglages + Remplissage(TailleMaxIni - 100), nullptr, "1", true},
        CasAbime{"five_mib", kReglages + Remplissage(5 << 20), "File of 5242904 bytes refused", "d", false}),
    [](const auto& info) { return std::string(info.param.nom); });

// Parsed once.

TEST_F(IniAbimeTest, AFileIsParsedOnceWhileItStaysTheSame) {
    Ecrit("[A]\r\nx=1\r\ny=2\r\n");
    // Only the difference is compared, so parses made before this point do not count.
    const int64_t avant = AnalysesIni();
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(LectureIni(kFichier, "A", "x", ""), "1");
        ASSERT_EQ(LectureIni(kFichier, "A", "y", ""), "2");
    }
    // Forty reads of two keys for one parse: the first read keeps the parsed file, and the 39
    // others are answered from it, whichever key they ask for.
    EXPECT_EQ(AnalysesIni() - avant, 1);
}

TEST_F(IniAbimeTest, AnotherProgramsChangeIsSeenEvenAtTheSameSize) {
    Ecrit("[A]\r\nx=1\r\n");
    ASSERT_EQ(LectureIni(kFichier, "A", "x", ""), "1");
    // Rewritten in place at the same size: only the modification time tells.
    QFile f(Natif());
    // ReadWrite keeps the contents; WriteOnly alone would empty the file on opening.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QDateTime date = f.fileTime(QFileDevice::FileModificationTime);
    // Offset 7 is the value's digit: 5 bytes for "[A]" and its CR LF, then 2 for "x=".
    ASSERT_TRUE(f.seek(7));
    f.write("2");
    // The byte must leave QFile's buffer before the date is set, or writing it at the close would
    // change the date again.
    ASSERT_TRUE(f.flush());
    // One millisecond later than the first date, set by hand: the clock alone might give both
    // writes the same date.
    ASSERT_TRUE(f.setFileTime(date.addMSecs(1), QFileDevice::FileModificationTime));
    f.close();
    EXPECT_EQ(LectureIni(kFichier, "A", "x", ""), "2");
    Ecrit("[A]\r\nx=3333\r\n");
    EXPECT_EQ(LectureIni(kFichier, "A", "x", ""), "3333");
}

TEST_F(IniAbimeTest, OurOwnWritesAreSeenAtOnce) {
    Ecrit("[A]\r\nx=1\r\n");
    ASSERT_EQ(LectureIni(kFichier, "A", "x", ""), "1");
    for (int i = 0; i < 10; ++i) {
        // The ten values have one digit each, so the file's size never changes: a parse kept from
        // before the write would show up as the previous number.
        ASSERT_TRUE(EcritureIni(kFichier, "A", "x", QString::number(i)));
        ASSERT_EQ(LectureIni(kFichier, "A", "x", ""), QString::number(i));
    }
    // The writer thread's writes: seen while they wait, and once they are on disk.
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(EcritureIniDifferee(kFichier, "A", "x", QString::number(i)));
        // Read without waiting: the value may still be in the queue, and must be given as if it
        // were already on disk.
        ASSERT_EQ(LectureIni(kFichier, "A", "x", ""), QString::number(i));
        // Waits at 0, 7, 14 and so on up to 49. The read that follows finds the value on disk at
        // those turns, and perhaps still queued at the others.
        if (i % 7 == 0) AttendEcrituresIni();
        ASSERT_EQ(LectureIni(kFichier, "A", "x", ""), QString::number(i));
    }
    AttendEcrituresIni();
    EXPECT_EQ(LectureIni(kFichier, "A", "x", ""), "49");
    // Fifty queued writes leave one line for the key, and no other byte added.
    EXPECT_EQ(Contenu(), "[A]\r\nx=49\r\n");
}

TEST_F(IniAbimeTest, AFileTooLargeIsNotWrittenBehindEither) {
    const QByteArray grand = kReglages + Remplissage(5 << 20);
    Ecrit(grand);
    // The caller learns of the refusal from the call itself, before the writer thread has anything
    // to do.
    EXPECT_FALSE(EcritureIniDifferee(kFichier, "General", "NoStation", "2"));
    // Without this wait, a write queued in spite of the refusal could land after the checks and go
    // unseen.
    AttendEcrituresIni();
    EXPECT_EQ(Contenu(), grand);
    EXPECT_EQ(LignesLog(QStringLiteral("Err: EcritureIni: File of")).size(), 1);
}

// A write through either path changes the key's line and nothing else.

// A file edited by hand: odd blanks, comments, mixed case, blank lines, code-page bytes above 0x7F,
// LF alone on some lines.
const QByteArray kUse = "; R\xe9glages \x80\x81\x9f\xa0\xff\r\n"
                        "\r\n"
                        "[ general ]\r\n"
                        "  NoStation =  1  \r\n"
                        "Titre=\"Caf\xe9 cr\xe8me\" \n"
                        ";NoStation=0\r\n"
                        "\r\n"
                        "[LOOK]\n"
                        "Couleur = 12\r\n";

// The lines of the file that differ, as "before -> after".
QStringList Differences(const QByteArray& avant, const QByteArray& apres) {
    // Splitting at LF leaves the CR on its line, so a changed line end counts as a difference too.
    const QList<QByteArray> a = avant.split('\n');
    const QList<QByteArray> b = apres.split('\n');
    QStringList d;
    // Goes to the end of the longer file. Lines are compared by their place, so one inserted or
    // removed line would show all that follow it as shifted, unless they happen to be equal.
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = a.value(i, "<none>");
        const QByteArray y = b.value(i, "<none>");
        // Latin-1 gives each byte the character of the same number, so byte 0x80 appears as U+0080
        // in the expected texts.
        if (x != y) d << QString::fromLatin1(x + " -> " + y);
    }
    return d;
}

// The parameter chooses the path: false writes at once, true goes through the writer thread. The
// same tests thus hold both to the same bytes.
class EcritureCiblee : public IniAbimeTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Ecrit1(const QString& section, const QString& cle, const QString& valeur) {
        if (!GetParam()) return EcritureIni(kFichier, section, cle, valeur);
        const bool fait = EcritureIniDifferee(kFichier, section, cle, valeur);
        // The result is the one the call gave; the wait is there so that Contenu() then shows the
        // file as written.
        AttendEcrituresIni();
        return fait;
    }
};

TEST_P(EcritureCiblee, ChangesOnlyTheLineOfItsKey) {
    Ecrit(kUse);
    // The quotes and the blank after them are not part of the value, and the code-page bytes 0xE9
    // and 0xE8 come back as é and è.
    ASSERT_EQ(LectureIni(kFichier, "General", "Titre", ""), QStringLiteral("Café crème"));
    ASSERT_TRUE(Ecrit1("GENERAL", "nostation", "2"));
    // The section is found in spite of its blanks and its case. The line written takes the key's
    // spelling from the file, not the caller's "nostation", and loses its blanks; the
    // commented-out ";NoStation=0" is left alone.
    EXPECT_EQ(Differences(kUse, Contenu()), QStringList{"  NoStation =  1  \r -> NoStation=2\r"});
    ASSERT_TRUE(Ecrit1("look", "Couleur", QStringLiteral("€")));
    // Still compared with the first contents, so the earlier change is listed as well. The euro
    // sign is written as the single byte 0x80, its place in code page 1252.
    EXPECT_EQ(Differences(kUse, Contenu()),
              (QStringList{"  NoStation =  1  \r -> NoStation=2\r",
                           QStringLiteral("Couleur = 12\r -> Couleur=\u0080\r")}));
    EXPECT_EQ(LectureIni(kFichier, "Look", "Couleur", ""), QStringLiteral("€"));
    EXPECT_EQ(LectureIni(kFichier, "General", "Titre", ""), QStringLiteral("Café crème"));
    EXPECT_TRUE(ListeLog().Items().isEmpty()) << ListeLog().Items().join(u'\n').toStdString();
}

TEST_P(EcritureCiblee, RefusesANameTheFileCannotHold) {
    Ecrit(kUse);
    // Written out, the line would be "NoStation=9=1", which reads as the key NoStation. In the
    // same way "[Pirate]" would start a section, and "Look]x" would end its name at the bracket.
    EXPECT_FALSE(Ecrit1("General", "NoStation=9", "1"));
    EXPECT_FALSE(Ecrit1("General", "[Pirate]", "1"));
    EXPECT_FALSE(Ecrit1("Look]x", "k", "1"));
    EXPECT_EQ(Contenu(), kUse);
    EXPECT_EQ(LignesLog(QStringLiteral("Err: EcritureIni: Key with")).size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Chemins, EcritureCiblee, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "behind" : "at_once"); });

// A reader and a writer on two threads: the reader sees whole files, old or new, never a stale one
// once the writer has said it wrote, and never none while a new file is renamed over the old.
TEST_F(IniAbimeTest, TheKeptFilesBearAReaderAndAWriterOnTwoThreads) {
    Ecrit("[A]\r\nx=0\r\n");
    const QString natif = Natif();
    std::atomic<int> ecrite{0};
    std::atomic<bool> faux{false};
    std::thread lecteur([&] {
        for (int k = 0; k < 3000 && !faux; ++k) {
            // Taken before the read: the file may only be newer than this number. Taken after it,
            // a write made in between would make a good read look stale.
            const int avant = ecrite.load();
            const LectureFichierIni lu = LitFichierIni(natif);
            // A file that is missing, refused or without its key counts as -1, below any number
            // written, so it fails the test just as a stale value does.
            const int vu = lu.etat == EtatIni::Lu ? lu.valeurs->Find("A", "x").value_or("-1").toInt() : -1;
            if (vu < avant) faux = true;
        }
    });
    for (int i = 1; i <= 200; ++i) {
        // QSaveFile writes beside the file and renames on commit, so no half-written file ever
        // stands under the name being read.
        QSaveFile f(natif);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nx=" + QByteArray::number(i) + "\r\n");
        ASSERT_TRUE(f.commit());
        // Must come before ecrite moves on: from then on the reader demands at least this value,
        // and a parse kept from the old file would fail it. From 10 to 99 the size does not change
        // either.
        OublieFichierIni(natif);
        ecrite = i;
    }
    lecteur.join();
    EXPECT_FALSE(faux);
    EXPECT_EQ(LitFichierIni(natif).valeurs->Find("a", "X"), QStringLiteral("200"));
}

} // namespace

namespace {

// A settings file cut short: noticed, kept aside, mended from the copy of its last whole read.

class SettingsCoupe : public IniAbimeTest {
protected:
    // Asking for the name also sets the settings folder, and the check makes sure that kFichier is
    // the program's own settings file, which these tests are about.
    void SetUp() override {
        IniAbimeTest::SetUp();
        ASSERT_EQ(NomFichierSettings(), kFichier);
    }
    // The file read whole once, so that its copy is kept; then its bytes replaced.
    void LuPuisRemplace(const QByteArray& entier, const QByteArray& abime) {
        // The order matters: the copy is made by reading the file while it is whole, and the
        // damaged bytes come only after.
        Ecrit(entier);
        (void)LectureIni(kFichier, "A", "x", "d");
        Ecrit(abime);
        // Leaves in the log only what the reads of the damaged file will say.
        ListeLog().Vide();
    }
    // Damaged files are kept in the folder of the copy, under the copy's name followed by
    // ".Damaged-" and an ending that varies.
    QStringList Cotes() const {
        const QFileInfo info(CopieEntiereIni(Natif()));
        return QDir(info.absolutePath())
            .entryList({info.fileName() + QStringLiteral(".Damaged-*")}, QDir::Files);
    }
};

const QByteArray kSettingsEntier = "[A]\r\nx=1\r\nNom=Radio Velmora\r\n\r\n[B]\r\ny=2\r\n";

// dommage is the reason given between brackets in the log line. reprises lists the keys taken from
// the copy, in the order logged; it is empty when the damage cost no key.
struct CasSettingsCoupe {
    const char* nom;
    QByteArray abime;
    const char* dommage;
    const char* nomLu; // [A] Nom as read
    QStringList reprises;
};

void PrintTo(const CasSettingsCoupe& c, std::ostream* os) {
    *os << c.nom;
}

class CoupeTable : public SettingsCoupe, public ::testing::WithParamInterface<CasSettingsCoupe> {};

TEST_P(CoupeTable, TheLostKeysComeFromTheLastWholeCopy) {
    const CasSettingsCoupe& c = GetParam();
    LuPuisRemplace(kSettingsEntier, c.abime);
    // This first read does the whole work: it notices the damage, keeps the file aside, mends it
    // and logs. What follows looks at the traces it left.
    EXPECT_EQ(LectureIni(kFichier, "A", "Nom", "d"), c.nomLu);
    EXPECT_EQ(LectureIni(kFichier, "B", "y", "d"), "2");
    EXPECT_EQ(
        LignesLog(QStringLiteral("Err: LectureIni: Settings file damaged (") + c.dommage + "): " + Natif())
            .size(),
        1);
    QStringList reprises;
    // One line for each key taken back; what comes after the path and a blank is the key, such as
    // "[B] y".
    for (const QString& l : LignesLog(QStringLiteral("Taken from the last whole copy: ")))
        reprises << l.section(Natif() + u' ', 1);
    EXPECT_EQ(reprises, c.reprises);
    ASSERT_EQ(Cotes().size(), 1);
    EXPECT_TRUE(Contenu().endsWith("\r\n"));
    EXPECT_FALSE(QString::fromLatin1(Contenu()).contains(QRegularExpression(QStringLiteral("\r(?!\n)"))))
        << "every line of the mended file ends with CR LF";
    // The copy stays whole: the cut file never became it.
    QFile copie(CopieEntiereIni(Natif()));
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    const QByteArray copieLue = copie.readAll();
    EXPECT_TRUE(copieLue.contains("Nom=Radio Velmora\r\n") && copieLue.contains("y=2\r\n"))
        << copieLue.toStdString();
    // A write now edits the mended file: nothing the cut took is lost at the next save.
    ASSERT_TRUE(EcritureIni(kFichier, "A", "x", "3"));
    EXPECT_EQ(LectureIni(kFichier, "A", "Nom", "d"), c.nomLu);
    EXPECT_EQ(LectureIni(kFichier, "B", "y", "d"), "2");
    // Still one: neither the write nor the reads after it took the mended file for a damaged one.
    EXPECT_EQ(Cotes().size(), 1);
}

// A last line that breaks off is damage in itself; a cut after a full line shows only by
// comparison with the copy. With "[A]" and "x=1" left, three things are missing: [A] Nom, [B] and
// [B] y. The section counts in that number, but only the two keys are listed as taken back. In
// cut_in_a_value the half value "Rad" gives way to the copy's. stray_line_within lost nothing, yet
// is reported and kept aside.
INSTANTIATE_TEST_SUITE_P(
    Coupes, CoupeTable,
    ::testing::Values(CasSettingsCoupe{"cut_in_a_key_name",
                                       "[A]\r\nx=1\r\nNo",
                                       "line 3 is neither a section, a key nor a comment",
                                       "Radio Velmora",
                                       {"[A] Nom", "[B] y"}},
                      CasSettingsCoupe{"cut_in_a_value",
                                       "[A]\r\nx=1\r\nNom=Rad",
                                       "its last line has no line end",
                                       "Radio Velmora",
                                       {"[A] Nom", "[B] y"}},
                      CasSettingsCoupe{"cut_in_a_section_name",
                                       "[A]\r\nx=1\r\nNom=Radio Velmora\r\n\r\n[B",
                                       "line 5 is neither a section, a key nor a comment",
                                       "Radio Velmora",
                                       {"[B] y"}},
                      // Cut at a line's end: the lines read whole, the copy tells what went.
                      CasSettingsCoupe{"cut_between_cr_and_lf",
                                       "[A]\r\nx=1\r\nNom=Radio Velmora\r\n\r\n[B]\r",
                                       "its last line ends with a CR without its LF",
                                       "Radio Velmora",
                                       {"[B] y"}},
                      CasSettingsCoupe{"cut_just_after_a_crlf",
                                       "[A]\r\nx=1\r\nNom=Radio Velmora\r\n",
                                       "it lacks 2 of the sections and keys its last whole copy holds: [B], "
                                       "[B] y",
                                       "Radio Velmora",
                                       {"[B] y"}},
                      CasSettingsCoupe{"cut_just_after_a_crlf_within_a_section",
                                       "[A]\r\nx=1\r\n",
                                       "it lacks 3 of the sections and keys its last whole copy holds: [A] "
                                       "Nom, [B], [B] y",
                                       "Radio Velmora",
                                       {"[A] Nom", "[B] y"}},
                      CasSettingsCoupe{"a_lone_cr_after_a_crlf",
                                       "[A]\r\nx=1\r\nNom=Radio Velmora\r\n\r",
                                       "it lacks 2 of the sections and keys its last whole copy holds: [B], "
                                       "[B] y",
                                       "Radio Velmora",
                                       {"[B] y"}},
                      CasSettingsCoupe{"stray_line_within",
                                       "[A]\r\nx=1\r\nNom=Radio Velmora\r\n\x01\x02\r\n[B]\r\ny=2\r\n",
                                       "line 4 is neither a section, a key nor a comment",
                                       "Radio Velmora",
                                       {}}),
    [](const auto& info) { return std::string(info.param.nom); });

// A key written over a file cut at a line's end before any read of it: the write keeps the cut, the
// copy stays whole, and the next read mends the file with the write's key kept.
TEST_F(SettingsCoupe, AWriteOverAFileCutAtALinesEndNeverMakesItTheCopy) {
    LuPuisRemplace(kSettingsEntier, "[A]\r\nx=1\r\n");
    ASSERT_TRUE(EcritureIni(kFichier, "A", "x", "3"));
    // The copy is refreshed behind the write, so it can be judged only once the writer thread is
    // done.
    AttendEcrituresIni();
    QFile copie(CopieEntiereIni(Natif()));
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.readAll(), kSettingsEntier);
    EXPECT_EQ(LectureIni(kFichier, "B", "y", "d"), "2");
    EXPECT_EQ(LectureIni(kFichier, "A", "Nom", "d"), "Radio Velmora");
    // The file's own "3" wins over the "1" of the copy, which serves only for what is missing.
    EXPECT_EQ(LectureIni(kFichier, "A", "x", "d"), "3");
    EXPECT_EQ(LignesLog(QStringLiteral("Err: LectureIni: Settings file damaged (it lacks 3 of")).size(), 1);
}

// No whole read comes first here, so there is no copy: the unfinished value is given as it stands,
// "Rad".
TEST_F(SettingsCoupe, WithoutAWholeCopyTheDamagedFileIsKeptAsideAndReadAsItStands) {
    Ecrit("[A]\r\nx=1\r\nNom=Rad");
    EXPECT_EQ(LectureIni(kFichier, "A", "Nom", "d"), "Rad");
    EXPECT_EQ(LignesLog(QStringLiteral("No whole copy to take its lost keys from: ") + Natif()).size(), 1);
    EXPECT_EQ(Cotes().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(CopieEntiereIni(Natif()))) << "a damaged file is never its own copy";
}

TEST_F(SettingsCoupe, EachSaveRefreshesTheCopyAndAWholeReadWritesNoLine) {
    Ecrit(kSettingsEntier);
    EXPECT_EQ(LectureIni(kFichier, "A", "x", "d"), "1");
    EXPECT_TRUE(LignesLog(QStringLiteral("LectureIni")).isEmpty());
    ASSERT_TRUE(EcritureIni(kFichier, "C", "z", "9"));
    // The copy follows the write, behind it.
    AttendEcrituresIni();
    QFile copie(CopieEntiereIni(Natif()));
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.readAll(), Contenu());
    // Cut after the save: the key the save added comes back.
    const QByteArray sauve = Contenu();
    // Takes away the "9" and its CR LF, which leaves the key without its value or its line end.
    Ecrit(sauve.left(sauve.size() - 3));
    EXPECT_EQ(LectureIni(kFichier, "C", "z", "d"), "9");
    // Mending gives back the very bytes of the save, not just the same keys.
    EXPECT_EQ(Contenu(), sauve);
}

} // namespace
