// The remote listing: the list's rules by position, key and name, and the listing of a real server's
// folder with its attributes, sizes and times.

#include "ftp/dates_ftp.h"
#include "ftp/fixture_ftp.h"
#include "ftp/frm_setup_ftp_upload.h"
#include "ftp/serveur_scripte.h"
#include "ftp/telechargement_ftp.h"
#include "support/doublures.h"
#include "support/lignes_log.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Joins all recorded incidents and looks for the text anywhere in them. The incidents pile up
// during a test, so a check that expects false has to come before the step meant to report, as in
// the test of Item below.
bool Signale(const char* source) {
    return TextesIncidents().join(u'\n').contains(QLatin1String(source));
}

// Days since 30 December 1899 of a UTC moment, in local time.
double JoursLocaux(const QDateTime& utc) {
    // The local wall time is relabelled as UTC before the subtraction, and the origin is built in
    // UTC too. The difference then counts wall-clock days, free of any offset change between 1899
    // and the date. A wall time of 31 December 1899 at 12:00 gives 1.5.
    const QDateTime local = utc.toLocalTime();
    const QDateTime murale(local.date(), local.time(), QTimeZone::utc());
    const QDateTime origine(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc());
    // 86400000 is the number of milliseconds in a day, so six hours count as 0.25.
    return static_cast<double>(origine.msecsTo(murale)) / 86400000.0;
}

// A time conversion that refuses each value with error 1234. The number is arbitrary but
// recognisable: the test that installs this class looks for it in the text of the message boxes.
class ConversionRefusee : public ConversionHeureFichier {
public:
    std::optional<uint64_t> VersHeureLocale(uint64_t, uint32_t& erreur) const override {
        erreur = 1234;
        return std::nullopt;
    }
};

// Adds nothing to TestFTP; it gives these tests a suite name of their own.
class ListeDistante : public TestFTP {};

} // namespace

// The entries go straight into a cDirList, with no server, so the decoding of the attribute bits
// is checked alone.
TEST_F(ListeDistante, AttributeBitsBecomeTheNineFlags) {
    cDirList liste;
    // 0x21 is 0x20 + 0x01, archive and read-only. The times 1, 2 and 3 differ so that a swap
    // between creation, access and write time would show.
    liste.Add(0x21, 1, 2, 3, 42, "lu.mp2");
    liste.Add(0x10, 0, 0, 0, 0, "Dossier");
    // 0x1997 sets eight of the nine bits: 0x1000 + 0x800 + 0x100 + 0x80 + 0x10 + 0x04 + 0x02 +
    // 0x01. The one left out is 0x20, archive, which is why Archive is expected false below.
    liste.Add(0x1997, 0, 0, 0, 0, "tout");
    const auto lu = liste.Item(1);
    ASSERT_TRUE(lu);
    EXPECT_TRUE(lu->ReadOnly && lu->Archive);
    // The seven flags that 0x21 does not set; with the two above, all nine are covered.
    EXPECT_FALSE(lu->Hidden || lu->System || lu->Directory || lu->Normal || lu->Temporary || lu->Compressed ||
                 lu->Offline);
    EXPECT_EQ(lu->CreationTime, 1);
    EXPECT_EQ(lu->LastAccessTime, 2);
    EXPECT_EQ(lu->LastWriteTime, 3);
    EXPECT_EQ(lu->FileSize, 42);
    EXPECT_TRUE(liste.Item(2)->Directory);
    const auto tout = liste.Item(3);
    EXPECT_TRUE(tout->ReadOnly && tout->Hidden && tout->System && tout->Directory && tout->Normal &&
                tout->Temporary && tout->Compressed && tout->Offline);
    EXPECT_FALSE(tout->Archive);
    // The text has nine places in the fixed order A C D H N O R S T, each after a blank, with a
    // dash for a flag that is not set. For 0x21 that fills the first place and the seventh.
    EXPECT_EQ(FrmSetupFTPUpload::TexteAttributs(*lu), " A - - - - - R - -");
    EXPECT_EQ(FrmSetupFTPUpload::TexteAttributs(*tout), " - C D H N O R S T");
}

TEST_F(ListeDistante, ItemTakesAPositionAKeyOfDigitsOrAnExactName) {
    cDirList liste;
    // The sizes 1, 2 and 3 serve as marks: they tell which entry an access returned, even between
    // two names that differ only in case.
    liste.Add(0x80, 0, 0, 0, 1, "Premier.mp2");
    liste.Add(0x80, 0, 0, 0, 2, "2024");
    liste.Add(0x80, 0, 0, 0, 3, "premier.mp2");
    EXPECT_EQ(liste.Count(), 3);
    // The integer 2 is a position counted from 1, while the text "2024" on the next line is a key;
    // both lead to the second entry.
    EXPECT_EQ(liste.Item(2)->FileName, "2024");
    EXPECT_EQ(liste.Item("2024")->FileSize, 2);
    EXPECT_EQ(liste.Item("Premier.mp2")->FileSize, 1);
    EXPECT_EQ(liste.Item("premier.mp2")->FileSize, 3);
    // A name that matches only without regard to case is no match, and no fault.
    EXPECT_EQ(liste.Item("PREMIER.MP2"), nullptr);
    EXPECT_FALSE(Signale("Cls_CDirList:Item"));
    // A position out of range or a key of digits not present is reported.
    EXPECT_EQ(liste.Item(0), nullptr);
    EXPECT_EQ(liste.Item(4), nullptr);
    EXPECT_EQ(liste.Item("1999"), nullptr);
    EXPECT_TRUE(Signale("Cls_CDirList:Item"));
    // The walk gives the order of adding. A sorted walk would put "2024" first.
    QStringList ordre;
    for (const auto& e : liste)
        ordre << e->FileName;
    EXPECT_EQ(ordre, (QStringList{"Premier.mp2", "2024", "premier.mp2"}));
}

TEST_F(ListeDistante, AnExactNameTwiceIsReportedAndLeftOutAndClearEmpties) {
    cDirList liste;
    liste.Add(0x80, 0, 0, 0, 1, "a.mp2");
    // The same name with another size: the size 1 read back below shows that the first entry stays
    // and the second is dropped.
    liste.Add(0x80, 0, 0, 0, 2, "a.mp2");
    EXPECT_EQ(liste.Count(), 1);
    EXPECT_EQ(liste.Item("a.mp2")->FileSize, 1);
    EXPECT_TRUE(Signale("Cls_CDirList:Add"));
    liste.Clear();
    EXPECT_EQ(liste.Count(), 0);
}

TEST_F(ListeDistante, AFolderIsListedWithItsFlagsSizesAndLocalTimes) {
    ServeurFTP serveur;
    serveur.EcritFichier("jingle.mp2", QByteArray(1234, 'j'));
    serveur.CreeDossier("Pubs");
    // A fixed UTC moment, so that the expected value does not depend on when the test runs.
    const QDateTime quand(QDate(2021, 6, 15), QTime(10, 20, 30), QTimeZone::utc());
    QFile f(serveur.Chemin("jingle.mp2"));
    // ReadWrite opens the file without cutting it; WriteOnly would empty it and lose the 1234
    // bytes expected in the listing.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
    f.close();
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    // Emptied after the connection, so that the empty log expected further down speaks of the
    // listing alone.
    ListeLog().Vide();
    const std::shared_ptr<cDirList> liste = client.GetDirectoryListing("*.*");
    ASSERT_TRUE(liste);
    // The list returned and Directory() are the same object, not two equal ones.
    EXPECT_EQ(liste, client.Directory());
    EXPECT_EQ(liste->Count(), 2);
    const auto fichier = liste->Item("jingle.mp2");
    ASSERT_TRUE(fichier);
    EXPECT_TRUE(fichier->Normal);
    EXPECT_FALSE(fichier->Directory);
    EXPECT_EQ(fichier->FileSize, 1234);
    // 1e-7 of a day is about 9 ms: enough for rounding in a double, yet far below one second,
    // which is about 1.2e-5 of a day.
    EXPECT_NEAR(fichier->LastWriteTime, JoursLocaux(quand), 1e-7);
    // The creation time is expected to equal the write time; the tolerance here is below a tenth
    // of a millisecond.
    EXPECT_NEAR(fichier->CreationTime, fichier->LastWriteTime, 1e-9);
    EXPECT_EQ(FrmSetupFTPUpload::TexteAttributs(*fichier), " - - - - N - - - -");
    const auto dossier = liste->Item("Pubs");
    ASSERT_TRUE(dossier);
    EXPECT_TRUE(dossier->Directory);
    EXPECT_FALSE(dossier->Normal);
    EXPECT_EQ(FrmSetupFTPUpload::TexteAttributs(*dossier), " - - D - - - - - -");
    EXPECT_TRUE(TextesLog().isEmpty());
    // A pattern keeps the names it takes.
    const auto mp2 = client.GetDirectoryListing("*.MP2");
    ASSERT_TRUE(mp2);
    // The pattern in capitals takes jingle.mp2, so patterns disregard case where cDirList::Item
    // does not. The folder Pubs does not match and is left out.
    EXPECT_EQ(mp2->Count(), 1);
}

TEST_F(ListeDistante, NothingMatchingGivesNoListNoLineAndAnEmptyDirectory) {
    ServeurFTP serveur;
    serveur.EcritFichier("a.mp2", "a");
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    // A first listing that does find a file, so that the empty Directory() at the end shows the
    // old list was replaced and not merely never filled.
    ASSERT_TRUE(client.GetDirectoryListing("*.*"));
    ListeLog().Vide();
    // ErreurFTP is a global flag that may still hold an earlier result; it is cleared so that the
    // check below speaks of this listing.
    ErreurFTP = false;
    // A null list alone does not mean failure. With no match ErreurFTP stays false and nothing is
    // logged, whereas a refused listing sets the flag and logs a line.
    EXPECT_EQ(client.GetDirectoryListing("*.wav"), nullptr);
    EXPECT_TRUE(TextesLog().isEmpty());
    EXPECT_FALSE(ErreurFTP);
    EXPECT_EQ(client.Directory()->Count(), 0);
}

TEST_F(ListeDistante, ABlankAndAnUnderscoreAreDifferentNames) {
    ServeurFTP serveur;
    // The sizes 20 and 10 tell the two files apart, so an underscore taken for a blank would
    // return the wrong number.
    serveur.EcritFichier("pub_1.mp2", QByteArray(20, '_'));
    serveur.EcritFichier("pub 1.mp2", QByteArray(10, ' '));
    racine.CreeDossier("C:\\Recu");
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    EXPECT_EQ(client.GetFTPFileSize("pub 1.mp2"), 10);
    EXPECT_EQ(client.GetFTPFileSize("pub_1.mp2"), 20);
    // As a pattern, "pub?1.mp2" would match both files. The size lookup takes an exact name, so it
    // finds none and gives -1.
    EXPECT_EQ(client.GetFTPFileSize("pub?1.mp2"), -1);
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\pub 1.mp2", "pub 1.mp2"));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\pub 1.mp2"), QByteArray(10, ' '));
}

TEST_F(ListeDistante, TwoNamesDifferingOnlyInCaseAreBothListedAndFound) {
    ServeurFTP serveur;
    // This needs a file system under the server that tells case apart; otherwise the second write
    // would replace the first file and the count would be 1.
    serveur.EcritFichier("Jingle.mp2", QByteArray(5, 'J'));
    serveur.EcritFichier("jingle.mp2", QByteArray(7, 'j'));
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    const auto liste = client.GetDirectoryListing("*.*");
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Count(), 2);
    EXPECT_EQ(liste->Item("Jingle.mp2")->FileSize, 5);
    EXPECT_EQ(liste->Item("jingle.mp2")->FileSize, 7);
    // Names differing in case are not duplicates for the list, so Add has nothing to report.
    EXPECT_FALSE(Signale("Cls_CDirList:Add"));
    EXPECT_EQ(client.GetFTPFileSize("Jingle.mp2"), 5);
    EXPECT_EQ(client.GetFTPFileSize("jingle.mp2"), 7);
}

TEST_F(ListeDistante, AFileOfThreeGibibytesShowsItsTrueSize) {
    ServeurFTP serveur;
    QFile creux(serveur.Chemin("creux.wav"));
    ASSERT_TRUE(creux.open(QIODevice::WriteOnly));
    // The LL suffix matters, as 3 << 30 does not fit a 32-bit int. The size, 3221225472, is above
    // 2147483647, so a signed 32-bit step anywhere on the way would show it as -1073741824.
    ASSERT_TRUE(creux.resize(3LL << 30)); // sparse: no disk is used
    creux.close();
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    const auto liste = client.GetDirectoryListing("*.*");
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Item("creux.wav")->FileSize, 3221225472LL);
    EXPECT_EQ(client.GetFTPFileSize("creux.wav"), 3221225472LL);
}

TEST_F(ListeDistante, AServerWithoutMlsdIsListedFromItsListLines) {
    ServeurFTP serveur({.sansMlsd = true});
    // The blank in the name is deliberate: LIST lines separate their fields with blanks, and the
    // name must still come out whole.
    serveur.EcritFichier("ancien serveur.mp2", QByteArray(77, 'a'));
    serveur.CreeDossier("Archives");
    cFTP client;
    // The third argument chooses passive mode, so false makes this an active data connection.
    ASSERT_TRUE(Connecte(client, serveur, false));
    const auto liste = client.GetDirectoryListing("*.*");
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Count(), 2);
    EXPECT_EQ(liste->Item("ancien serveur.mp2")->FileSize, 77);
    EXPECT_TRUE(liste->Item("Archives")->Directory);
}

TEST_F(ListeDistante, ATimeThatCannotBeConvertedShowsItsErrorAndGivesDateZero) {
    ServeurFTP serveur;
    serveur.EcritFichier("a.mp2", "a");
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    ConversionRefusee refus;
    // The converter is installed by address for the whole program and lives on this test's stack.
    // It is taken out straight after the listing, before the ASSERT lines, since a failed ASSERT
    // leaves the test at once and would leave a dangling pointer behind.
    InstalleConversionHeure(&refus);
    const auto liste = client.GetDirectoryListing("*.*");
    InstalleConversionHeure(nullptr);
    ASSERT_TRUE(liste);
    // The entry stays in the list although its times could not be converted; the times themselves
    // fall back to 0.
    EXPECT_EQ(liste->Item("a.mp2")->LastWriteTime, 0);
    ASSERT_EQ(Dialogues_().questions.size(), 3); // one box per time of the entry
    EXPECT_EQ(Dialogues_().questions[0].texte, "1234");
    // The mask keeps bits 4 to 6 of the style, so the other bits may take any value.
    EXPECT_EQ(Dialogues_().questions[0].style & 0x70, 16);
    // Day 0 is the origin JoursLocaux counts from, so a time that could not be converted shows as
    // that date.
    EXPECT_EQ(TexteDateDistante(DateHeureDepuisJours(0)), QStringLiteral("30/12/1899 00:00:00"));
}

TEST_F(ListeDistante, NamesCrossInTheServersEncoding) {
    // Each pass has its own server and client, so nothing learnt about the encoding in the first
    // pass carries over to the second.
    for (const bool cp1252 : {false, true}) {
        SCOPED_TRACE(cp1252 ? "Windows-1252" : "UTF-8");
        ServeurFTP serveur({.cp1252 = cp1252});
        racine.EcritFichier("C:\\Envoi\\été.mp2", "ete");
        cFTP client;
        ASSERT_TRUE(Connecte(client, serveur));
        // An é is one byte, E9, in Windows-1252 and two, C3 A9, in UTF-8. Sent in the wrong
        // encoding, the name would be stored on the server as another one, and the read under the
        // right name below would fail.
        EXPECT_TRUE(client.FTPUploadFile("C:\\Envoi\\été.mp2", QStringLiteral("Générique été.mp2")));
        // The server stored the name it understood.
        EXPECT_EQ(serveur.LitFichier(QStringLiteral("Générique été.mp2")), "ete");
        const auto liste = client.GetDirectoryListing("*.*");
        ASSERT_TRUE(liste);
        ASSERT_TRUE(liste->Item(QStringLiteral("Générique été.mp2")));
        EXPECT_EQ(client.GetFTPFileSize(QStringLiteral("Générique été.mp2")), 3);
    }
}

namespace {

// Closes the client's connection at its first time conversion: the listing's walk then fails part-way.
class ConversionQuiDeconnecte : public ConversionHeureFichier {
public:
    // Keeps a reference, so the client has to be declared before this object and outlive its use.
    explicit ConversionQuiDeconnecte(cFTP& client) : client_(client) {}
    std::optional<uint64_t> VersHeureLocale(uint64_t heureUtc, uint32_t& erreur) const override {
        // The conversion runs several times for one entry, so the test for an open connection
        // makes the closing happen once.
        if (client_.IsOpenConnection()) client_.CloseConnection();
        // The conversion itself still succeeds, so the entry being read is completed and added
        // before the walk meets the closed connection.
        return ConversionHeureFichier::VersHeureLocale(heureUtc, erreur);
    }

private:
    cFTP& client_;
};

// Sets a file's modification time under the server's root.
void DateFichier(const ServeurFTP& serveur, const QString& nom, const QDateTime& quand) {
    // An ASSERT in a helper leaves the helper and not the test. The file is closed when f goes out
    // of scope, so the date is in place when the caller lists the folder.
    QFile f(serveur.Chemin(nom));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(quand, QFileDevice::FileModificationTime));
}

} // namespace

TEST_F(ListeDistante, AFolderThatIsGoneFailsTheListingWithTheServersReply) {
    ServeurFTP serveur;
    serveur.EcritFichier("Pubs/pub.mp2", "pub");
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    ASSERT_TRUE(client.SetFTPDirectory("Pubs"));
    ASSERT_TRUE(client.GetDirectoryListing("*.*"));
    // The folder is removed on the server's disk behind the client's back: the session still has
    // Pubs as its current folder, so the next listing is refused by the server.
    ASSERT_TRUE(QDir(serveur.Chemin("Pubs")).removeRecursively());
    ListeLog().Vide();
    ErreurFTP = false;
    EXPECT_EQ(client.GetDirectoryListing("*.*"), nullptr);
    EXPECT_TRUE(ErreurFTP);
    // pyftpdlib's refusal of MLSD on a folder it cannot find.
    const QString reponse = QStringLiteral("501 No such directory.");
    EXPECT_EQ(client.GetLastErrorMessage(), reponse);
    // Equality with the whole log: the framed line is there and nothing else was written.
    EXPECT_EQ(TextesLog(),
              Encadre(QStringLiteral("Err: FTP: FtpFindFirstFile: GetDirectoryListing: ") + reponse));
    // The list of the earlier listing went with the failure.
    EXPECT_EQ(client.Directory()->Count(), 0);
}

TEST_F(ListeDistante, AListingThatFailsPartWayKeepsTheEntriesReadBefore) {
    ServeurFTP serveur;
    for (const char* nom : {"a.mp2", "b.mp2", "c.mp2"})
        serveur.EcritFichier(nom, nom);
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    ConversionQuiDeconnecte coupure(client);
    // The first entry's conversion closes the connection, so the step to the second entry fails
    // with 12017. The converter is taken out right after the listing because it lives on this
    // stack.
    InstalleConversionHeure(&coupure);
    ListeLog().Vide();
    const auto liste = client.GetDirectoryListing("*.*");
    InstalleConversionHeure(nullptr);
    // The caller gets no list, yet Directory() keeps the one entry completed before the failure.
    EXPECT_EQ(liste, nullptr);
    EXPECT_TRUE(ErreurFTP);
    const QString texte =
        QStringLiteral("InternetFindNextFile Err: 12017 Message: The operation was cancelled");
    EXPECT_EQ(client.GetLastErrorMessage(), texte);
    EXPECT_EQ(TextesLog(), Encadre(QStringLiteral("Err: FTP: InternetFindNextFile: ") + texte));
    ASSERT_EQ(client.Directory()->Count(), 1);
    // Each file holds its own name as content, and the three names are five characters long, so
    // the size is 5 whichever file the server sent first.
    EXPECT_EQ(client.Directory()->Item(1)->FileSize, 5);
}

TEST_F(ListeDistante, ASubfolderIsListedAfterEnteringItOrThroughAPatternWithItsFolder) {
    ServeurFTP serveur;
    serveur.EcritFichier("racine.mp2", "r");
    serveur.EcritFichier("Pubs/pub 1.mp2", QByteArray(11, 'p'));
    serveur.EcritFichier("Pubs/pub 2.wav", QByteArray(22, 'p'));
    serveur.CreeDossier("Pubs/Anciennes");
    serveur.CreeDossier("Vide");
    // The same tree is walked once with active and once with passive data connections.
    for (const bool passif : {false, true}) {
        SCOPED_TRACE(passif ? "passive" : "active");
        cFTP client;
        ASSERT_TRUE(Connecte(client, serveur, passif));
        // From the root, a pattern naming the folder lists that folder.
        const auto mp2 = client.GetDirectoryListing("Pubs/*.mp2");
        ASSERT_TRUE(mp2);
        ASSERT_EQ(mp2->Count(), 1);
        EXPECT_EQ(mp2->Item(1)->FileName, "pub 1.mp2");
        // The size lookup accepts a folder in front of the name as well, here while the current
        // folder is still the root.
        EXPECT_EQ(client.GetFTPFileSize("Pubs/pub 2.wav"), 22);

        ASSERT_TRUE(client.SetFTPDirectory("Pubs"));
        const auto liste = client.GetDirectoryListing("*.*");
        ASSERT_TRUE(liste);
        QStringList noms;
        for (const auto& e : *liste)
            noms << e->FileName;
        // Sorted before comparing, so the test does not depend on the order in which the server
        // sends the names.
        noms.sort();
        EXPECT_EQ(noms, (QStringList{"Anciennes", "pub 1.mp2", "pub 2.wav"}));
        EXPECT_TRUE(liste->Item("Anciennes")->Directory);
        EXPECT_EQ(liste->Item("pub 2.wav")->FileSize, 22);
        // racine.mp2 exists in the root, but a bare name is looked up in the current folder, now
        // Pubs.
        EXPECT_EQ(client.GetFTPFileSize("racine.mp2"), -1);

        // An empty folder holds nothing that matches: no list, no line, no error.
        ListeLog().Vide();
        // The leading slash is needed: the current folder is Pubs, and Vide lies in the root.
        ASSERT_TRUE(client.SetFTPDirectory("/Vide"));
        ListeLog().Vide();
        EXPECT_EQ(client.GetDirectoryListing("*.*"), nullptr);
        EXPECT_TRUE(TextesLog().isEmpty());
        EXPECT_FALSE(ErreurFTP);
    }
}

TEST_F(ListeDistante, ListLinesGiveFoldersSizesAndTimesInBothOfTheirForms) {
    ServeurFTP serveur({.sansMlsd = true});
    serveur.EcritFichier("Pubs/recent.mp2", QByteArray(1500, 'r'));
    serveur.EcritFichier("Pubs/ancien.mp2", QByteArray(25, 'a'));
    serveur.CreeDossier("Pubs/Archives");
    // Within the last months LIST gives the time of day; further back, the year alone.
    const QDateTime recent(QDateTime::currentDateTimeUtc().addDays(-3).date(), QTime(8, 45),
                           QTimeZone::utc());
    // The time 17:30:12 is there to be lost: for a date this old the line carries the year and no
    // time of day, so midnight is expected below.
    const QDateTime ancien(QDate(2019, 6, 5), QTime(17, 30, 12), QTimeZone::utc());
    DateFichier(serveur, "Pubs/recent.mp2", recent);
    DateFichier(serveur, "Pubs/ancien.mp2", ancien);
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    ASSERT_TRUE(client.SetFTPDirectory("Pubs"));
    const auto liste = client.GetDirectoryListing("*.*");
    ASSERT_TRUE(liste);
    EXPECT_EQ(liste->Count(), 3);
    const auto archives = liste->Item("Archives");
    ASSERT_TRUE(archives);
    EXPECT_TRUE(archives->Directory);
    EXPECT_EQ(FrmSetupFTPUpload::TexteAttributs(*archives), " - - D - - - - - -");
    const auto r = liste->Item("recent.mp2");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FileSize, 1500);
    EXPECT_TRUE(r->Normal);
    // The file was dated 08:45 with no seconds because LIST gives hours and minutes; that way the
    // full time can be compared.
    EXPECT_NEAR(r->LastWriteTime, JoursLocaux(recent), 1e-7);
    const auto a = liste->Item("ancien.mp2");
    ASSERT_TRUE(a);
    EXPECT_NEAR(a->LastWriteTime, JoursLocaux(QDateTime(ancien.date(), QTime(0, 0), QTimeZone::utc())), 1e-7);
    // The exact name's size, and a pattern, from LIST lines too.
    EXPECT_EQ(client.GetFTPFileSize("ancien.mp2"), 25);
    // "rec*" takes recent.mp2 and leaves ancien.mp2 and the folder Archives.
    const auto recents = client.GetDirectoryListing("rec*");
    ASSERT_TRUE(recents);
    EXPECT_EQ(recents->Count(), 1);
}

TEST_F(ListeDistante, AServerWithoutMlsdListsNamesInItsEncodingToo) {
    ServeurFTP serveur({.cp1252 = true, .sansMlsd = true});
    serveur.EcritFichier(QStringLiteral("Générique été.mp2"), "ete");
    cFTP client;
    ASSERT_TRUE(Connecte(client, serveur));
    const auto liste = client.GetDirectoryListing("*.*");
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->Count(), 1);
    EXPECT_EQ(liste->Item(1)->FileName, QStringLiteral("Générique été.mp2"));
    racine.CreeDossier("C:\\Recu");
    // The name read from the listing has to go back to the server in the same encoding, or the
    // server would not find the file.
    EXPECT_TRUE(client.FTPDownloadFile("C:\\Recu\\ete.mp2", QStringLiteral("Générique été.mp2")));
    EXPECT_EQ(racine.LitFichier("C:\\Recu\\ete.mp2"), "ete");
}

TEST_F(ListeDistante, AServerOfDosListLinesIsListedWithCaseTwinsAndFoldersKeptApart) {
    ServeurScripte script;
    // DOS-style lines: month-day-year with two digits, a 12-hour clock, then <DIR> or the size,
    // then the name. The last line checks three things at once: year 99 as 1999, 11:59PM as 23:59,
    // and a size above 32 signed bits.
    script.liste = "03-01-24  10:26PM       <DIR>          Archives\r\n"
                   "03-01-24  10:26PM             1234 Jingle.mp2\r\n"
                   "03-01-24  10:26PM             4321 jingle.mp2\r\n"
                   "12-31-99  11:59PM       3221225472 nuit.wav\r\n";
    cFTP client;
    client.SetModePassive();
    ASSERT_TRUE(client.OpenConnection("127.0.0.1", script.TextePort(), "station", "secret"));
    const auto liste = client.GetDirectoryListing("*.*");
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->Count(), 4);
    EXPECT_TRUE(liste->Item(1)->Directory);
    EXPECT_EQ(liste->Item(1)->FileName, "Archives");
    EXPECT_EQ(liste->Item("Jingle.mp2")->FileSize, 1234);
    EXPECT_EQ(liste->Item("jingle.mp2")->FileSize, 4321);
    EXPECT_EQ(liste->Item("nuit.wav")->FileSize, 3221225472LL);
    EXPECT_NEAR(liste->Item("nuit.wav")->LastWriteTime,
                JoursLocaux(QDateTime(QDate(1999, 12, 31), QTime(23, 59), QTimeZone::utc())), 1e-7);
    EXPECT_EQ(client.GetFTPFileSize("jingle.mp2"), 4321);
    EXPECT_FALSE(Signale("Cls_CDirList:Add"));
    // The folder is named in the command itself: the root is asked for as "LIST /".
    EXPECT_TRUE(script.commandes.contains("LIST /"));
}

// A folder of many files is read into the list with the events let run along the way, not only while
// the server sends: a handler that runs on every pass of the event loop sees the list part filled.
TEST_F(ListeDistante, AFolderOfManyFilesIsReadWithTheEventsLetRunAlongTheWay) {
    ServeurScripte script;
    for (int i = 0; i < 1200; ++i)
        script.liste +=
            "-rw-r--r--   1 radio    radio         100 Mar  1 10:00 son" + QByteArray::number(i) + ".mp2\r\n";
    cFTP client;
    client.SetModePassive();
    ASSERT_TRUE(client.OpenConnection("127.0.0.1", script.TextePort(), "station", "secret"));
    QList<int32_t> vus;
    QTimer passage;
    // An interval of 0 makes the timer fire on each pass of the event loop, so vus records how
    // full the list was at each pass.
    passage.setInterval(0);
    QObject::connect(&passage, &QTimer::timeout, [&] { vus << client.Directory()->Count(); });
    passage.start();
    ASSERT_NE(client.GetDirectoryListing("*.*"), nullptr);
    passage.stop();
    EXPECT_EQ(client.Directory()->Count(), 1200);
    // One pass with a count strictly between 0 and 1200 is enough. A list read without letting
    // events run would show 0 or 1200 and nothing in between.
    EXPECT_TRUE(std::any_of(vus.begin(), vus.end(), [](int32_t n) { return n > 0 && n < 1200; }))
        << vus.size() << " passes";
}
