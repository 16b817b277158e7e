/*
 * Checks how a file's size, date and name parts are read, and how free file numbers are handed
 * out. The first fixture writes small files with a known modification time under a temporary root;
 * a missing file is recognised by the fake clock's time coming back as its date. The second
 * fixture turns the log on and takes numbers through NumeroFichier holders, which give them back
 * when destroyed. The size of the last file asked about is shared state, so some tests set it
 * beforehand to see whether a call touches it.
 */
#include "foundation/informations_fichier.h"
#include "foundation/log_lignes.h"
#include "foundation/numeros_fichiers.h"
#include "support/doublures.h"
#include "support/racine_temporaire.h"

#include <QTimeZone>
#include <ctime>
#include <memory>
#include <vector>

class InformationsTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        racine.EcritFichier("C:\\Sons\\Titre.mp3", "abcde");
        racine.EcritFichier("C:\\Sons\\Vide.wav", "");
        Date("C:\\Sons\\Titre.mp3", QDateTime(QDate(2015, 3, 4), QTime(5, 6, 7)));
    }
    // Sets the modification time on the real file behind a Windows path. The file must already
    // exist with its final content, since a later write would move the time again.
    void Date(const QString& texte, const QDateTime& date) const {
        QFile f(racine.Natif(texte));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(date, QFileDevice::FileModificationTime));
    }
};

TEST_F(InformationsTest, SizeDateAndNames) {
    InfosFichier infos;
    // The path asked for has a blank before the extension that the file on disk lacks. The file is
    // still found, and the record carries the name without the blank.
    InformationsFichier("C:\\Sons\\Titre .mp3", infos, false, true);
    EXPECT_EQ(infos.Taille, 5);
    EXPECT_EQ(infos.DateModification, QDateTime(QDate(2015, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(infos.Nom, "Titre.mp3");
    EXPECT_EQ(infos.CheminAbsolu, "C:\\Sons\\Titre.mp3");
    EXPECT_EQ(infos.DossierParent, "C:\\Sons");
    EXPECT_EQ(infos.NomDeBase, "Titre");
    EXPECT_EQ(infos.ExtensionFichier, "mp3");
}

TEST_F(InformationsTest, AnEmptyFileIsAFile) {
    InfosFichier infos;
    // Starts from a wrong size, so that the 0 found afterwards must have been written by the call.
    infos.Taille = 99;
    InformationsFichier("C:\\Sons\\Vide.wav", infos, false, true);
    EXPECT_EQ(infos.Taille, 0);
    EXPECT_EQ(infos.Nom, "Vide.wav");
    // The clock's time is the answer for a missing file, so a different date proves that a size of
    // 0 is not mistaken for absence.
    EXPECT_NE(infos.DateModification, Horloge_().maintenant);
}

TEST_F(InformationsTest, AMissingFileResetsTheRecord) {
    InfosFichier infos{"x", 12, QDateTime(QDate(2001, 1, 1), QTime(0, 0)), "a", "b", "c", "d"};
    InformationsFichier("C:\\Sons\\Absent.mp3", infos, false, true);
    EXPECT_EQ(infos.Taille, 0);
    EXPECT_EQ(infos.DateModification, Horloge_().maintenant);
    EXPECT_TRUE(infos.Nom.isEmpty() && infos.CheminAbsolu.isEmpty() && infos.DossierParent.isEmpty() &&
                infos.NomDeBase.isEmpty() && infos.ExtensionFichier.isEmpty());
}

TEST_F(InformationsTest, DateOnlyLeavesTheOtherFields) {
    InfosFichier infos;
    infos.Taille = 77;
    InformationsFichier("C:\\Sons\\Titre.mp3", infos, true, false);
    EXPECT_EQ(infos.Taille, 77);
    EXPECT_TRUE(infos.Nom.isEmpty());
    EXPECT_EQ(infos.DateModification, QDateTime(QDate(2015, 3, 4), QTime(5, 6, 7)));
}

TEST_F(InformationsTest, ModificationDateLeavesTheSize) {
    // A blank path returns the clock's time and leaves this 42 alone, whereas a path that names a
    // missing file sets the size to 0. Neither case reports an incident.
    DerniereTailleFichier = 42;
    EXPECT_EQ(DateModificationFichier("  "), Horloge_().maintenant);
    EXPECT_EQ(DerniereTailleFichier, 42);

    EXPECT_EQ(DateModificationFichier("C:\\Sons\\Titre.mp3"), QDateTime(QDate(2015, 3, 4), QTime(5, 6, 7)));
    EXPECT_EQ(DerniereTailleFichier, 5);

    EXPECT_EQ(DateModificationFichier("C:\\Sons\\Absent.mp3"), Horloge_().maintenant);
    EXPECT_EQ(DerniereTailleFichier, 0);
    EXPECT_EQ(ListeIncidents().NbItems(), 0);
}

// The local offset is taken for each date: a winter and a summer file both read right in one run.
TEST_F(InformationsTest, DatesFollowDaylightSavingTimeWithinTheRun) {
    const QByteArray ancien = qgetenv("TZ");
    const bool avaitTz = qEnvironmentVariableIsSet("TZ");
    // A zone spelled out as a rule needs no zone file: one hour ahead of UTC in winter, two from
    // the last Sunday of March to the last Sunday of October. Noon UTC thus reads 13:00 for the
    // December file and 14:00 for the July one.
    qputenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    tzset();
    racine.EcritFichier("C:\\Sons\\Hiver.wav", "h");
    racine.EcritFichier("C:\\Sons\\Ete.wav", "e");
    Date("C:\\Sons\\Hiver.wav", QDateTime(QDate(2016, 12, 1), QTime(12, 0), QTimeZone::utc()));
    Date("C:\\Sons\\Ete.wav", QDateTime(QDate(2016, 7, 1), QTime(12, 0), QTimeZone::utc()));
    const QDateTime hiver = DateModificationFichier("C:\\Sons\\Hiver.wav");
    const QDateTime ete = DateModificationFichier("C:\\Sons\\Ete.wav");
    // The zone belongs to the whole process, so it is put back before going on, and tzset makes
    // the C library take it up again.
    if (avaitTz)
        qputenv("TZ", ancien);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_EQ(hiver.time(), QTime(13, 0));
    EXPECT_EQ(ete.time(), QTime(14, 0));
}

class NumerosFichiersTest : public TestAvecRacine {
protected:
    void SetUp() override {
        TestAvecRacine::SetUp();
        LogActif = true;
    }
};

TEST_F(NumerosFichiersTest, TheFirstSlotIsNotLogged) {
    EXPECT_EQ(CheckFreeFile("Lib_Tag:GetID3v1", true), 1);
    EXPECT_EQ(ListeLog().NbItems(), 0);
}

TEST_F(NumerosFichiersTest, ATakenSlotIsSkippedAndTheNumberLogged) {
    {
        // Holds number 1 until the end of the block, which is why 2 is offered inside it and 1
        // again after it. Asking does not take a number: 2 is offered twice in a row.
        NumeroFichier ouvert(CheckFreeFile("Test:A", true));
        EXPECT_EQ(CheckFreeFile("Lib_Tag:GetID3v1", false), 2);
        EXPECT_EQ(ListeLog().NbItems(), 0);
        EXPECT_EQ(CheckFreeFile("Lib_Tag:GetID3v1", true), 2);
        ASSERT_EQ(ListeLog().NbItems(), 1);
        EXPECT_EQ(ListeLog().Item(0), "14:05:09:042 : : : :FreeFile #: 2 |Sub: Lib_Tag:GetID3v1");
    }
    EXPECT_EQ(CheckFreeFile("Test:B", true), 1);
}

TEST_F(NumerosFichiersTest, NoSlotLeftGivesZeroWithAReport) {
    // Holders are kept by pointer so that a single one can be destroyed later while the others
    // keep their numbers.
    std::vector<std::unique_ptr<NumeroFichier>> ouverts;
    for (int16_t n = 1; n <= NumeroFichierMax; ++n)
        ouverts.push_back(std::make_unique<NumeroFichier>(n));
    EXPECT_EQ(CheckFreeFile("Cls_FTP:FTPUploadFile", true), 0);
    EXPECT_EQ(ListeLog().Items().filter("FreeFile #: 0 |Sub: Cls_FTP:FTPUploadFile").size(), 1);
    ASSERT_EQ(ListeIncidents().NbItems(), 1);
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Err:67 (Too many files)"));
    EXPECT_TRUE(ListeIncidents().Item(0).contains("Source:Lib_Public:CheckFreeFile:"));
    // Numbers start at 1, so index 9 holds number 10. Erasing it frees that number alone, and it
    // is the one handed out next.
    ouverts.erase(ouverts.begin() + 9);
    EXPECT_EQ(CheckFreeFile("X:Y", false), 10);
}
