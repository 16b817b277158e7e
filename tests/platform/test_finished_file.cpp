// A finished file put in place gets the mode an ordinary new file would get there, whatever mode its
// temporary was made with; a replaced file keeps its own.

#include "platform/profile/finished_file.h"
#include "support/modes_fichiers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A temporary as writers make them: private to its owner.
QString Temporaire(const QString& dossier, const QByteArray& octets) {
    // The temporary sits in the same folder as the target, so the rename that puts it in place
    // stays within one file system.
    const QString chemin = dossier + QStringLiteral("/.cible.wav.tmp");
    QFile f(chemin);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
    f.close();
    // The umask can only clear bits of the mode given at creation, so the 0600 is set explicitly
    // and holds for every row.
    EXPECT_EQ(::chmod(QFile::encodeName(chemin).constData(), 0600), 0);
    return chemin;
}

// A file that cannot be opened reads as empty, so a missing target fails the comparison with "new"
// instead of stopping the test.
QByteArray LitFini(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct CasMode {
    mode_t umask;
    int existant; // the target's mode before, -1 when absent
    mode_t attendu;
    profile::FinishedSync sync;
};

class FichierFini : public ::testing::TestWithParam<CasMode> {};

TEST_P(FichierFini, TakesTheModeOfAnOrdinaryNewFileOrKeepsTheReplacedOne) {
    const CasMode c = GetParam();
    QTemporaryDir dossier;
    // Set before any file is made, because the target and the temporary are both created under it.
    const Umask u(c.umask);
    const QString cible = dossier.path() + QStringLiteral("/cible.wav");
    if (c.existant >= 0) {
        QFile f(cible);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
        f.close();
        // The mode comes after the write, as 0400 would refuse the opening for writing. It also
        // ignores the umask, so 0664 can stand under 077.
        ASSERT_EQ(::chmod(QFile::encodeName(cible).constData(), mode_t(c.existant)), 0);
    }
    const QString t = Temporaire(dossier.path(), "new");
    // With a umask of 027 this is 0666 & ~027 = 0640, the mode expected of an absent target in
    // that row.
    EXPECT_EQ(profile::OrdinaryFileMode(), mode_t(0666) & ~c.umask);
    ASSERT_EQ(profile::PlaceFinishedFile(t, cible, c.sync), 0);
    EXPECT_EQ(ModeFichier(cible), int(c.attendu)) << std::oct << ModeFichier(cible);
    EXPECT_EQ(LitFini(cible), "new");
    EXPECT_FALSE(QFile::exists(t));
}

// The first four rows have no target and expect 0666 less the umask. The last three have one whose
// mode must survive: 0664 under 077 stays 0664, where a new file would get 0600. A target of 0400
// is still replaced, since a rename needs write access to the folder and not to the file it
// replaces.
INSTANTIATE_TEST_SUITE_P(Umasks, FichierFini,
                         ::testing::Values(CasMode{022, -1, 0644, profile::FinishedSync::Yes},
                                           CasMode{077, -1, 0600, profile::FinishedSync::Yes},
                                           CasMode{027, -1, 0640, profile::FinishedSync::No},
                                           CasMode{002, -1, 0664, profile::FinishedSync::No},
                                           CasMode{022, 0640, 0640, profile::FinishedSync::Yes},
                                           CasMode{077, 0664, 0664, profile::FinishedSync::No},
                                           CasMode{022, 0400, 0400, profile::FinishedSync::Yes}));

TEST(FichierFiniEchec, ARenameThatFailsLeavesTheTargetAndTheTemporary) {
    QTemporaryDir dossier;
    const QString cible = dossier.path() + QStringLiteral("/cible.wav");
    ASSERT_TRUE(QDir().mkdir(cible)); // a folder of that name: the rename is refused
    const QString t = Temporaire(dossier.path(), "new");
    EXPECT_NE(profile::PlaceFinishedFile(t, cible), 0);
    EXPECT_TRUE(QFileInfo(cible).isDir());
    EXPECT_EQ(LitFini(t), "new");
    // A missing temporary comes back as the errno value itself, not merely as something other than
    // zero.
    EXPECT_EQ(profile::PlaceFinishedFile(dossier.path() + QStringLiteral("/absent.tmp"),
                                         dossier.path() + QStringLiteral("/autre.wav")),
              ENOENT);
}

} // namespace
