// The broadcast history of a cart leaving the air: which plays count, the 150-byte event of file 28
// with its sequence, the song's and artists' counters, the failures that leave stored data whole.

#include "base_conducteur.h"
#include "catalogue/btrieve.h"
#include "catalogue/etat_btr.h"
#include "catalogue/tampons_btr.h"
#include "compte_syncs.h"
#include "foundation/chemins.h"
#include "foundation/etat_programme.h"
#include "foundation/log_lignes.h"
#include "platform/recordmanager/record_manager.h"
#include "running_order/reconciliation.h"
#include "support/doublures.h"
#include "support/lignes_log.h"
#include "support/sqlite_disque_plein.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

using namespace Conducteur;

namespace {

struct CasComptage {
    const char* code;
    int64_t prevues;
    int64_t jouees;
    bool compte;
};

class Comptage : public ::testing::TestWithParam<CasComptage> {};

TEST_P(Comptage, NatureAndLengthDecide) {
    const CasComptage& c = GetParam();
    EXPECT_EQ(NatureHistorisee(QString::fromLatin1(c.code)) && DiffusionComptee(c.jouees, c.prevues, 180),
              c.compte)
        << c.code << " " << c.prevues << " " << c.jouees;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Comptage,
    ::testing::Values(CasComptage{"00000001", 600, 180, true}, CasComptage{"00000001", 600, 179, false},
                      CasComptage{"99900001", 110, 99, true}, CasComptage{"00000001", 110, 98, false},
                      CasComptage{"RUB00001", 50, 2, true}, CasComptage{"INF00001", 600, 100, false},
                      // Lengths beyond 16 bits are judged on their real values.
                      CasComptage{"00000001", 40000, 100, false}, CasComptage{"00000001", 40000, 33000, true},
                      CasComptage{"00000001", 100, 33000, true}, CasComptage{"JIN00001", 600, 600, false},
                      CasComptage{"LIN00001", 600, 600, false}, CasComptage{"xxxxxxxx", 600, 600, false}));

class Reconciliation_ : public BaseConducteur {
protected:
    void SetUp() override {
        BaseConducteur::SetUp();
        LogActif = true;
        DureeMinimum = 180;
        AjouteArtiste(QStringLiteral("AR001"), QStringLiteral("Alpha"));
        AjouteArtiste(QStringLiteral("AR002"), QStringLiteral("Beta"));
        Morceau m;
        m.code = QStringLiteral("00000001");
        m.titre = QStringLiteral("Chanson");
        m.artiste2 = QStringLiteral("AR002");
        AjouteMorceau(m);
    }
    DiffusionCartouche Diffusion(int64_t jouees, int64_t prevues,
                                 const QString& code = QStringLiteral("00000001")) {
        const QDateTime debut = Horloge_().maintenant.addSecs(-jouees);
        DiffusionCartouche d;
        d.cartouche = 0;
        d.pipe = QStringLiteral("1");
        d.code = code;
        d.titre = QStringLiteral("Chanson");
        d.debut = debut.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        d.fin = debut.addSecs(prevues).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        return d;
    }
    EnregMorceau Morceau_(const QString& code = QStringLiteral("00000001")) {
        QString cle = code;
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 22, 1, {});
        EXPECT_EQ(AppelBTr.Statut, 0);
        return MorceauBTr();
    }
    void EcritMorceau(const std::function<void(EnregMorceau&)>& change) {
        EnregMorceau m = Morceau_();
        change(m);
        MorceauBTr() = m;
        QString cle = QStringLiteral("00000001");
        BTRieve(0, OperationBTr::MiseAJour, cle, 0, 22, 1, {});
        ASSERT_EQ(AppelBTr.Statut, 0);
    }
    EnregArtiste Artiste(const QString& code) {
        QString cle = code;
        BTRieve(0, OperationBTr::LectureEgale, cle, 0, 20, 1, {});
        EXPECT_EQ(AppelBTr.Statut, 0);
        return ArtisteBTr();
    }
};

TEST_F(Reconciliation_, TheEventHasItsGoldenBytes) {
    ReconciliationHistorisation(Diffusion(12345, 13000));
    const QList<QByteArray> e = Evenements();
    ASSERT_EQ(e.size(), 1);
    // Started 14:22:45 - 12345 s = 10:57:00.
    QByteArray attendu = "20241215105700"
                         "00" +
                         QByteArray("Chanson").leftJustified(80, ' ') +
                         "00000001"
                         "M"
                         " "
                         "**" +
                         "20241215105700"
                         "2345";
    EXPECT_EQ(e.first().left(126), attendu);
    EXPECT_EQ(e.first().size(), 150);
}

// A broadcast is on the disk right after its call returns: its event's write-ahead log synced by the
// record manager's own thread, so that a power cut loses at most the play in flight and the main thread
// never waits for the disk.
TEST_F(Reconciliation_, TheEventIsSyncedRightAfterTheCallAndNeverOnTheMainThread) {
    // The broadcast file's log, the only one of that name under the test's root.
    const std::string journal = "/FRADA28.bt6-wal";
    // A first broadcast starts the file's log (whose head SQLite syncs at its first write): the second's own.
    ReconciliationHistorisation(Diffusion(200, 240));
    ASSERT_TRUE(AttendSyncsRM(60000));
    const int64_t avant = NombreSyncsDe(journal), avantPrincipal = NombreSyncsDe(journal, true);
    ReconciliationHistorisation(Diffusion(300, 340));
    ASSERT_TRUE(AttendSyncsRM(60000));
    ASSERT_EQ(Evenements().size(), 2);
    EXPECT_GE(NombreSyncsDe(journal) - avant, 1);
    EXPECT_EQ(NombreSyncsDe(journal, true), avantPrincipal);
}

TEST_F(Reconciliation_, TheSqliteToolReadsTheSameEventAndTheFilesAreWhole) {
    LogActif = true;
    ReconciliationHistorisation(Diffusion(200, 240));
    const QString dossier = racine.Natif(Donnees);
    const QString hex =
        Sqlite(dossier, QStringLiteral("A28"), QStringLiteral("SELECT hex(substr(img, 1, 150)) FROM rec"));
    ASSERT_EQ(Evenements().size(), 1);
    EXPECT_EQ(hex, QString::fromLatin1(Evenements().first().toHex().toUpper()));
    for (const char* numero : {"A20", "A22", "A28"})
        EXPECT_EQ(Sqlite(dossier, QString::fromLatin1(numero), QStringLiteral("PRAGMA integrity_check")),
                  "ok")
            << numero;
}

TEST_F(Reconciliation_, TwoEventsOfOneSecondTakeTheNextSequence) {
    ReconciliationHistorisation(Diffusion(300, 300));
    ReconciliationHistorisation(Diffusion(300, 300));
    const QList<QByteArray> e = Evenements();
    ASSERT_EQ(e.size(), 2);
    EXPECT_EQ(e[0].mid(14, 2), "00");
    EXPECT_EQ(e[1].mid(14, 2), "01");
}

TEST_F(Reconciliation_, AnUncountedPlayOrNatureWritesNothing) {
    ReconciliationHistorisation(Diffusion(179, 600));
    ReconciliationHistorisation(Diffusion(600, 600, QStringLiteral("JIN00001")));
    ReconciliationHistorisation(Diffusion(600, 600, QStringLiteral("xxxxxxxx")));
    DiffusionCartouche sansDates = Diffusion(600, 600);
    sansDates.debut.clear();
    ReconciliationHistorisation(sansDates);
    EXPECT_TRUE(Evenements().isEmpty());
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::NombreDiffusionsJour), 0);
}

// On-air times that do not read (written under another form than the cells' own) lose the play: the
// engineer is told which cart and what its cells held, in the log and the incidents. Cells left empty
// are no play and say nothing.
TEST_F(Reconciliation_, OnAirTimesThatDoNotReadAreAnErrorNamingTheCartAndTheText) {
    DiffusionCartouche d = Diffusion(300, 300);
    d.cartouche = 9;
    d.debut = QStringLiteral("15.12.2024 14:17:45");
    ListeIncidents().Vide();
    ReconciliationHistorisation(d);
    EXPECT_TRUE(Evenements().isEmpty());
    const QStringList lignes = TextesLogAvec(QStringLiteral("Err: Historization: cart B2:"));
    ASSERT_EQ(lignes.size(), 1) << TextesLog().join(u'\n').toStdString();
    EXPECT_TRUE(lignes[0].contains(QStringLiteral("\"15.12.2024 14:17:45\"")) && lignes[0].contains(d.fin) &&
                lignes[0].contains(QStringLiteral("00000001 \"Chanson\"")))
        << lignes[0].toStdString();
    EXPECT_EQ(ListeIncidents().NbItems(), 1);

    DiffusionCartouche vide = Diffusion(300, 300);
    vide.debut.clear();
    vide.fin.clear();
    ReconciliationHistorisation(vide);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Err: Historization")).size(), 1);
    EXPECT_TRUE(Evenements().isEmpty());
}

TEST_F(Reconciliation_, TheLogLineNamesTheStartAndTitleWithThePipe) {
    ReconciliationHistorisation(Diffusion(300, 300));
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Historization")).size(), 1);
    EXPECT_TRUE(TextesLogAvec(QStringLiteral("Historization"))
                    .first()
                    .endsWith(QStringLiteral("Historization: Timing:15/12/2024 14:17:45 for Chanson")))
        << TextesLogAvec(QStringLiteral("Historization")).first().toStdString();
}

struct CasCompteur {
    const char* nom;
    QString jour;
    int16_t compte;
    QString jourApres;
    int16_t compteApres;
};

class CompteursMorceau : public Reconciliation_, public ::testing::WithParamInterface<CasCompteur> {};

TEST_P(CompteursMorceau, TheSongsCountGoesUp) {
    const CasCompteur& c = GetParam();
    EcritMorceau([&](EnregMorceau& m) {
        m.Ecrit(EnregMorceau::JourDiffusions, c.jour);
        m.Ecrit(EnregMorceau::NombreDiffusionsJour, c.compte);
    });
    ReconciliationHistorisation(Diffusion(300, 300));
    const EnregMorceau m = Morceau_();
    EXPECT_EQ(m.Lit(EnregMorceau::JourDiffusions), c.jourApres);
    EXPECT_EQ(m.Lit(EnregMorceau::NombreDiffusionsJour), c.compteApres);
}

INSTANTIATE_TEST_SUITE_P(Cas, CompteursMorceau,
                         ::testing::Values(CasCompteur{"an3001", "30010101", 7, "20241215", 1},
                                           CasCompteur{"blanc", "        ", 0, "        ", 1},
                                           CasCompteur{"saut8224", "20241201", 8223, "20241201", 8225},
                                           CasCompteur{"plafond", "20241201", 32500, "20241201", 32500},
                                           CasCompteur{"auDela", "20241201", 32700, "20241201", 32500}),
                         [](const auto& i) { return std::string(i.param.nom); });

struct CasChiffre {
    QString drapeau;
    QString avant;
    QString apres;
};

class ChiffreMorceau : public Reconciliation_, public ::testing::WithParamInterface<CasChiffre> {};

TEST_P(ChiffreMorceau, TheOneDigitCounterCountsOnlyWithItsFlag) {
    EcritMorceau([&](EnregMorceau& m) {
        m.Ecrit(EnregMorceau::DiffusionsComptees, GetParam().drapeau);
        m.Ecrit(EnregMorceau::CompteurDiffusions, GetParam().avant);
    });
    ReconciliationHistorisation(Diffusion(300, 300));
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::CompteurDiffusions), GetParam().apres);
}

INSTANTIATE_TEST_SUITE_P(Cas, ChiffreMorceau,
                         ::testing::Values(CasChiffre{"O", " ", "1"}, CasChiffre{"O", "8", "9"},
                                           CasChiffre{"O", "9", "1"}, CasChiffre{"N", "4", "4"}));

TEST_F(Reconciliation_, BothArtistsAreCountedAndCapped) {
    ReconciliationHistorisation(Diffusion(300, 300));
    EXPECT_EQ(Artiste("AR001").Lit(EnregArtiste::DiffusionsValides), "O");
    EXPECT_EQ(Artiste("AR001").Lit(EnregArtiste::NombreDiffusionsArtiste), 1);
    EXPECT_EQ(Artiste("AR002").Lit(EnregArtiste::NombreDiffusionsArtiste), 1);
    Horloge_().Avance(1000);
    ReconciliationHistorisation(Diffusion(300, 300));
    EXPECT_EQ(Artiste("AR001").Lit(EnregArtiste::NombreDiffusionsArtiste), 2);
}

// The artist's count is raised and then capped, as the song's: at its ceiling it stays there.
TEST_F(Reconciliation_, AnArtistsCountAtItsCeilingStaysThere) {
    ReconciliationHistorisation(Diffusion(300, 300));
    QString cle = QStringLiteral("AR002");
    BTRieve(0, OperationBTr::LectureEgale, cle, 0, 20, 1, {});
    ASSERT_EQ(AppelBTr.Statut, 0);
    ArtisteBTr().Ecrit(EnregArtiste::NombreDiffusionsArtiste, int16_t(32499));
    BTRieve(0, OperationBTr::MiseAJour, cle, 0, 20, 1, {});
    ASSERT_EQ(AppelBTr.Statut, 0);
    for (int i = 0; i < 3; ++i) {
        Horloge_().Avance(1000);
        ReconciliationHistorisation(Diffusion(300, 300));
        EXPECT_EQ(Artiste("AR002").Lit(EnregArtiste::NombreDiffusionsArtiste), 32500) << "broadcast " << i;
    }
}

TEST_F(Reconciliation_, AMissingSongKeepsItsEvent) {
    ReconciliationHistorisation(Diffusion(300, 300, QStringLiteral("00000099")));
    ASSERT_EQ(Evenements().size(), 1);
    EXPECT_EQ(Evenements().first().mid(96, 8), "00000099");
}

TEST_F(Reconciliation_, AllHundredSequencesUsedGivesTheEventUpWithOneError) {
    for (int k = 0; k < 100; ++k)
        ReconciliationHistorisation(Diffusion(300, 300));
    EXPECT_EQ(Evenements().size(), 100);
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::NombreDiffusionsJour), 100);
    ReconciliationHistorisation(Diffusion(300, 300));
    EXPECT_EQ(Evenements().size(), 100);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("event given up")).size(), 1);
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::NombreDiffusionsJour), 100);
}

// The base on a small disk of the test's own, filled to its last byte while the station runs: the
// broadcasts of the plays made meanwhile are kept, and written in their order once there is room again.
class DisquePleinReconciliation : public Reconciliation_ {
protected:
    void SetUp() override {
        dossier_ = racine.Natif(Donnees);
        QDir().mkpath(dossier_);
        if (::mount("tmpfs", dossier_.toLocal8Bit().constData(), "tmpfs", 0, "size=24m") != 0)
            GTEST_SKIP() << "no small disk of the test's own: " << std::strerror(errno);
        monte_ = true;
        Reconciliation_::SetUp();
    }
    void TearDown() override {
        OublieDiffusionsGardees();
        Reconciliation_::TearDown();
        if (monte_) ::umount2(dossier_.toLocal8Bit().constData(), MNT_DETACH);
    }
    // Fills the disk to its last byte.
    void Remplit() {
        QFile f(dossier_ + QStringLiteral("/remplissage"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloc(64 * 1024, 'x');
        while (f.write(bloc) == bloc.size()) {
        }
        while (f.write("x", 1) == 1) {
        }
        f.close();
    }
    void Libere() { ASSERT_TRUE(QFile::remove(dossier_ + QStringLiteral("/remplissage"))); }

    QString dossier_;
    bool monte_ = false;
};

TEST_F(DisquePleinReconciliation, TheBroadcastsOfAFullDiskAreWrittenInTheirOrderOnceThereIsRoom) {
    ReconciliationHistorisation(Diffusion(900, 900));
    ASSERT_EQ(Evenements().size(), 1);
    Remplit();
    for (const int jouees : {700, 500, 300})
        ReconciliationHistorisation(Diffusion(jouees, jouees));
    EXPECT_EQ(DiffusionsGardees(), 3u);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Err: Historization: Disk full: broadcast kept")).size(), 3);
    Libere();
    // The main timer's try, ten seconds on.
    Horloge_().Avance(10000);
    EssaieDiffusionsGardees();
    EXPECT_EQ(DiffusionsGardees(), 0u);
    const QList<QByteArray> e = Evenements();
    ASSERT_EQ(e.size(), 4);
    // Started 900, 700, 500 and 300 s before 14:22:45, each event with its played length.
    QStringList debuts;
    for (const QByteArray& evenement : e)
        debuts << QString::fromLatin1(evenement.mid(8, 6) + ' ' + evenement.mid(122, 4));
    EXPECT_EQ(debuts, QStringList({"140745 0900", "141105 0700", "141425 0500", "141745 0300"}));
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::NombreDiffusionsJour), 4);
}

// The same full disk as SQLite meets it, through a file layer of the test's own that answers its writes
// SQLITE_FULL while the disk is full (no root needed): the database and its files are real.
class DisquePleinSqliteReconciliation : public Reconciliation_ {
protected:
    void SetUp() override {
        DisquePleinSqlite::Installe();
        Reconciliation_::SetUp();
    }
    void TearDown() override {
        DisquePleinSqlite::Libere();
        OublieDiffusionsGardees();
        Reconciliation_::TearDown();
    }
    // The main timer's try, ten seconds on, the disk with room again.
    void PlaceRevenue() {
        DisquePleinSqlite::Libere();
        Horloge_().Avance(10000);
        EssaieDiffusionsGardees();
    }
    QStringList Debuts() {
        QStringList debuts;
        for (const QByteArray& evenement : Evenements())
            debuts << QString::fromLatin1(evenement.mid(8, 6) + ' ' + evenement.mid(122, 4));
        return debuts;
    }
    int16_t CompteArtiste(const char* code) {
        return Artiste(QString::fromLatin1(code)).Lit(EnregArtiste::NombreDiffusionsArtiste);
    }
};

TEST_F(DisquePleinSqliteReconciliation, ThreePlaysOfAFullDiskAreWrittenInTheirOrderOnceThereIsRoom) {
    ReconciliationHistorisation(Diffusion(900, 900));
    DisquePleinSqlite::Remplit();
    for (const int jouees : {700, 500, 300})
        ReconciliationHistorisation(Diffusion(jouees, jouees));
    EXPECT_EQ(DiffusionsGardees(), 3u);
    EXPECT_EQ(Evenements().size(), 1);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("Err: Historization: Disk full: broadcast kept")).size(), 3);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("its event and counters to write")).size(), 3);
    // Still full at the timer's try: nothing goes, nothing is lost.
    Horloge_().Avance(10000);
    EssaieDiffusionsGardees();
    EXPECT_EQ(DiffusionsGardees(), 3u);
    // A disk that tells it has no room is not even tried, which would report its failure again.
    DisquePleinSqlite::Libere();
    QString dossier = CheminNatif(DossierData[0]).value_or(QString());
    while (dossier.endsWith(u'/'))
        dossier.chop(1);
    Fautes_().LimiteEspace(dossier, 0);
    Horloge_().Avance(10000);
    EssaieDiffusionsGardees();
    EXPECT_EQ(DiffusionsGardees(), 3u);
    Fautes_().Vide();
    PlaceRevenue();
    EXPECT_EQ(DiffusionsGardees(), 0u);
    EXPECT_EQ(Debuts(), QStringList({"140745 0900", "141105 0700", "141425 0500", "141745 0300"}));
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::NombreDiffusionsJour), 4);
    EXPECT_EQ(CompteArtiste("AR002"), 4);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("every broadcast kept while the disk was full written")).size(),
              1);
}

// The event went in, then the disk refused a counter: what is left is kept, the event is not written twice.
struct CasCompteursRefuses {
    const char* nom;
    const char* fichierPlein;
    const char* reste;
    int16_t morceauAvantPlace; // the song's count before the room comes back
};

class CompteursRefuses : public DisquePleinSqliteReconciliation,
                         public ::testing::WithParamInterface<CasCompteursRefuses> {};

TEST_P(CompteursRefuses, TheCountersLeftAreWrittenOnceThereIsRoomAndTheEventOnce) {
    const CasCompteursRefuses& c = GetParam();
    DisquePleinSqlite::Remplit(QString::fromLatin1(c.fichierPlein));
    ReconciliationHistorisation(Diffusion(300, 300));
    EXPECT_EQ(Evenements().size(), 1);
    EXPECT_EQ(DiffusionsGardees(), 1u);
    EXPECT_EQ(TextesLogAvec(QString::fromLatin1(c.reste) + QStringLiteral(" to write")).size(), 1);
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::NombreDiffusionsJour), c.morceauAvantPlace);
    EXPECT_EQ(CompteArtiste("AR002"), 0);
    PlaceRevenue();
    EXPECT_EQ(DiffusionsGardees(), 0u);
    EXPECT_EQ(Evenements().size(), 1);
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::NombreDiffusionsJour), 1);
    EXPECT_EQ(CompteArtiste("AR001"), 1);
    EXPECT_EQ(CompteArtiste("AR002"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, CompteursRefuses,
    ::testing::Values(CasCompteursRefuses{"Song", "FRADA22", "the song's and artists' counters", 0},
                      CasCompteursRefuses{"Artists", "FRADA20", "the artists' counters", 1}),
    [](const auto& info) { return std::string(info.param.nom); });

// What the end of a run could not write comes back at the next one, in front of what was kept since; an
// entry that does not read is logged and given up.
TEST_F(DisquePleinSqliteReconciliation, KeptBroadcastsCarriedToTheNextRunAreWrittenFirst) {
    DisquePleinSqlite::Remplit();
    ReconciliationHistorisation(Diffusion(700, 700));
    DisquePleinSqlite::Remplit(QStringLiteral("FRADA20"));
    ReconciliationHistorisation(Diffusion(500, 500));
    // The first went in up to its song's counter, behind it the second waits whole.
    ASSERT_EQ(DiffusionsGardees(), 2u);
    const QStringList textes = TextesDiffusionsGardees();
    ASSERT_EQ(textes.size(), 2);
    EXPECT_EQ(textes[0],
              "broadcast not written, the disk is full: cart A1, song 00000001 \"Chanson\", on air "
              "15/12/2024 14:11:05, played 700 s: the artists' counters");
    EXPECT_TRUE(textes[1].endsWith(QStringLiteral("played 500 s: its event and counters")))
        << textes[1].toStdString();
    QJsonArray fichier = DiffusionsGardeesEnJson();
    fichier.append(QJsonObject{{QStringLiteral("debut"), QStringLiteral("pas une date")},
                               {QStringLiteral("code"), QStringLiteral("00000001")}});
    // The next run: nothing in memory, one broadcast of its own kept before the file is read.
    OublieDiffusionsGardees();
    DisquePleinSqlite::Remplit();
    ReconciliationHistorisation(Diffusion(300, 300));
    RepriseDiffusionsGardees(fichier);
    EXPECT_EQ(DiffusionsGardees(), 3u);
    EXPECT_EQ(TextesLogAvec(QStringLiteral("a kept broadcast of a previous run does not read")).size(), 1);
    PlaceRevenue();
    EXPECT_EQ(DiffusionsGardees(), 0u);
    EXPECT_EQ(Debuts(), QStringList({"141105 0700", "141425 0500", "141745 0300"}));
    EXPECT_EQ(Morceau_().Lit(EnregMorceau::NombreDiffusionsJour), 3);
    EXPECT_EQ(CompteArtiste("AR001"), 3);
    EXPECT_EQ(CompteArtiste("AR002"), 3);
}

} // namespace
