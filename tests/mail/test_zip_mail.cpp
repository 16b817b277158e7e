// The attachments' archive: the builder's list, its build through the archive writer and its messages.

#include "fixture_mail.h"
#include "foundation/erreurs.h"
#include "mail/zip_mail.h"

#include <QFile>
#include <zip.h>

namespace {

const QString kArchive = QStringLiteral("C:\\Logs\\20161226_140509.Zip");

class ZipMail : public TestMail {
protected:
    // Writes the file under the test's root and hands back the same station path, so that a list
    // for Zip can be built from the results.
    QString Fichier(const QString& texte, const QByteArray& contenu = "contenu") {
        racine.EcritFichier(texte, contenu);
        return texte;
    }
    // Gives the names in the archive's own order. An archive that cannot be opened gives an empty
    // list, the same as one without entries, so the tests check a missing archive with
    // racine.Existe instead.
    QStringList Noms() const {
        QStringList noms;
        int erreur = 0;
        zip_t* za = zip_open(QFile::encodeName(racine.Natif(kArchive)).constData(), ZIP_RDONLY, &erreur);
        if (!za) return noms;
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
            noms << QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
        zip_close(za);
        return noms;
    }
};

TEST_F(ZipMail, TheBuilderStartsEmptyAndRefusesAPathTwiceWithoutRegardToCase) {
    Cls_ZipFiles zip;
    EXPECT_EQ(zip.ZipFileCount(), 0);
    EXPECT_FALSE(zip.RecurseFolders() || zip.Encrypted() || zip.IncludeSystemFiles() || zip.UpdatingZip());
    EXPECT_EQ(zip.RootDirectory(), "\\");
    zip.AddFile("C:\\Docs\\a.txt");
    try {
        zip.AddFile("c:\\DOCS\\A.TXT");
        // FAIL leaves the test at once, so the count further down is read only after a real
        // refusal.
        FAIL() << "a path already listed is refused";
    } catch (const ErreurVB& e) {
        // The number is -2147221504 + 2001; a report of the same error shows it as Err:2001.
        EXPECT_EQ(e.Numero(), -2147219503);
        EXPECT_EQ(e.Description(), "Le fichier existe déjà dans le Zip");
        EXPECT_EQ(e.Source(), "Ajoût de fichiers");
    }
    EXPECT_EQ(zip.ZipFileCount(), 1);
    zip.DefinitUpdatingZip(true);
    EXPECT_TRUE(zip.UpdatingZip());
}

TEST_F(ZipMail, RemovingAPathNotListedIsReportedHereAndChangesNothing) {
    Cls_ZipFiles zip;
    zip.AddFile("C:\\Docs\\a.txt");
    zip.AddFile("C:\\Docs\\b.txt");
    // The match ignores case here too: the count goes from 2 to 1.
    zip.RemoveFile("C:\\DOCS\\A.txt");
    EXPECT_EQ(zip.ZipFileCount(), 1);
    zip.RemoveFile("C:\\Docs\\z.txt");
    EXPECT_EQ(zip.ZipFileCount(), 1);
    // The whole list is compared, so one removal that works and one that does not must leave these
    // two reports, in this order, and nothing else. RemoveFile throws nothing to its caller.
    EXPECT_EQ(
        Rapports(),
        QStringList({"Err:5 (Invalid procedure call or argument)  Source:Cls_ZipFiles:RemoveFile:20",
                     "Err:2002 (Le fichier n'existe pas dans le Zip)  Source:Cls_ZipFiles:RemoveFile:30 "
                     "(Source: Suppression de fichier)"}));
}

TEST_F(ZipMail, TheListIsPackedWithoutFoldersAndEachStepIsKept) {
    const QString a = Fichier("C:\\Docs\\Studio\\a.txt", "aaa");
    const QString b = Fichier("C:\\Docs\\b.Log", "bbb");
    EXPECT_EQ(Zip(kArchive, {a, b}, false), 0);
    // Entries follow the order of the list and keep the case of their names; only the folders are
    // dropped.
    EXPECT_EQ(Noms(), QStringList({"a.txt", "b.Log"}));
    EXPECT_EQ(DernierMessageZip, "  adding: a.txt\n  adding: b.Log\n");
    EXPECT_TRUE(Dialogues_().questions.isEmpty());
}

TEST_F(ZipMail, ADuplicateRowIsReportedOnceAndPackedOnce) {
    const QString a = Fichier("C:\\Docs\\a.txt");
    const QString b = Fichier("C:\\Docs\\b.txt");
    // The second row differs from the first by case alone. The refusal that AddFile throws stops
    // inside Zip, which reports it, goes on to b.txt and still returns 0.
    EXPECT_EQ(Zip(kArchive, {a, "c:\\docs\\A.TXT", b}, false), 0);
    EXPECT_EQ(Noms(), QStringList({"a.txt", "b.txt"}));
    EXPECT_EQ(Rapports(),
              QStringList({"Err:2001 (Le fichier existe déjà dans le Zip)  Source:Lib_Public:Zip:101 "
                           "(Source: Ajoût de fichiers)"}));
}

TEST_F(ZipMail, TwoFilesOfOneNameFromTwoFoldersBothGoIn) {
    const QString un = Fichier("C:\\Studio1\\rapport.txt", "1");
    const QString deux = Fichier("C:\\Studio2\\rapport.txt", "2");
    EXPECT_EQ(Zip(kArchive, {un, deux}, false), 0);
    // Without their folders both entries would be rapport.txt, so the second takes " (2)" before
    // its extension.
    EXPECT_EQ(Noms(), QStringList({"rapport.txt", "rapport (2).txt"}));
}

TEST_F(ZipMail, NinetyNineFilesGoInAndAHundredBuildNothingWithTheirOwnReason) {
    QStringList fichiers;
    for (int i = 0; i < 100; ++i)
        fichiers << Fichier(QStringLiteral("C:\\Docs\\f%1.txt").arg(i));
    EXPECT_EQ(Zip(kArchive, fichiers.mid(0, 99), false), 0);
    EXPECT_EQ(Noms().size(), 99);
    // The archive of the 99 files must go first, or the check below would find it and take it for
    // the refused build's.
    QFile::remove(racine.Natif(kArchive));
    // One file too many fails the whole build; the first 99 are not packed.
    EXPECT_EQ(Zip(kArchive, fichiers, false), -99);
    EXPECT_FALSE(racine.Existe(kArchive));
    EXPECT_EQ(DernierMessageZip, "zip error: 100 files, at most 99 go in one archive\n");
    EXPECT_EQ(Rapports(),
              QStringList({"Err:9 (Subscript out of range)  Source:Cls_ZipFiles:MakeZipFile:10"}));
}

TEST_F(ZipMail, MissingFilesAreSkippedAndAnEmptyListBuildsNothing) {
    const QString a = Fichier("C:\\Docs\\a.txt");
    // A missing file does not change the return code as long as another file of the list can be
    // packed.
    EXPECT_EQ(Zip(kArchive, {"C:\\Docs\\absent.txt", a}, false), 0);
    EXPECT_EQ(Noms(), QStringList({"a.txt"}));
    // Only the start is compared: the absent file is first in the list, so its warning comes
    // before the line of a.txt.
    EXPECT_TRUE(DernierMessageZip.startsWith("  zip warning: name not matched: "))
        << DernierMessageZip.toStdString();
    QFile::remove(racine.Natif(kArchive));

    const struct {
        const char* cas;
        QStringList lignes;
    } rien[] = {{"empty list", {}}, {"missing files only", {"C:\\Docs\\absent.txt"}}};
    for (const auto& c : rien) {
        EXPECT_NE(Zip(kArchive, c.lignes, false), 0) << c.cas;
        EXPECT_FALSE(racine.Existe(kArchive)) << c.cas;
        // The end alone is compared, which leaves room for the warning about absent.txt in the
        // second case.
        EXPECT_TRUE(DernierMessageZip.endsWith("zip error: Nothing to do!\n")) << c.cas;
    }
}

TEST_F(ZipMail, WithMessagesTheOperatorIsToldTheOutcome) {
    const QString a = Fichier("C:\\Docs\\a.txt");
    EXPECT_EQ(Zip(kArchive, {a}, true), 0);
    // ASSERT and not EXPECT, since questions[0] must exist for the lines that follow.
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, "Fichier: " + kArchive + " créé");
    EXPECT_EQ(Dialogues_().questions[0].titre, kTitrePrincipal);
    // The mask keeps bits 4 to 6 of the style, so its other bits cannot make the comparison fail.
    EXPECT_EQ(Dialogues_().questions[0].style & 0x70, BoutonsMsg::Information);

    // The dialogs add up over the test; clearing them makes the next count that of the second
    // build alone.
    Dialogues_().questions.clear();
    EXPECT_NE(Zip(kArchive, {"C:\\Docs\\absent.txt"}, true), 0);
    ASSERT_EQ(Dialogues_().questions.size(), 1);
    EXPECT_EQ(Dialogues_().questions[0].texte, DernierMessageZip.trimmed());
    EXPECT_TRUE(Dialogues_().questions[0].texte.contains("absent.txt"));
    EXPECT_FALSE(Dialogues_().questions[0].texte.contains("adding: a.txt")) << "never the build before's";
    EXPECT_EQ(Dialogues_().questions[0].style & 0x70, BoutonsMsg::Critique);
}

TEST_F(ZipMail, AnArchivePathThatCannotBePlacedFailsWithItsReason) {
    const QString a = Fichier("C:\\Docs\\a.txt");
    // The code is the same -99 as for a hundred files, so the message is what tells the two
    // failures apart.
    EXPECT_EQ(Zip("Q:\\Envoi.Zip", {a}, false), -99);
    EXPECT_TRUE(DernierMessageZip.contains("Bad archive path: Q:\\Envoi.Zip"))
        << DernierMessageZip.toStdString();
}

} // namespace
