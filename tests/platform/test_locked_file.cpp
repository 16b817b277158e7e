/*
 * Runs the locked rewrite of whole files against a real temporary folder and judges it by its
 * result code and by what is left on disk. RewriteFile passes the current bytes and an existence
 * flag to a callback, then puts the bytes it returns in place of the file. The sync tests read
 * counters that outlive a single call, so they compare differences taken around the call under
 * test. The last test runs the rewrite on a second thread, holds it at its sync, examines the lock
 * from the main thread, then releases the sync and joins before reading the result.
 */
#include "compte_syncs.h"
#include "platform/profile/locked_file.h"
#include "platform/profile/whole_file.h"
#include "support/fichiers_natifs.h"
#include "support/impression_qt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {

// GoogleTest builds a new fixture for each test, so every test starts in an empty folder, which is
// removed with the fixture.
class FichierVerrouille : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString Chemin(const char* nom) const { return dossier.path() + u'/' + QString::fromUtf8(nom); }
};

TEST_F(FichierVerrouille, ReplacesTheWholeFileAndLeavesNothingBeside) {
    const QString f = Chemin("a.ini");
    Ecrit(f, "old");
    // Starts at the opposite of the expected value, so a callback that is not called fails the
    // test.
    bool existait = false;
    QByteArray vu;
    EXPECT_EQ(profile::RewriteFile(f,
                                   [&](const QByteArray& actuel, bool existe) {
                                       vu = actuel;
                                       existait = existe;
                                       return QByteArray("new");
                                   }),
              profile::Rewrite::Done);
    EXPECT_TRUE(existait);
    EXPECT_EQ(vu, "old");
    EXPECT_EQ(Lit(f), "new");
    // Hidden files are listed too, because the temporary's name begins with a dot. A leftover
    // a.ini.lock would also show here.
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.ini"});
}

TEST_F(FichierVerrouille, AMissingFileReadsEmptyAndIsCreated) {
    const QString f = Chemin("b.ini");
    bool existait = true;
    EXPECT_EQ(profile::RewriteFile(f,
                                   [&](const QByteArray& actuel, bool existe) {
                                       existait = existe;
                                       // The result is exactly "x" only if the bytes handed in
                                       // were empty.
                                       return actuel + "x";
                                   }),
              profile::Rewrite::Done);
    EXPECT_FALSE(existait);
    EXPECT_EQ(Lit(f), "x");
}

TEST_F(FichierVerrouille, KeepsThePermissionsOfTheFile) {
    const QString f = Chemin("c.ini");
    Ecrit(f, "old");
    const auto droits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(f, droits));
    ASSERT_EQ(profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("new"); }),
              profile::Rewrite::Done);
    // Qt also reports what the current user may do, in the bits 0x0700, which were not part of
    // what was set. The mask leaves 0x7077, and the expected rights are 0x4000 | 0x2000 | 0x0040 =
    // 0x6040.
    EXPECT_EQ(QFile::permissions(f) & 0x7777 & ~0x0700, droits);
}

TEST_F(FichierVerrouille, RefusesAMissingFolderAndAReadOnlyFile) {
    EXPECT_EQ(
        profile::RewriteFile(Chemin("absent/d.ini"), [](const QByteArray&, bool) { return QByteArray("x"); }),
        profile::Rewrite::FolderMissing);
    // The refusal must come without creating the folder on the way.
    EXPECT_FALSE(QFile::exists(Chemin("absent")));

    const QString f = Chemin("e.ini");
    Ecrit(f, "old");
    ASSERT_TRUE(QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    EXPECT_TRUE(profile::IsReadOnly(f));
    EXPECT_EQ(profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("x"); }),
              profile::Rewrite::ReadOnly);
    EXPECT_EQ(Lit(f), "old");

    EXPECT_TRUE(profile::ClearReadOnly(f));
    EXPECT_FALSE(profile::IsReadOnly(f));
    // Clearing the read-only state adds the right to write and must leave the group's right to
    // read as it was.
    EXPECT_TRUE(QFile::permissions(f) & QFileDevice::ReadGroup);
    EXPECT_FALSE(profile::ClearReadOnly(Chemin("absent.ini")));
}

// A rewrite waits for two syncs, one after the other: the new bytes before their rename, then the
// folder. The lock it holds meanwhile is never synced, and a replacement whose write-back is only
// started syncs nothing, yet leaves the file whole in its place.
TEST_F(FichierVerrouille, ARewriteSyncsTheNewBytesAndTheFolderOnly) {
    const QString f = Chemin("s.ini");
    Ecrit(f, "old");
    // The counters select by the start of the path: "/.s.ini." catches the temporary whatever ends
    // its name, and the bare folder path also counts what lies inside it.
    const std::string nom = QFile::encodeName(dossier.path()).toStdString();
    const int64_t avant = NombreSyncs(), verrouAvant = NombreSyncsDe(nom + "/s.ini.lock"),
                  temporaireAvant = NombreSyncsDe(nom + "/.s.ini."), dossierAvant = NombreSyncsDe(nom);
    ASSERT_EQ(profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("new"); }),
              profile::Rewrite::Done);
    EXPECT_EQ(Lit(f), "new");
    EXPECT_EQ(NombreSyncs() - avant, 2);
    EXPECT_EQ(NombreSyncsDe(nom + "/s.ini.lock") - verrouAvant, 0) << "the lock synced";
    const int64_t temporaire = NombreSyncsDe(nom + "/.s.ini.") - temporaireAvant;
    EXPECT_EQ(temporaire, 1) << "the new bytes before their rename";
    // The folder's count includes the temporary's sync, so that one is taken off. With 2 syncs in
    // all and 1 for the temporary, 1 is left for the folder itself.
    EXPECT_EQ(NombreSyncsDe(nom) - dossierAvant - temporaire, 1) << "the folder after it";

    const QString copie = Chemin("copie.ini");
    Ecrit(copie, "ancienne");
    // Taken after the file is prepared, so only syncs made by the replacement could change it.
    const int64_t copieAvant = NombreSyncs();
    EXPECT_EQ(profile::ReplaceWhole(copie, "nouvelle copie", {}, profile::Durability::WriteBackStarted), 0);
    EXPECT_EQ(NombreSyncs(), copieAvant);
    EXPECT_EQ(Lit(copie), "nouvelle copie");
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"copie.ini", "s.ini"}));
}

// While a rewrite holds its lock (its sync held by a disk that hangs), the lock names this process and
// machine as every writer of the family reads it, and one of those, judging it stale by its age, leaves
// it to its live holder.
TEST_F(FichierVerrouille, AHeldLockIsJudgedLiveByTheFamilysWriters) {
    const QString f = Chemin("tenu.ini");
    Ecrit(f, "old");
    // The hold is set before the thread starts, otherwise the sync could pass before anything
    // stops it.
    RetientSyncs(QFile::encodeName(dossier.path() + QStringLiteral("/.tenu.ini.")).toStdString());
    profile::Rewrite fait = profile::Rewrite::Failed;
    std::thread ecrivain(
        [&] { fait = profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("new"); }); });
    // Polls every 10 ms for at most 6000 rounds, about a minute, so a rewrite that does not reach
    // its sync ends in a failed check instead of an endless wait.
    for (int k = 0; k < 6000 && SyncsRetenues() == 0; ++k)
        QThread::msleep(10);
    ASSERT_EQ(SyncsRetenues(), 1) << "the rewrite holds on its sync";
    qint64 pid = 0;
    QString machine, programme;
    QLockFile autre(f + ".lock");
    // Reads the holder's details from the lock file without trying to take the lock.
    ASSERT_TRUE(autre.getLockInfo(&pid, &machine, &programme));
    EXPECT_EQ(pid, QCoreApplication::applicationPid());
    EXPECT_EQ(machine, QSysInfo::machineHostName());
    EXPECT_FALSE(programme.isEmpty());
    // Older than any stale delay: only the advisory locks of its live holder keep it.
    QFile verrou(f + ".lock");
    ASSERT_TRUE(verrou.open(QIODevice::ReadWrite));
    // Qt changes a file's time only through an open file, hence the opening just above.
    ASSERT_TRUE(verrou.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600),
                                   QFileDevice::FileModificationTime));
    verrou.close();
    // The delay is in milliseconds: 4 seconds against a lock that now looks an hour old, so its
    // age alone would make it stale.
    autre.setStaleLockTime(4000);
    EXPECT_FALSE(autre.tryLock(0));
    EXPECT_EQ(autre.error(), QLockFile::LockFailedError);
    EXPECT_TRUE(QFile::exists(f + ".lock"));
    RelacheSyncs();
    // The thread writes fait through a reference, so it may be read only after the join.
    ecrivain.join();
    EXPECT_EQ(fait, profile::Rewrite::Done);
    EXPECT_EQ(Lit(f), "new");
    EXPECT_FALSE(QFile::exists(f + ".lock"));
    // The lock is free again for any writer.
    EXPECT_TRUE(autre.tryLock(0));
}

} // namespace
