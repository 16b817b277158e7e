// Whole-file replacement, what killed writers leave behind (temporaries and locks), and how the next
// writer or start clears it.

#include "platform/profile/locked_file.h"
#include "platform/profile/whole_file.h"
#include "support/fichiers_natifs.h"
#include "support/impression_qt.h"
#include "support/processus_enfant.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Hidden files are included because the temporaries begin with a dot. Folders are not listed, and
// the names come sorted, so callers compare against sorted lists.
QStringList ContenuDossier(const QString& dossier) {
    return QDir(dossier).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

class FichierEntier : public ::testing::Test {
protected:
    QTemporaryDir dossier;
    QString Chemin(const QString& nom) const { return dossier.path() + u'/' + nom; }
};

TEST_F(FichierEntier, ReplacesCreatesAndKeepsTheModificationTimeGiven) {
    const QString f = Chemin("a.ini");
    EXPECT_EQ(profile::ReplaceWhole(f, "one"), 0);
    EXPECT_EQ(Lit(f), "one");
    // A whole number of seconds, so the comparison does not depend on how finely the disk stores
    // times.
    const QDateTime quand = QDateTime::fromSecsSinceEpoch(1700000000);
    EXPECT_EQ(profile::ReplaceWhole(f, "two", quand), 0);
    EXPECT_EQ(Lit(f), "two");
    EXPECT_EQ(QFileInfo(f).lastModified(), quand);
    // The listing also proves that no temporary stays beside the file.
    EXPECT_EQ(ContenuDossier(dossier.path()), QStringList{"a.ini"});
}

TEST_F(FichierEntier, AReplacementThatFailsLeavesTheOldFileAndNoTemporary) {
    // A folder where the file should be: the rename is refused.
    ASSERT_TRUE(QDir(dossier.path()).mkdir("b.ini"));
    EXPECT_NE(profile::ReplaceWhole(Chemin("b.ini"), "new"), 0);
    EXPECT_TRUE(QFileInfo(Chemin("b.ini")).isDir());
    // The folder b.ini is not counted by the listing, so an empty result means the temporary was
    // removed.
    EXPECT_TRUE(ContenuDossier(dossier.path()).isEmpty());
    EXPECT_NE(profile::ReplaceWhole(Chemin("absent/c.ini"), "new"), 0);
}

TEST_F(FichierEntier, AReplacementFollowsASymbolicLink) {
    Ecrit(Chemin("vrai.ini"), "old");
    // A rename onto the link's own name would replace the link by a plain file and leave the real
    // one old. The link has to be resolved first.
    ASSERT_TRUE(QFile::link(Chemin("vrai.ini"), Chemin("lien.ini")));
    EXPECT_EQ(profile::ReplaceWhole(Chemin("lien.ini"), "new"), 0);
    EXPECT_TRUE(QFileInfo(Chemin("lien.ini")).isSymLink());
    EXPECT_EQ(Lit(Chemin("vrai.ini")), "new");
}

TEST_F(FichierEntier, ACopyIsWholeAndKeepsTheSourcesTime) {
    Ecrit(Chemin("source.ini"), "contenu");
    const QDateTime quand = QDateTime::fromSecsSinceEpoch(1600000000);
    QFile source(Chemin("source.ini"));
    // Opened for reading and writing, since a time can only be set on an open file and this mode
    // does not empty it.
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    ASSERT_TRUE(source.setFileTime(quand, QFileDevice::FileModificationTime));
    source.close();
    // Longer than the source, 24 bytes against 7, so that any leftover tail would show.
    Ecrit(Chemin("cible.ini"), "ancien contenu plus long");
    EXPECT_EQ(profile::CopyWhole(Chemin("source.ini"), Chemin("cible.ini")), 0);
    EXPECT_EQ(Lit(Chemin("cible.ini")), "contenu");
    EXPECT_EQ(QFileInfo(Chemin("cible.ini")).lastModified(), quand);
    // A missing source is an error that must leave the target as the previous copy made it.
    EXPECT_NE(profile::CopyWhole(Chemin("absente.ini"), Chemin("cible.ini")), 0);
    EXPECT_EQ(Lit(Chemin("cible.ini")), "contenu");
}

struct CasNom {
    const char* nom;
    bool temporaire;
    bool verrou;
};

// GoogleTest finds this by its name and argument type, so it must stay in the same namespace as
// the type. Failures then show the file name rather than raw bytes.
void PrintTo(const CasNom& c, std::ostream* os) {
    *os << c.nom;
}

class NomsReconnus : public ::testing::TestWithParam<CasNom> {};

TEST_P(NomsReconnus, TellOurTemporariesAndLocksFromSettingsFiles) {
    EXPECT_EQ(profile::IsTemporaryName(QString::fromUtf8(GetParam().nom)), GetParam().temporaire);
    EXPECT_EQ(profile::IsLockName(QString::fromUtf8(GetParam().nom)), GetParam().verrou);
}

// A temporary needs the leading dot, the ending, and a dash and process number before it; the
// machine part may be empty, as in the name with -17. A name that lacks one of these is treated as
// someone else's file, since a wrong match would let a settings file be deleted.
INSTANTIATE_TEST_SUITE_P(Table, NomsReconnus,
                         ::testing::Values(CasNom{"ZQ3_Rotalier.Ini", false, false},
                                           CasNom{"ZQ3_Rotalier_Tmp.Ini", false, false},
                                           CasNom{".ZQ3_Rotalier.Ini.studio2-4242.zq3tmp", true, false},
                                           CasNom{".ZQ3_Rotalier.Ini.-17.zq3tmp", true, false},
                                           CasNom{"ZQ3_Rotalier.Ini.studio2-4242.zq3tmp", false, false},
                                           CasNom{".ZQ3_Rotalier.Ini.studio2.zq3tmp", false, false},
                                           CasNom{"notes.zq3tmp", false, false},
                                           CasNom{"ZQ3_Rotalier.Ini.lock", false, true},
                                           CasNom{"ZQ3_Rotalier.Ini.lock.rmlock", false, true},
                                           CasNom{"Verrou.Ini", false, false}));

TEST(NomTemporaire, NamesTheFileTheMachineAndTheProcess) {
    // The machine's name sits between the two ends and differs from one computer to another, so
    // only the ends are checked.
    const QString nom = profile::TemporaryNameOf("ZQ3_Rotalier.Ini", 4242);
    EXPECT_TRUE(nom.startsWith(".ZQ3_Rotalier.Ini.")) << nom.toStdString();
    EXPECT_TRUE(nom.endsWith("-4242.zq3tmp")) << nom.toStdString();
    EXPECT_TRUE(profile::IsTemporaryName(nom));
}

TEST_F(FichierEntier, AStartRemovesOnlyTheTemporariesOfGoneWritersOfThisMachine) {
    const qint64 mort = ProcessusTermine();
    const QString duMort = profile::TemporaryNameOf("a.ini", mort);
    const QString duVivant = profile::TemporaryNameOf("a.ini", QCoreApplication::applicationPid());
    const QString duPremier = profile::TemporaryNameOf("b.ini", 1); // always running
    // Carries the dead process's number but another machine's name. Whether that process still
    // runs cannot be known from here, so the file must stay.
    const QString dAilleurs = ".a.ini.autremachine-" + QString::number(mort) + ".zq3tmp";
    for (const QString& nom : {duMort, duVivant, duPremier, dAilleurs, QStringLiteral("a.ini")})
        Ecrit(Chemin(nom), "x");
    if (profile::TemporaryNameOf("a.ini", mort) == dAilleurs) GTEST_SKIP() << "machine named autremachine";
    EXPECT_EQ(profile::RemoveAbandonedTemporaries(dossier.path()), QStringList{Chemin(duMort)});
    QStringList restent{duVivant, duPremier, dAilleurs, QStringLiteral("a.ini")};
    // The listing is sorted by name, so the expected names must be too.
    restent.sort();
    EXPECT_EQ(ContenuDossier(dossier.path()), restent);
}

// Locks: one left empty, one naming a process that is gone, one held by a live writer.

QByteArray ContenuVerrou(qint64 pid, const QString& machine) {
    // The layout QLockFile writes: process number, application name, machine name, one per line.
    // Process 4242 on studio2 gives 4242, zq3 and studio2; an empty machine leaves the third line
    // blank.
    return QByteArray::number(pid) + "\nzq3\n" + machine.toUtf8() + "\n";
}

TEST_F(FichierEntier, AnEmptyOrDeadLockIsTakenOverAtOnceAndSaidOnce) {
    struct Cas {
        const char* nom;
        QByteArray verrou;
        const char* pourquoi;
    };
    const qint64 mort = ProcessusTermine();
    // Blank lines count as empty, and a lock that names no machine is judged by its process number
    // as if it were local.
    const Cas cas[] = {{"vide", "", "(empty)"},
                       {"blancs", "\n\n", "(empty)"},
                       {"mort", ContenuVerrou(mort, QSysInfo::machineHostName()), "process gone"},
                       {"mort_sans_machine", ContenuVerrou(mort, {}), "process gone"}};
    (void)profile::TakeLockNotices();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString f = Chemin(QString::fromUtf8(c.nom) + ".ini");
        Ecrit(f, "[S]\r\nk=old\r\n");
        Ecrit(f + ".lock", c.verrou);
        // Taken at once: no wait for the stale delay (QLockFile's own wait would take seconds, and a
        // lock file still there after the rewrite would show that none was taken).
        EXPECT_EQ(
            profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("[S]\r\nk=new\r\n"); }),
            profile::Rewrite::Done);
        EXPECT_EQ(Lit(f), "[S]\r\nk=new\r\n");
        EXPECT_FALSE(QFile::exists(f + ".lock"));
        // Taking the notices also clears them, so each round sees only its own.
        const QStringList notes = profile::TakeLockNotices();
        ASSERT_EQ(notes.size(), 1);
        EXPECT_TRUE(notes[0].startsWith(f + ".lock: abandoned lock taken over")) << notes[0].toStdString();
        // The conversion to std::string makes this compare the text; two plain character pointers
        // would compare addresses. The notice carries the process number, which is known only at
        // run time.
        const QString pourquoi = c.pourquoi == std::string("process gone")
                                     ? QStringLiteral("(process %1 gone)").arg(mort)
                                     : QString::fromUtf8(c.pourquoi);
        EXPECT_TRUE(notes[0].endsWith(pourquoi)) << notes[0].toStdString();
    }
}

TEST_F(FichierEntier, AStartTakesOverTheAbandonedLocksOfItsFolder) {
    const qint64 mort = ProcessusTermine();
    Ecrit(Chemin("a.ini.lock"), "");
    Ecrit(Chemin("b.ini.lock"), ContenuVerrou(mort, QSysInfo::machineHostName()));
    // Process 1 is always running, so this lock has a live owner.
    Ecrit(Chemin("c.ini.lock"), ContenuVerrou(1, QSysInfo::machineHostName())); // a live process
    Ecrit(Chemin("d.ini.lock"), ContenuVerrou(mort, "autremachine"));
    Ecrit(Chemin("e.ini"), "");
    (void)profile::TakeLockNotices();
    profile::RemoveAbandonedLocks(dossier.path());
    EXPECT_EQ(profile::TakeLockNotices().size(), 2);
    // Only the empty lock and the dead local one go, which matches the two notices. The live lock,
    // the other machine's lock and the ordinary file stay.
    EXPECT_EQ(ContenuDossier(dossier.path()), (QStringList{"c.ini.lock", "d.ini.lock", "e.ini"}));
}

// The writer of another process holding the lock: started by the test below, it takes the lock, says
// so by a file, and lets it go when the test makes a second file.
TEST(VerrouVivant, ChildHoldsTheLock) {
    const QString f = qEnvironmentVariable("ZQ3_VERROU_TENU");
    // In an ordinary run the variable is not set and the test skips itself.
    if (f.isEmpty()) GTEST_SKIP() << "run by AWriterHoldingTheLockIsWaitedForAsBefore";
    QLockFile verrou(f + ".lock");
    ASSERT_TRUE(verrou.tryLock(30000));
    // Written only after the lock is held, so the parent cannot try its rewrite too early.
    Ecrit(f + ".tenu", "");
    // Waits at most 60000 times 5 ms, five minutes, so a child whose parent died still ends. The
    // lock is released when the function returns and the QLockFile is destroyed.
    for (int i = 0; i < 60000 && !QFile::exists(f + ".fin"); ++i)
        QThread::msleep(5);
}

TEST_F(FichierEntier, AWriterHoldingTheLockIsWaitedForAsBefore) {
    const QString f = Chemin("vivant.ini");
    Ecrit(f, "old");
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ZQ3_VERROU_TENU", f);
    enfant.setProcessEnvironment(env);
    // Runs this same program again, limited to the test that holds the lock. The path reaches it
    // through the environment.
    enfant.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=VerrouVivant.ChildHoldsTheLock"});
    ASSERT_TRUE(enfant.waitForStarted(30000));
    for (int i = 0; i < 12000 && !QFile::exists(f + ".tenu"); ++i)
        QThread::msleep(5);
    ASSERT_TRUE(QFile::exists(f + ".tenu"));
    (void)profile::TakeLockNotices();
    // The rewrite gives up as busy and leaves both the file and the lock alone, without a notice,
    // since a lock with a live owner is not abandoned.
    EXPECT_EQ(profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("new"); }),
              profile::Rewrite::Busy);
    EXPECT_EQ(Lit(f), "old");
    EXPECT_TRUE(QFile::exists(f + ".lock"));
    EXPECT_TRUE(profile::TakeLockNotices().isEmpty());
    // Tells the child to let go. The rewrite is tried again only after the child has ended, when
    // the lock is sure to be free.
    Ecrit(f + ".fin", "");
    EXPECT_TRUE(enfant.waitForFinished(60000));
    EXPECT_EQ(enfant.exitCode(), 0);
    EXPECT_EQ(profile::RewriteFile(f, [](const QByteArray&, bool) { return QByteArray("new"); }),
              profile::Rewrite::Done);
    EXPECT_EQ(Lit(f), "new");
}

} // namespace
