// The archive writer on real files, its archives read back with libzip.

#include "platform/zip/zip_writer.h"
#include "support/impression_qt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// The tests write source files into a temporary folder, build an archive from them and compare
// what libzip reads back with what went in. Fichier creates a source and returns its path,
// Construit runs the writer and gathers its messages, and Entrees reopens the result as name and
// content pairs. The archive path is shared by the builds of one test, so a second Construit meets
// the archive left by the first, which the replacing and updating tests rely on.
class ArchiveZip : public ::testing::Test {
protected:
    QString Fichier(const QString& nom, const QByteArray& contenu) {
        const QString chemin = dossier.filePath(nom);
        // The writer is tried on sources in different folders, so the parents are made first. The
        // file is closed, and its content written out, when the function returns.
        QDir().mkpath(QFileInfo(chemin).path());
        QFile f(chemin);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenu);
        return chemin;
    }
    int Construit(const QStringList& fichiers, const zipwriter::Options& options = {}) {
        // Only the messages of the latest build are kept.
        messages.clear();
        return zipwriter::Archive(archive, fichiers, options, [this](const QString& m) { messages << m; });
    }
    // The entries read back, name and content, in the archive's order.
    QList<std::pair<QString, QByteArray>> Entrees() const {
        QList<std::pair<QString, QByteArray>> entrees;
        int erreur = 0;
        zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &erreur);
        // An archive that cannot be opened reads as an empty list, which the size checks catch.
        if (!za) return entrees;
        for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
            // The size libzip gives is the uncompressed one, so the buffer holds the whole
            // content.
            QByteArray donnees(static_cast<qsizetype>(st.size), '\0');
            zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
            zip_fread(f, donnees.data(), st.size);
            zip_fclose(f);
            // The name belongs to the open archive and is copied into a QString before zip_close.
            entrees.append({QString::fromUtf8(st.name), donnees});
        }
        zip_close(za);
        return entrees;
    }

    QTemporaryDir dossier;
    // Built from the folder above, which must therefore stay declared before it.
    QString archive = dossier.filePath(QStringLiteral("envoi.Zip"));
    QStringList messages;
};

TEST_F(ArchiveZip, StoresEachFileUnderItsNameAloneAndTellsEachStep) {
    const QString a = Fichier("logs/2016/a.Log", "journal\r\n");
    const QString b = Fichier("copie.bmp", QByteArray(5000, '\x7f'));
    EXPECT_EQ(Construit({a, b}), zipwriter::kOk);
    const auto entrees = Entrees();
    ASSERT_EQ(entrees.size(), 2);
    EXPECT_EQ(entrees[0], std::make_pair(QStringLiteral("a.Log"), QByteArray("journal\r\n")));
    EXPECT_EQ(entrees[1], std::make_pair(QStringLiteral("copie.bmp"), QByteArray(5000, '\x7f')));
    // Compared as a whole list: one message per file, in the order given, each with its line end.
    EXPECT_EQ(messages, QStringList({"  adding: a.Log\n", "  adding: copie.bmp\n"}));
}

TEST_F(ArchiveZip, TwoFilesOfOneNameFromTwoFoldersBothGoIn) {
    const QString un = Fichier("studio1/rapport.txt", "un");
    const QString deux = Fichier("studio2/rapport.txt", "deux");
    const QString trois = Fichier("studio3/RAPPORT.TXT", "trois");
    const QString sansPoint = Fichier("x/LISEZMOI", "a");
    const QString sansPoint2 = Fichier("y/LISEZMOI", "b");
    EXPECT_EQ(Construit({un, deux, trois, sansPoint, sansPoint2}), zipwriter::kOk);
    QStringList noms;
    for (const auto& e : Entrees())
        noms << e.first;
    // Names are matched without regard to case, so RAPPORT.TXT is the third of its name and gets
    // (3) while keeping its own capitals. The number goes before the extension, or at the end when
    // there is none.
    EXPECT_EQ(noms,
              QStringList({"rapport.txt", "rapport (2).txt", "RAPPORT (3).TXT", "LISEZMOI", "LISEZMOI (2)"}));
    // The renamed entry holds the second file's content, not the first's again.
    EXPECT_EQ(Entrees()[1].second, "deux");
}

TEST_F(ArchiveZip, AMissingFileIsSkippedAndTheOthersGoIn) {
    const QString present = Fichier("present.txt", "ici");
    const QString absent = dossier.filePath("absent.txt");
    // The missing file comes first, which shows that the build goes on after it and still
    // succeeds.
    EXPECT_EQ(Construit({absent, present}), zipwriter::kOk);
    ASSERT_EQ(Entrees().size(), 1);
    EXPECT_EQ(messages,
              QStringList({"  zip warning: name not matched: " + absent + "\n", "  adding: present.txt\n"}));
}

TEST_F(ArchiveZip, NothingToArchiveWritesNoArchiveAndFails) {
    const struct {
        const char* cas;
        QStringList fichiers;
    } cas[] = {{"empty list", {}},
               {"only missing files", {dossier.filePath("absent")}},
               {"a folder", {dossier.path()}}};
    for (const auto& c : cas) {
        EXPECT_EQ(Construit(c.fichiers), zipwriter::kNothingToDo) << c.cas;
        EXPECT_FALSE(QFile::exists(archive)) << c.cas;
        EXPECT_EQ(messages.constLast(), "zip error: Nothing to do!\n") << c.cas;
    }
}

TEST_F(ArchiveZip, AnExistingArchiveIsReplacedWhole) {
    EXPECT_EQ(Construit({Fichier("ancien.txt", "vieux")}), zipwriter::kOk);
    // With default options the entries of the first build are dropped, not merged.
    EXPECT_EQ(Construit({Fichier("nouveau.txt", "neuf")}), zipwriter::kOk);
    const auto entrees = Entrees();
    ASSERT_EQ(entrees.size(), 1);
    EXPECT_EQ(entrees[0].first, "nouveau.txt");
}

TEST_F(ArchiveZip, AnArchiveThatCannotBeWrittenFailsWithLibzipsTextAndLeavesNothing) {
    // The parent folders do not exist, so the archive cannot be created there.
    archive = dossier.filePath("pas/de/dossier/envoi.Zip");
    const int code = Construit({Fichier("a.txt", "a")});
    EXPECT_NE(code, zipwriter::kOk);
    EXPECT_FALSE(QFile::exists(archive));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.constLast().startsWith("zip error: ")) << messages.constLast().toStdString();
    // Longer than the bare prefix and line end, so some text from the failure stands between them.
    EXPECT_GT(messages.constLast().size(), QStringLiteral("zip error: \n").size());
}

TEST_F(ArchiveZip, UpdateKeepsTheOtherEntriesAndReplacesOnlyWithANewerFile) {
    const QString a = Fichier("a.txt", "a1");
    const QString b = Fichier("b.txt", "b1");
    ASSERT_EQ(Construit({a, b}), zipwriter::kOk);
    QFile fa(a);
    ASSERT_TRUE(fa.open(QIODevice::WriteOnly));
    fa.write("a2");
    // Flushed before the time is set: bytes still buffered would be written at close and bring the
    // modification time back to now.
    fa.flush();
    // A full minute ahead, well beyond the two-second steps in which a zip entry's basic time is
    // kept.
    fa.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    fa.close();
    QFile fb(b);
    ASSERT_TRUE(fb.open(QIODevice::WriteOnly));
    fb.write("b2");
    fb.flush();
    // The content of b.txt changes but its date is now older than the entry's, so the entry must
    // keep b1.
    fb.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime);
    fb.close();
    zipwriter::Options maj;
    maj.update = true;
    EXPECT_EQ(Construit({a, b, Fichier("c.txt", "c")}, maj), zipwriter::kOk);
    const auto entrees = Entrees();
    ASSERT_EQ(entrees.size(), 3);
    EXPECT_EQ(entrees[0].second, "a2");
    EXPECT_EQ(entrees[1].second, "b1");
    // The file left as it was gets no message; the new one is added as in a plain build.
    EXPECT_EQ(messages, QStringList({"updating: a.txt\n", "  adding: c.txt\n"}));
}

TEST_F(ArchiveZip, RecursionAddsTheFilesBelowAFolderInNameOrder) {
    Fichier("f/b.txt", "b");
    Fichier("f/sous/a.txt", "a");
    zipwriter::Options options;
    options.recurse = true;
    EXPECT_EQ(Construit({dossier.filePath("f")}, options), zipwriter::kOk);
    QStringList noms;
    for (const auto& e : Entrees())
        noms << e.first;
    // The order follows the names met while walking the folder, b.txt before sous, not the entry
    // names, which would put a.txt first.
    EXPECT_EQ(noms, QStringList({"b.txt", "a.txt"}));
}

} // namespace
