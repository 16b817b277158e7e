// Blocks appended behind the caller: they reach the file in the order given; a block that cannot be
// written comes back with its lines, and so does every later block of that file until the caller takes
// them, while other files go on; once taken, the file is tried again.

#include "platform/profile/append_behind.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray Contenu(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AjoutDifferTest : public ::testing::Test {
protected:
    void TearDown() override {
        profile::WaitForAppends();
        (void)profile::TakeAppendFailures();
    }
    QTemporaryDir dossier;
};

TEST_F(AjoutDifferTest, BlocksReachTheFileInTheirOrder) {
    const QString fichier = dossier.filePath("journal.log");
    QByteArray attendu;
    for (int i = 0; i < 200; ++i) {
        const QByteArray bloc = "line " + QByteArray::number(i) + "\r\n";
        profile::AppendBehind(fichier, bloc, {QString::fromLatin1(bloc)});
        attendu += bloc;
    }
    profile::WaitForAppends();
    EXPECT_EQ(Contenu(fichier), attendu);
    EXPECT_TRUE(profile::TakeAppendFailures().isEmpty());
}

TEST_F(AjoutDifferTest, AFailedFileKeepsItsLaterBlocksInOrderUntilTheyAreTaken) {
    const QString absent = dossier.filePath("absent/journal.log");
    const QString autre = dossier.filePath("autre.log");
    profile::AppendBehind(absent, "a\r\n", {"a"});
    profile::AppendBehind(autre, "x\r\n", {"x"});
    profile::WaitForAppends();
    // The folder is there now, but what follows the failure must not overtake it.
    ASSERT_TRUE(QDir(dossier.path()).mkdir("absent"));
    profile::AppendBehind(absent, "b\r\n", {"b"});
    profile::WaitForAppends();
    EXPECT_EQ(Contenu(absent), QByteArray());
    EXPECT_EQ(Contenu(autre), "x\r\n");

    const QList<profile::AppendFailure> echecs = profile::TakeAppendFailures();
    ASSERT_EQ(echecs.size(), 2);
    EXPECT_EQ(echecs[0].path, absent);
    EXPECT_EQ(echecs[0].fault, profile::AppendFault::FolderMissing);
    EXPECT_EQ(echecs[0].lines, QStringList{"a"});
    EXPECT_EQ(echecs[1].lines, QStringList{"b"});

    profile::AppendBehind(absent, "a\r\nb\r\nc\r\n", {"a", "b", "c"});
    profile::WaitForAppends();
    EXPECT_EQ(Contenu(absent), "a\r\nb\r\nc\r\n");
    EXPECT_TRUE(profile::TakeAppendFailures().isEmpty());
}

} // namespace
