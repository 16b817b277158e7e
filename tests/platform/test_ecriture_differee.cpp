// Keys written behind: a read sees them at once; a process killed at any moment of a run of writes
// leaves a whole file; two processes writing one file lose no key. The writers run as children of
// this test program (support/processus_enfant.h).

#include "compte_syncs.h"
#include "foundation/seams_reels.h"
#include "platform/profile/profile_text.h"
#include "platform/profile/write_behind.h"
#include "support/processus_enfant.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

namespace {

QByteArray Edition(const QByteArray& actuel, const QList<profile::PendingKey>& cles) {
    QStringList lignes = profile::SplitLines(QString::fromUtf8(actuel));
    for (const profile::PendingKey& c : cles)
        profile::SetValue(lignes, c.section, c.key, c.value);
    return profile::JoinLines(lignes).toUtf8();
}

QStringList Lignes(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? profile::SplitLines(QString::fromUtf8(f.readAll())) : QStringList();
}

// The file of a station's settings: forty keys that the writers never touch.
void EcritDepart(const QString& chemin) {
    QStringList lignes;
    for (int s = 0; s < 4; ++s) {
        lignes << QStringLiteral("[Section%1]").arg(s);
        for (int k = 0; k < 10; ++k)
            lignes << QStringLiteral("Cle%1=valeur %2 %1").arg(k).arg(s);
    }
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(profile::JoinLines(lignes).toUtf8());
}

void AttendFin(ProcessusSysteme& p, int64_t id) {
    // The process layer learns of the end through the event loop.
    for (int k = 0; k < 6000 && p.EnCours(id); ++k) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

TEST(EcritureDifferee, AReadSeesTheLatestValueBeforeAndAfterItIsOnDisk) {
    QTemporaryDir dossier;
    const QString f = dossier.filePath(QStringLiteral("a.ini"));
    for (int i = 0; i < 50; ++i)
        profile::WriteBehind(f, {{QStringLiteral("Bank"), QStringLiteral("Idx"), QString::number(i)}},
                             Edition);
    const auto vue = profile::PendingValue(f, QStringLiteral("BANK"), QStringLiteral("idx"));
    // Either still waiting (the newest value) or already written (nothing waits any more).
    if (vue) {
        EXPECT_EQ(*vue, QStringLiteral("49"));
    }
    profile::WaitForWrites(f);
    EXPECT_FALSE(profile::PendingValue(f, QStringLiteral("Bank"), QStringLiteral("Idx")));
    EXPECT_EQ(profile::FindValue(Lignes(f), QStringLiteral("Bank"), QStringLiteral("Idx")),
              QStringLiteral("49"));
    EXPECT_TRUE(profile::TakeWriteFailures().isEmpty());
}

TEST(EcritureDifferee, AFileThatCannotBeWrittenIsReportedAndTheValueIsNotKeptAsWritten) {
    QTemporaryDir dossier;
    // A folder where the file should be: it can never be replaced.
    const QString f = dossier.filePath(QStringLiteral("dossier.ini"));
    ASSERT_TRUE(QDir().mkpath(f));
    profile::WriteBehind(f, {{QStringLiteral("Bank"), QStringLiteral("Idx"), QStringLiteral("3")}}, Edition);
    profile::WaitForWrites(f);
    const QStringList echecs = profile::TakeWriteFailures();
    ASSERT_EQ(echecs.size(), 1);
    EXPECT_TRUE(echecs[0].startsWith(f));
    EXPECT_FALSE(profile::PendingValue(f, QStringLiteral("Bank"), QStringLiteral("Idx")));
}

// The disk hangs on a file's sync: a read of that file sees the keys being written and those queued
// behind them, over what the disk holds, without waiting; another file's keys are written meanwhile.
TEST(EcritureDifferee, AReadAndAnotherFileNeverWaitForAHeldSync) {
    QTemporaryDir dossier;
    const QString f = dossier.filePath(QStringLiteral("ZQ3.ini"));
    const QString autre = dossier.filePath(QStringLiteral("autre.ini"));
    EcritDepart(f);
    const std::string temporaire =
        QFile::encodeName(dossier.path() + QStringLiteral("/.ZQ3.ini.")).toStdString();
    RetientSyncs(temporaire);
    profile::WriteBehind(f, {{QStringLiteral("Bank"), QStringLiteral("Idx"), QStringLiteral("7")}}, Edition);
    for (int k = 0; k < 6000 && SyncsRetenues() == 0; ++k)
        QThread::msleep(10);
    ASSERT_EQ(SyncsRetenues(), 1) << "the write holds on its sync";
    profile::WriteBehind(f, {{QStringLiteral("Section1"), QStringLiteral("Cle3"), QStringLiteral("neuve")}},
                         Edition);
    EXPECT_TRUE(profile::WritesPending(f));
    const std::optional<QByteArray> lu = profile::ReadWithPending(f);
    ASSERT_TRUE(lu.has_value());
    const QStringList lignes = profile::SplitLines(QString::fromUtf8(*lu));
    EXPECT_EQ(profile::FindValue(lignes, QStringLiteral("Bank"), QStringLiteral("Idx")), QStringLiteral("7"));
    EXPECT_EQ(profile::FindValue(lignes, QStringLiteral("Section1"), QStringLiteral("Cle3")),
              QStringLiteral("neuve"));
    EXPECT_EQ(profile::FindValue(lignes, QStringLiteral("Section2"), QStringLiteral("Cle3")),
              QStringLiteral("valeur 2 3"));
    EXPECT_FALSE(profile::FindValue(Lignes(f), QStringLiteral("Bank"), QStringLiteral("Idx")))
        << "not on the disk yet";
    profile::WriteBehind(autre, {{QStringLiteral("Bank"), QStringLiteral("Idx"), QStringLiteral("8")}},
                         Edition);
    profile::WaitForWrites(autre);
    EXPECT_EQ(SyncsRetenues(), 1) << "the other file waited for the held sync";
    EXPECT_EQ(profile::FindValue(Lignes(autre), QStringLiteral("Bank"), QStringLiteral("Idx")),
              QStringLiteral("8"));
    RelacheSyncs();
    profile::WaitForWrites();
    EXPECT_FALSE(profile::WritesPending(f));
    EXPECT_EQ(profile::FindValue(Lignes(f), QStringLiteral("Section1"), QStringLiteral("Cle3")),
              QStringLiteral("neuve"));
    QFile surDisque(f);
    ASSERT_TRUE(surDisque.open(QIODevice::ReadOnly));
    EXPECT_EQ(profile::ReadWithPending(f), std::optional<QByteArray>(surDisque.readAll()));
    EXPECT_FALSE(profile::ReadWithPending(dossier.filePath(QStringLiteral("jamais.ini"))).has_value());
    EXPECT_TRUE(profile::TakeWriteFailures().isEmpty());
}

// Keys gathered, as the program's end gathers them: no write starts before the wait for them, and then
// each file is rewritten once for all its keys, the files side by side (one's sync hanging does not
// hold the other's write).
TEST(EcritureDifferee, GatheredKeysAreWrittenOnceEachFileSideBySide) {
    QTemporaryDir dossier;
    const QString a = dossier.filePath(QStringLiteral("a.ini"));
    const QString b = dossier.filePath(QStringLiteral("b.ini"));
    const std::string temporaireA =
        QFile::encodeName(dossier.path() + QStringLiteral("/.a.ini.")).toStdString();
    const std::string temporaireB =
        QFile::encodeName(dossier.path() + QStringLiteral("/.b.ini.")).toStdString();
    profile::GatherWrites();
    for (int i = 0; i < 3; ++i) {
        profile::WriteBehind(a, {{QStringLiteral("Bank"), QStringLiteral("Idx"), QString::number(i)}},
                             Edition);
        profile::WriteBehind(b, {{QStringLiteral("Dossiers"), QString::number(i), QStringLiteral("C:\\")}},
                             Edition);
    }
    EXPECT_EQ(profile::PendingValue(a, QStringLiteral("Bank"), QStringLiteral("Idx")), QStringLiteral("2"));
    EXPECT_TRUE(profile::WritesPending(b));
    EXPECT_FALSE(QFile::exists(a) || QFile::exists(b)) << "a write started before the wait";

    RetientSyncs(temporaireA);
    profile::WaitForWrites(b);
    EXPECT_EQ(SyncsRetenues(), 1) << "a's write holds on its sync meanwhile";
    EXPECT_EQ(Lignes(b), (QStringList{"[Dossiers]", "0=C:\\", "1=C:\\", "2=C:\\"}));
    RelacheSyncs();
    profile::WaitForWrites();
    EXPECT_EQ(Lignes(a), (QStringList{"[Bank]", "Idx=2"}));
    EXPECT_EQ(NombreSyncsDe(temporaireA), 1);
    EXPECT_EQ(NombreSyncsDe(temporaireB), 1);
    EXPECT_TRUE(profile::TakeWriteFailures().isEmpty());

    // Past the wait, keys go at once again.
    profile::WriteBehind(a, {{QStringLiteral("Bank"), QStringLiteral("Idx"), QStringLiteral("9")}}, Edition);
    for (int k = 0; k < 6000 && profile::WritesPending(a); ++k)
        QThread::msleep(10);
    EXPECT_EQ(Lignes(a), (QStringList{"[Bank]", "Idx=9"}));
}

// A wait for the keys given between two marks of a file: it yields while their write hangs, and tells
// how that write ended, whatever other files and the file's earlier writes met.
TEST(EcritureDifferee, AWaitBetweenMarksYieldsAndTellsThatWritesOutcome) {
    QTemporaryDir dossier;
    const QString f = dossier.filePath(QStringLiteral("ZQ3.ini"));
    const QString autre = dossier.filePath(QStringLiteral("autre.ini"));
    ASSERT_TRUE(QDir().mkpath(autre)) << "a folder where the other file should be: never written";
    const std::string temporaire =
        QFile::encodeName(dossier.path() + QStringLiteral("/.ZQ3.ini.")).toStdString();
    const auto cle = [](const char* valeur) {
        return QList<profile::PendingKey>{
            {QStringLiteral("Bank"), QStringLiteral("Idx"), QString::fromLatin1(valeur)}};
    };
    // A write of the file that the disk refused, before the mark.
    EchoueSyncs(temporaire, ENOSPC);
    profile::WriteBehind(f, cle("1"), Edition);
    profile::WaitForWrites(f);
    EchoueSyncs({}, 0);
    const uint64_t debut = profile::WriteMark(f);
    EXPECT_EQ(profile::WriteMark(dossier.filePath(QStringLiteral("jamais.ini"))), 0u);

    // The disk hangs on the file's sync: the wait yields until it is done, and the write is the file's.
    RetientSyncs(temporaire);
    profile::WriteBehind(f, cle("2"), Edition);
    profile::WriteBehind(autre, cle("3"), Edition);
    const uint64_t fin = profile::WriteMark(f);
    EXPECT_EQ(fin, debut + 1);
    int cessions = 0;
    const profile::Rewrite fait = profile::WaitForWritesYielding(f, debut, fin, [&] {
        if (++cessions == 3) RelacheSyncs();
    });
    EXPECT_EQ(fait, profile::Rewrite::Done);
    EXPECT_GE(cessions, 3);
    EXPECT_EQ(profile::FindValue(Lignes(f), QStringLiteral("Bank"), QStringLiteral("Idx")),
              QStringLiteral("2"));

    // The disk refuses the next write: the wait for it says so; the wait for the one before still not.
    EchoueSyncs(temporaire, ENOSPC);
    profile::WriteBehind(f, cle("4"), Edition);
    const uint64_t apres = profile::WriteMark(f);
    EXPECT_EQ(profile::WaitForWritesYielding(f, fin, apres, [] { QCoreApplication::processEvents(); }),
              profile::Rewrite::Failed);
    EXPECT_EQ(profile::WaitForWritesYielding(f, debut, fin, {}), profile::Rewrite::Done);
    EchoueSyncs({}, 0);
    profile::WaitForWrites();
    (void)profile::TakeWriteFailures();
}

// Values that the file already holds, whatever their case of names: the file keeps its bytes and its
// date, and the write asks for no disk sync (and takes no lock, whose making syncs too).
TEST(EcritureDifferee, ValuesTheFileAlreadyHoldsLeaveItUntouchedWithoutASync) {
    QTemporaryDir dossier;
    const QString f = dossier.filePath(QStringLiteral("ZQ3.ini"));
    EcritDepart(f);
    const QDateTime ancienne(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
    {
        QFile fichier(f);
        ASSERT_TRUE(fichier.open(QIODevice::ReadWrite));
        ASSERT_TRUE(fichier.setFileTime(ancienne, QFileDevice::FileModificationTime));
    }
    const QByteArray avant = [&] {
        QFile fichier(f);
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    }();
    const int64_t syncsAvant = NombreSyncs();
    profile::WriteBehind(f,
                         {{QStringLiteral("Section1"), QStringLiteral("Cle3"), QStringLiteral("valeur 1 3")},
                          {QStringLiteral("section3"), QStringLiteral("CLE9"), QStringLiteral("valeur 3 9")}},
                         Edition);
    profile::WaitForWrites(f);
    EXPECT_EQ(NombreSyncs(), syncsAvant);
    EXPECT_EQ(QFileInfo(f).lastModified(), ancienne);
    QFile fichier(f);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    EXPECT_EQ(fichier.readAll(), avant);
    EXPECT_EQ(QDir(dossier.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("ZQ3.ini")});
    EXPECT_TRUE(profile::TakeWriteFailures().isEmpty());

    // One value that differs among them: the file is rewritten, synced, and holds it.
    profile::WriteBehind(f,
                         {{QStringLiteral("Section1"), QStringLiteral("Cle3"), QStringLiteral("valeur 1 3")},
                          {QStringLiteral("Section2"), QStringLiteral("Cle0"), QStringLiteral("autre")}},
                         Edition);
    profile::WaitForWrites(f);
    EXPECT_GT(NombreSyncs(), syncsAvant);
    EXPECT_NE(QFileInfo(f).lastModified(), ancienne);
    EXPECT_EQ(profile::FindValue(Lignes(f), QStringLiteral("Section2"), QStringLiteral("Cle0")),
              QStringLiteral("autre"));
}

TEST(EcritureDifferee, AWriterKilledAtAnyMomentLeavesAWholeFileOldOrNew) {
    QTemporaryDir dossier;
    const QString f = dossier.filePath(QStringLiteral("ZQ3.ini"));
    EcritDepart(f);
    ProcessusSysteme processus;
    std::mt19937 hasard(20261217);
    std::uniform_int_distribution<int> attente(0, 60);
    // A hundred kills at moments drawn from a fixed seed: each lands somewhere in a run of rewrites.
    constexpr int Tours = 100;
    for (int tour = 0; tour < Tours; ++tour) {
        const int64_t id = LanceEnfant(
            processus, QStringLiteral("EcritureDiffereeEnfant.EcritSansFin"),
            {{"ZQ3_FICHIER_DIFFERE", f.toLocal8Bit()}, {"ZQ3_TOUR_DIFFERE", QByteArray::number(tour)}});
        ASSERT_GT(id, 0);
        // The child is writing once its round is in the file.
        for (int k = 0; k < 6000 && profile::FindValue(Lignes(f), QStringLiteral("Bank"),
                                                       QStringLiteral("Tour")) != QString::number(tour);
             ++k)
            QThread::msleep(10);
        // The kill lands anywhere in the run of rewrites: the file must be whole whatever the moment.
        QThread::msleep(static_cast<unsigned long>(50 + attente(hasard)));
        ::kill(static_cast<pid_t>(id), SIGKILL);
        AttendFin(processus, id);
        const QStringList lignes = Lignes(f);
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < 10; ++k)
                ASSERT_EQ(profile::FindValue(lignes, QStringLiteral("Section%1").arg(s),
                                             QStringLiteral("Cle%1").arg(k)),
                          QStringLiteral("valeur %2 %1").arg(k).arg(s))
                    << "round " << tour;
        ASSERT_EQ(profile::FindValue(lignes, QStringLiteral("Bank"), QStringLiteral("Tour")),
                  QString::number(tour));
        if (const auto idx = profile::FindValue(lignes, QStringLiteral("Bank"), QStringLiteral("Idx"))) {
            EXPECT_GE(idx->toInt(), 1);
            EXPECT_LE(idx->toInt(), 8);
        }
    }
}

TEST(EcritureDifferee, TwoProcessesWritingOneFileLoseNoKey) {
    QTemporaryDir dossier;
    const QString f = dossier.filePath(QStringLiteral("ZQ3.ini"));
    EcritDepart(f);
    ProcessusSysteme processus;
    QList<int64_t> ids;
    for (const char* prefixe : {"A", "B"}) {
        ids << LanceEnfant(processus, QStringLiteral("EcritureDiffereeEnfant.EcritCentCles"),
                           {{"ZQ3_FICHIER_DIFFERE", f.toLocal8Bit()}, {"ZQ3_PREFIXE_DIFFERE", prefixe}});
        ASSERT_GT(ids.back(), 0);
    }
    for (int64_t id : ids) {
        AttendFin(processus, id);
        EXPECT_EQ(processus.CodeSortie(id), 0);
    }
    const QStringList lignes = Lignes(f);
    for (const char* prefixe : {"A", "B"})
        for (int n = 0; n < 100; ++n)
            EXPECT_EQ(profile::FindValue(lignes, QStringLiteral("Cles"),
                                         QStringLiteral("%1%2").arg(prefixe).arg(n)),
                      QString::number(n))
                << prefixe << n;
    EXPECT_EQ(profile::FindValue(lignes, QStringLiteral("Section3"), QStringLiteral("Cle9")),
              QStringLiteral("valeur 3 9"));
}

// The children: they skip themselves unless started by the tests above.
TEST(EcritureDiffereeEnfant, EcritSansFin) {
    if (!qEnvironmentVariableIsSet("ZQ3_FICHIER_DIFFERE")) GTEST_SKIP() << "run as a child only";
    const QString f = qEnvironmentVariable("ZQ3_FICHIER_DIFFERE");
    profile::WriteBehind(
        f, {{QStringLiteral("Bank"), QStringLiteral("Tour"), qEnvironmentVariable("ZQ3_TOUR_DIFFERE")}},
        Edition);
    for (int i = 0;; ++i) {
        profile::WriteBehind(f, {{QStringLiteral("Bank"), QStringLiteral("Idx"), QString::number(i % 8 + 1)}},
                             Edition);
        // Each value on disk before the next, as a run of bank switches gives them: many rewrites.
        profile::WaitForWrites(f);
    }
}

TEST(EcritureDiffereeEnfant, EcritCentCles) {
    if (!qEnvironmentVariableIsSet("ZQ3_PREFIXE_DIFFERE")) GTEST_SKIP() << "run as a child only";
    const QString f = qEnvironmentVariable("ZQ3_FICHIER_DIFFERE");
    const QString prefixe = qEnvironmentVariable("ZQ3_PREFIXE_DIFFERE");
    for (int n = 0; n < 100; ++n) {
        profile::WriteBehind(f, {{QStringLiteral("Cles"), prefixe + QString::number(n), QString::number(n)}},
                             Edition);
        if (n % 10 == 0) profile::WaitForWrites(f);
    }
    profile::WaitForWrites();
    const bool sans = profile::TakeWriteFailures().isEmpty();
    std::fflush(nullptr);
    std::_Exit(sans ? 0 : 1);
}

} // namespace
