// A power cut loses at most the writes in flight: on SQLite each write's log is synced right after its
// call returns, by the layer's own thread, and a file whose write-ahead log was cut (its tail lost or torn by
// the cut) says so, naming itself, at its first open after, opening as it stood at its last whole write. A
// log left whole by a crash, or one that another program has open, says nothing.

#include "compte_syncs.h"
#include "fichier_essai.h"
#include "platform/recordmanager/fichier_sqlite.h"
#include "platform/recordmanager/journal_avance.h"
#include "platform/recordmanager/record_manager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <cerrno>
#include <functional>

namespace {

class EcrituresDurables : public TestFichierRM {
protected:
    MoteurRM Moteur() const override { return MoteurRM::Sqlite; }
};

// Each write's log is synced right after its call returns, by the layer's own thread: the caller never
// waits for the disk, even one that hangs.
TEST_F(EcrituresDurables, EachWriteIsSyncedBehindItsCallNeverOnTheCallersThread) {
    const std::string journal = QFile::encodeName(chemin).toStdString() + "-wal";
    // The log's head, which SQLite writes and syncs at the first write to the file after its open.
    ASSERT_EQ(f.Insere(Enreg("0")), 0);
    ASSERT_TRUE(AttendSyncsRM(60000));
    const auto synce = [&](const std::function<int16_t()>& ecriture) {
        const int64_t avant = NombreSyncsDe(journal), avantAppelant = NombreSyncsDe(journal, true);
        RetientSyncs(journal);
        EXPECT_EQ(ecriture(), 0);
        // The write came back while its sync waits for the disk.
        EXPECT_EQ(SyncsEnAttenteRM(), 1);
        RelacheSyncs();
        EXPECT_TRUE(AttendSyncsRM(60000));
        EXPECT_EQ(NombreSyncsDe(journal, true), avantAppelant) << "no sync on the caller's thread";
        return NombreSyncsDe(journal) - avant;
    };
    EXPECT_GE(synce([&] { return f.Insere(Enreg("1", "g", "n", "MUS")); }), 1) << "an insert";
    EXPECT_GE(synce([&] {
                  EXPECT_EQ(f.LitCode("1"), 0);
                  return f.MetAJour(Enreg("1", "g", "n", "JIN"));
              }),
              1)
        << "an update";
    EXPECT_GE(synce([&] {
                  EXPECT_EQ(f.LitCode("1"), 0);
                  return f.Op(OperationRM::Suppression);
              }),
              1)
        << "a deletion";
    EXPECT_GE(synce([&] {
                  EXPECT_EQ(f.Op(OperationRM::DebutTransaction), 0);
                  EXPECT_EQ(f.Insere(Enreg("2", "g", "n", "MUS")), 0);
                  EXPECT_EQ(f.Insere(Enreg("3", "g", "n", "MUS")), 0);
                  return f.Op(OperationRM::FinTransaction);
              }),
              1)
        << "a transaction";
}

// A disk that refuses a sync: the write stands (the caller was answered), and the engineer is told which
// file's last writes a power cut may now lose, on the main thread's log.
TEST_F(EcrituresDurables, ASyncTheDiskRefusesIsSaidNamingTheFile) {
    JournalEspion journal;
    InstalleJournalRM(&journal);
    const std::string nom = QFile::encodeName(chemin).toStdString();
    ASSERT_EQ(f.Insere(Enreg("0")), 0);
    ASSERT_TRUE(AttendSyncsRM(60000));
    EchoueSyncs(nom + "-wal", EIO);
    EXPECT_EQ(f.Insere(Enreg("1")), 0);
    EXPECT_TRUE(AttendSyncsRM(60000));
    EchoueSyncs("", 0);
    QCoreApplication::sendPostedEvents();
    InstalleJournalRM(nullptr);
    ASSERT_EQ(journal.lignes.size(), 1) << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(journal.lignes[0].contains(QStringLiteral("the disk did not keep the last writes of")) &&
                journal.lignes[0].contains(chemin))
        << journal.lignes[0].toStdString();
    EXPECT_EQ(f.LitCode("1"), 0);
}

// Writes as a station makes them, one at a time with a pause between (a broadcast, a bank position):
// their log is folded into the file behind them, and started again from its head there, never on the
// writing thread, and it stays short.
TEST_F(EcrituresDurables, TheLogIsFoldedIntoItsFileBehindTheWrites) {
    const int64_t avant = QFileInfo(chemin).size();
    const std::string nom = QFile::encodeName(chemin).toStdString();
    // The log's head, which SQLite writes and syncs at the first write to the file.
    ASSERT_EQ(f.Insere(Enreg("1")), 0);
    ASSERT_TRUE(AttendSyncsRM(60000));
    const int64_t syncsAppelant = NombreSyncsDe(nom, true);
    for (int i = 0; i < 400; ++i) {
        ASSERT_EQ(f.Insere(Enreg(std::to_string(100000 + i), "g", "n", "MUS")), 0);
        ASSERT_TRUE(AttendSyncsRM(60000));
    }
    EXPECT_EQ(NombreSyncsDe(nom, true), syncsAppelant) << "no sync, no folding on the writing thread";
    // The file itself holds the records, and the log started again from its head rather than growing.
    EXPECT_GT(QFileInfo(chemin).size() - avant, 400 * kLongueurEssai);
    EXPECT_LT(QFileInfo(chemin + "-wal").size(), 2 * kPagesCheckpointFil * (4096LL + 24));
    EXPECT_EQ(Parcours(f, 0).size(), 401u);
}

// The file and its log as a power cut leaves them: copied while the program has them open, so that the
// log still holds every write, none yet in the file.
struct CasCoupe {
    const char* nom;
    std::function<void(QByteArray& journal, int trame)> coupe;
    const char* perte;   // what the line says was lost; empty: no line
    int enregistrements; // records the copy opens with
};

class JournalCoupe : public EcrituresDurables, public ::testing::WithParamInterface<CasCoupe> {
protected:
    void SetUp() override {
        EcrituresDurables::SetUp();
        if (HasFatalFailure()) return;
        InstalleJournalRM(&espion);
    }
    void TearDown() override { InstalleJournalRM(nullptr); }
    JournalEspion espion;
};

// SQLite's page size of the log, from its header.
int TailleTrame(const QByteArray& journal) {
    const auto octet = [&](int i) { return uint32_t(uint8_t(journal[i])); };
    return int(octet(8) << 24 | octet(9) << 16 | octet(10) << 8 | octet(11)) + 24;
}

TEST_P(JournalCoupe, IsSaidAtTheFirstOpenAfterAndTheFileOpensAsItStoodAtItsLastWholeWrite) {
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(f.Insere(Enreg(std::to_string(i), "g", "n", "MUS", std::string(21, 'x'))), 0);
    QDir().mkpath(dossier->filePath(QStringLiteral("apres")));
    const QString copie =
        QFileInfo(dossier->filePath(QStringLiteral("apres/FRADA99.bt6"))).absoluteFilePath();
    ASSERT_TRUE(QFile::copy(chemin, copie));
    QFile source(chemin + QStringLiteral("-wal"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray journal = source.readAll();
    ASSERT_GT(journal.size(), 32) << "the writes are in the log";
    GetParam().coupe(journal, TailleTrame(journal));
    QFile cible(copie + QStringLiteral("-wal"));
    ASSERT_TRUE(cible.open(QIODevice::WriteOnly));
    ASSERT_EQ(cible.write(journal), journal.size());
    cible.close();

    ClientRM autre;
    Poignee p(autre);
    ASSERT_EQ(p.Ouvre(copie), 0);
    int n = 0;
    for (int16_t s = p.Op(OperationRM::LecturePremier); s == 0; s = p.Op(OperationRM::LectureSuivante))
        ++n;
    EXPECT_EQ(n, GetParam().enregistrements);
    const QStringList lignes = espion.lignes.filter(QStringLiteral("write-ahead log"));
    if (!*GetParam().perte) {
        EXPECT_EQ(lignes, QStringList{});
        return;
    }
    ASSERT_EQ(lignes.size(), 1) << espion.lignes.join(u'\n').toStdString();
    EXPECT_TRUE(lignes[0].startsWith(QStringLiteral("Record manager: file ") + copie +
                                     QStringLiteral(": its write-ahead log was cut (")))
        << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains(QLatin1String(GetParam().perte))) << lignes[0].toStdString();
    // Said once a run: a second open of the file is no news.
    ASSERT_EQ(p.Ferme(), 0);
    ASSERT_EQ(p.Ouvre(copie), 0);
    EXPECT_EQ(espion.lignes.filter(QStringLiteral("write-ahead log")).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Coupes, JournalCoupe,
    ::testing::Values(
        CasCoupe{"Whole", [](QByteArray&, int) {}, "", 3},
        CasCoupe{"TailCutInItsLastWrite", [](QByteArray& j, int) { j.chop(100); },
                 "bytes of a write cut short at its end", 2},
        CasCoupe{"LastWriteTorn",
                 [](QByteArray& j, int t) { j[j.size() - t / 2] = char(~j[j.size() - t / 2]); },
                 "a write torn at its frame", 2},
        CasCoupe{"HeaderCut", [](QByteArray& j, int) { j.truncate(20); }, "its header is cut short", 0},
        CasCoupe{"WriteNeverEnded",
                 [](QByteArray& j, int t) {
                     // The last frame made the first of a longer write: its commit mark gone, its
                     // checksum made again as SQLite would have written it.
                     const qsizetype debut = j.size() - t;
                     for (int i = 4; i < 8; ++i)
                         j[debut + i] = 0;
                     const bool grand = (uint8_t(j[3]) & 1) != 0;
                     const auto mot = [&](qsizetype at) {
                         const auto o = [&](qsizetype k) { return uint32_t(uint8_t(j[at + k])); };
                         return grand ? o(0) << 24 | o(1) << 16 | o(2) << 8 | o(3)
                                      : o(3) << 24 | o(2) << 16 | o(1) << 8 | o(0);
                     };
                     const auto be = [&](qsizetype at) {
                         const auto o = [&](qsizetype k) { return uint32_t(uint8_t(j[at + k])); };
                         return o(0) << 24 | o(1) << 16 | o(2) << 8 | o(3);
                     };
                     uint32_t s1 = be(debut - t + 16), s2 = be(debut - t + 20);
                     if (debut - t < 32) {
                         s1 = be(24);
                         s2 = be(28);
                     }
                     const auto ajoute = [&](qsizetype a, qsizetype n) {
                         for (qsizetype i = 0; i < n; i += 8) {
                             s1 += mot(a + i) + s2;
                             s2 += mot(a + i + 4) + s1;
                         }
                     };
                     ajoute(debut, 8);
                     ajoute(debut + 24, t - 24);
                     for (int i = 0; i < 4; ++i) {
                         j[debut + 16 + i] = char(s1 >> (24 - 8 * i));
                         j[debut + 20 + i] = char(s2 >> (24 - 8 * i));
                     }
                 },
                 "pages of a write that never ended", 2}),
    [](const auto& info) { return std::string(info.param.nom); });

// A log that another program has open is being written: it is not judged, whatever it holds now.
TEST_P(JournalCoupe, ALogThatAnotherProgramHasOpenIsNotJudged) {
    if (!*GetParam().perte) return;
    for (int i = 1; i <= 3; ++i)
        ASSERT_EQ(f.Insere(Enreg(std::to_string(i), "g", "n", "MUS")), 0);
    QDir().mkpath(dossier->filePath(QStringLiteral("apres")));
    const QString copie = dossier->filePath(QStringLiteral("apres/FRADA99.bt6"));
    ASSERT_TRUE(QFile::copy(chemin, copie));
    QFile source(chemin + QStringLiteral("-wal"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray journal = source.readAll();
    GetParam().coupe(journal, TailleTrame(journal));
    QFile cible(copie + QStringLiteral("-wal"));
    ASSERT_TRUE(cible.open(QIODevice::WriteOnly));
    ASSERT_EQ(cible.write(journal), journal.size());
    cible.close();
    const std::string natif = QFile::encodeName(copie).toStdString();
    ASSERT_TRUE(CoupeJournalAvance(natif)) << "the log left so is cut";

    QProcess autre;
    autre.start(QStringLiteral("sqlite3"), {copie});
    ASSERT_TRUE(autre.waitForStarted());
    autre.write("SELECT 'ouvert', count(*) FROM rec;\n");
    QByteArray sortie;
    while (!(sortie += autre.readAllStandardOutput()).contains("ouvert"))
        ASSERT_TRUE(autre.waitForReadyRead(60000)) << autre.readAllStandardError().toStdString();
    EXPECT_FALSE(CoupeJournalAvance(natif)) << "another program has it open";
    autre.closeWriteChannel();
    EXPECT_TRUE(autre.waitForFinished(60000));
}

} // namespace
