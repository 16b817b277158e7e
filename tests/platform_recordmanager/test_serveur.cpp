// Files held on a PostgreSQL server, in what a server adds to a file on disk: a server that goes away
// and comes back, a connection cut inside a transaction, stations writing at once, the server's names
// and what a folder's declaration takes; and what both back-ends must store and sort alike.

#include "support/serveur_pg.h"
#include "sur_serveur.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <algorithm>
#include <chrono>

namespace {

TEST_F(SurServeur, AServerStoppedDuringAWalkAnswersTheNetworkStatusAndTheWalkGoesOnOnceItIsBack) {
    ServeurPgEssai& serveur = ServeurPgEssai::Partage();
    std::vector<std::string> codes;
    ASSERT_EQ(f.Op(OperationRM::LecturePremier), 0);
    codes.push_back(CodeDe(f.donnees));
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
        codes.push_back(CodeDe(f.donnees));
    }
    ASSERT_TRUE(serveur.Arrete());
    // The records read ahead with the last ones are still answered; past them, the server is away.
    int16_t s = f.Op(OperationRM::LectureSuivante);
    EXPECT_EQ(s, 0) << "answered from the records read ahead";
    while (s == 0) {
        codes.push_back(CodeDe(f.donnees));
        s = f.Op(OperationRM::LectureSuivante);
    }
    EXPECT_EQ(s, StatutRM::ServeurInjoignable);
    EXPECT_EQ(f.Op(OperationRM::LectureSuivante), StatutRM::ServeurInjoignable) << "still away";
    EXPECT_EQ(f.Insere(Enreg("9999")), StatutRM::ServeurInjoignable);
    ASSERT_TRUE(serveur.Redemarre());
    // Reconnected by the next call, from the block's last record.
    while ((s = f.Op(OperationRM::LectureSuivante)) == 0)
        codes.push_back(CodeDe(f.donnees));
    EXPECT_EQ(s, StatutRM::FinDeFichier);
    std::vector<std::string> attendus;
    for (int i = 0; i < 100; ++i)
        attendus.push_back(CodeCent(i));
    EXPECT_EQ(codes, attendus);
    EXPECT_EQ(LignesAvec("cannot be reached"), 1) << Journal();
    EXPECT_EQ(LignesAvec("is reachable again"), 1) << Journal();
    EXPECT_EQ(f.Insere(Enreg("9999")), 0);
}

TEST_F(SurServeur, AConnectionLeftIdleAcrossARestartIsMadeAgainByTheNextCall) {
    ASSERT_EQ(f.LitCode(CodeCent(7)), 0);
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    ASSERT_TRUE(ServeurPgEssai::Partage().Redemarre());
    // The update goes through on the new connection: the record's version came with the block.
    EXPECT_EQ(f.MetAJour(Enreg(CodeCent(7), "g", "n", "JIN", "after")), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    EXPECT_EQ(CodeDe(f.donnees), CodeCent(8));
    EXPECT_EQ(LignesAvec("cannot be reached"), 0) << Journal();
}

// A walk with a yield after every record, as a listing that keeps the window alive does: the codes met
// and the round trips it cost.
std::pair<std::vector<std::string>, uint64_t> MarcheEnCedant(Poignee& p) {
    const uint64_t avant = AllersRetoursServeurRM();
    std::vector<std::string> codes;
    for (int16_t s = p.Op(OperationRM::LecturePremier); s == 0; s = p.Op(OperationRM::LectureSuivante)) {
        codes.push_back(CodeDe(p.donnees));
        TermineLecturesRM();
    }
    return {codes, AllersRetoursServeurRM() - avant};
}

TEST_F(SurServeur, RowsReadAheadGoOnAnsweringAcrossYieldsUntilAChangeNoticeComes) {
    const auto [codes, allersRetours] = MarcheEnCedant(f);
    ASSERT_EQ(codes.size(), 100u);
    // The first record, then batches of 16, 64 and 256 rows: four round trips, where a new read at each
    // yield took a hundred.
    EXPECT_LE(allersRetours, 4u);
    // Announced records too: read once, answered across yields.
    ASSERT_EQ(client.AnnonceEgales(f.bloc, 0, {CodeCent(3), CodeCent(40), CodeCent(77)}), 0);
    const uint64_t avant = AllersRetoursServeurRM();
    for (const int i : {3, 40, 77}) {
        ASSERT_EQ(f.LitCode(CodeCent(i)), 0);
        TermineLecturesRM();
    }
    EXPECT_EQ(AllersRetoursServeurRM() - avant, 1u);
    // Another program's commit ends them, once its notice has come.
    AutreProgramme autre(*dossier, "FRADA99.bt6");
    ASSERT_EQ(
        autre.Remplace(Enreg(CodeCent(40), "g", "n", "JIN"), Enreg(CodeCent(40), "g", "n", "JIN", "v2")), 1);
    EXPECT_GT(FinsDesLecturesJusqua([&] {
                  return f.LitCode(CodeCent(40)) == 0 &&
                         f.donnees == Enreg(CodeCent(40), "g", "n", "JIN", "v2");
              }),
              0);
    // A file of this program's other client ends them at once: its write is known here before any notice.
    ClientRM autreClient;
    Poignee g(autreClient);
    ASSERT_EQ(g.Ouvre(chemin), 0);
    ASSERT_EQ(f.LitCode(CodeCent(41)), 0);
    ASSERT_EQ(g.LitCode(CodeCent(41)), 0);
    ASSERT_EQ(g.MetAJour(Enreg(CodeCent(41), "g", "n", "MUS", "v2")), 0);
    ASSERT_EQ(f.LitCode(CodeCent(41)), 0);
    EXPECT_EQ(f.donnees, Enreg(CodeCent(41), "g", "n", "MUS", "v2"));
}

TEST_F(SurServeur, AChangeMadeWhileTheConnectionWasDownIsSeenWhenItComesBack) {
    ASSERT_EQ(f.Op(OperationRM::LecturePremier), 0);
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    ASSERT_TRUE(ServeurPgEssai::Partage().Redemarre());
    // No notice can reach a connection that is gone: what was read before is read again.
    {
        AutreProgramme autre(*dossier, "FRADA99.bt6");
        ASSERT_EQ(
            autre.Remplace(Enreg(CodeCent(2), "g", "n", "JIN"), Enreg(CodeCent(2), "g", "n", "JIN", "v2")),
            1);
    }
    TermineLecturesRM();
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    EXPECT_EQ(f.donnees, Enreg(CodeCent(2), "g", "n", "JIN", "v2"));
}

TEST_F(SurServeur, NoticesAreReadWhileTheProgramStandsIdleSoThatTheServersQueueEmpties) {
    ASSERT_EQ(f.LitCode(CodeCent(1)), 0);
    // Far more notices than the socket holds: the server can only drop them from its queue once every
    // listener has taken them, so a listener that never read would hold the queue for every station.
    ConnexionPgEssai autre(ServeurPgEssai::Partage().ConnexionSocket());
    ASSERT_TRUE(autre.Connectee());
    ASSERT_EQ(autre.Execute("SELECT count(pg_notify('" + dossier->Schema().toStdString() +
                            "', 'frada99.bt6 ' || n)) FROM generate_series(1, 100000) n"),
              "");
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::string usage;
    while ((usage = autre.Valeur("SELECT pg_notification_queue_usage() > 0")) != "f") {
        ASSERT_LT(std::chrono::steady_clock::now(), limite) << "the queue stayed full: " << usage;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_EQ(f.LitCode(CodeCent(2)), 0);
}

TEST_F(SurServeur, AFileMadeWithoutChangeNoticesIsReadAgainAfterEveryYieldUntilTheToolAddsThem) {
    ASSERT_EQ(f.Ferme(), 0);
    ASSERT_TRUE(AutreProgramme(*dossier, "FRADA99.bt6").Execute("", "DROP TRIGGER rm_changed ON {t}"));
    // Each walk by a client of its own, which opens the file as it stands.
    const auto marche = [this] {
        ClientRM autreClient;
        Poignee g(autreClient);
        EXPECT_EQ(g.Ouvre(chemin), 0);
        return MarcheEnCedant(g);
    };
    const auto [codes, allersRetours] = marche();
    ASSERT_EQ(codes.size(), 100u);
    EXPECT_GE(allersRetours, 100u);
    EXPECT_EQ(LignesAvec("send no change notices"), 1) << Journal();
    // Making the file again leaves its records alone and adds what it lacks.
    EXPECT_EQ(CreeFichierRM(chemin, DescriptionEssai()), StatutRM::FichierExisteDeja);
    const auto [codesApres, allersRetoursApres] = marche();
    EXPECT_EQ(codesApres, codes);
    EXPECT_LE(allersRetoursApres, 4u);
}

// Ends the sessions of the server that hold a transaction open, as an administrator or a crash of the
// link would; how many.
int CoupeTransactions() {
    ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
    const std::string n =
        admin.Valeur("WITH t AS MATERIALIZED (SELECT pid FROM pg_stat_activity WHERE state = 'idle in "
                     "transaction' AND pid <> "
                     "pg_backend_pid()) SELECT count(*) FROM t WHERE pg_terminate_backend(t.pid, 30000)");
    return n.empty() ? -1 : std::stoi(n);
}

// The server rolled back the transaction that the lost connection cut before its COMMIT: it is sent
// again once on a new connection, and the station's writes after the loss go on in it.
TEST_F(SurServeur, ATransactionCutByALostConnectionIsSentAgainOnceOnANewConnection) {
    QTemporaryDir disque; // a file of the same transaction on this machine's disk
    const QString cheminDisque = disque.filePath("FRADA98.bt6");
    ASSERT_EQ(CreeFichierRM(cheminDisque, DescriptionEssai()), 0);
    Poignee d(client);
    ASSERT_EQ(d.Ouvre(cheminDisque), 0);
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("5000")), 0);
    ASSERT_EQ(d.Insere(Enreg("5000")), 0);
    ASSERT_EQ(f.LitCode(CodeCent(3)), 0);
    ASSERT_EQ(f.MetAJour(Enreg(CodeCent(3), "g", "n", "MUS", "v2")), 0);
    ASSERT_EQ(CoupeTransactions(), 1);
    EXPECT_EQ(f.Insere(Enreg("5001")), 0) << Journal();
    EXPECT_EQ(f.LitCode("5000"), 0) << "the transaction's own write, sent again";
    EXPECT_EQ(d.Insere(Enreg("5003")), 0);
    EXPECT_EQ(f.Op(OperationRM::FinTransaction), 0) << Journal();
    EXPECT_EQ(LignesAvec("inside a transaction"), 1) << Journal();
    EXPECT_EQ(LignesAvec("info: Record manager: the transaction that the lost connection cut was sent again"),
              1)
        << Journal();
    // Another program sees each record once.
    ClientRM autre;
    Poignee g(autre);
    ASSERT_EQ(g.Ouvre(chemin), 0);
    EXPECT_EQ(Parcours(g, 0).size(), 102u);
    ASSERT_EQ(g.LitCode(CodeCent(3)), 0);
    EXPECT_EQ(g.donnees, Enreg(CodeCent(3), "g", "n", "MUS", "v2"));
    EXPECT_EQ(Parcours(d, 0), (std::vector<std::string>{"5000", "5003"}));
    EXPECT_EQ(Integrite(), "ok");
}

// Sent again, the transaction must do what it did: a record it had changed, changed by another program
// since the loss, stops it, and nothing of it is kept in any file.
TEST_F(SurServeur, ACutTransactionThatCannotDoAgainWhatItDidKeepsNothingInAnyFile) {
    QTemporaryDir disque;
    const QString cheminDisque = disque.filePath("FRADA98.bt6");
    ASSERT_EQ(CreeFichierRM(cheminDisque, DescriptionEssai()), 0);
    Poignee d(client);
    ASSERT_EQ(d.Ouvre(cheminDisque), 0);
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.LitCode(CodeCent(3)), 0);
    ASSERT_EQ(f.MetAJour(Enreg(CodeCent(3), "g", "n", "MUS", "station")), 0);
    ASSERT_EQ(d.Insere(Enreg("5000")), 0);
    ASSERT_EQ(CoupeTransactions(), 1);
    AutreProgramme autre(*dossier, "FRADA99.bt6");
    ASSERT_EQ(
        autre.Remplace(Enreg(CodeCent(3), "g", "n", "MUS"), Enreg(CodeCent(3), "g", "n", "MUS", "autre")), 1);
    EXPECT_EQ(f.Insere(Enreg("5001")), StatutRM::ConnexionPerdue);
    EXPECT_EQ(f.LitCode(CodeCent(5)), 0) << "reads go on, on a new connection";
    EXPECT_EQ(f.Insere(Enreg("5002")), StatutRM::ConnexionPerdue) << "nothing of the transaction outside it";
    EXPECT_EQ(f.Op(OperationRM::FinTransaction), StatutRM::ConnexionPerdue);
    for (const char* code : {"5001", "5002"})
        EXPECT_EQ(f.LitCode(code), StatutRM::CleIntrouvable) << code;
    ASSERT_EQ(f.LitCode(CodeCent(3)), 0);
    EXPECT_EQ(f.donnees, Enreg(CodeCent(3), "g", "n", "MUS", "autre"));
    EXPECT_EQ(Parcours(d, 0), std::vector<std::string>{}) << "the disk's part is rolled back too";
    EXPECT_EQ(LignesAvec("could not be sent again"), 1) << Journal();
    // The next transaction is whole.
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("5004")), 0);
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    ClientRM autreClient;
    Poignee g(autreClient);
    ASSERT_EQ(g.Ouvre(chemin), 0);
    EXPECT_EQ(g.LitCode("5004"), 0);
}

TEST_F(SurServeur, AnAbortOfACutTransactionSucceeds) {
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("5000")), 0);
    ASSERT_EQ(CoupeTransactions(), 1);
    EXPECT_EQ(f.Op(OperationRM::AbandonTransaction), 0);
    EXPECT_EQ(f.LitCode("5000"), StatutRM::CleIntrouvable);
    EXPECT_EQ(f.Insere(Enreg("5001")), 0);
}

TEST_F(SurServeur, TwoStationsInsertAtOnceEachWaitingOnlyForTheSameKey) {
    ClientRM autre;
    Poignee g(autre);
    ASSERT_EQ(g.Ouvre(chemin), 0);
    FixeDelaiOccupationRM(20);
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("7000", "g", "n", "NEW")), 0);
    // Another code of the same kind goes in at once, beside the open transaction.
    EXPECT_EQ(g.Insere(Enreg("7001", "g", "n", "NEW")), 0);
    // The same code waits for the transaction that holds it: busy, then a duplicate once it is kept.
    EXPECT_EQ(g.Insere(Enreg("7000", "h")), StatutRM::EnregistrementOccupe);
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    EXPECT_EQ(g.Insere(Enreg("7000", "h")), StatutRM::CleEnDouble);
    ASSERT_EQ(g.Op(OperationRM::LectureEgale, 2, "NEW  "), 0);
    EXPECT_EQ(CodeDe(g.donnees), "7000") << "the first inserted first among its duplicates";
    ASSERT_EQ(g.Op(OperationRM::LectureSuivante, 2), 0);
    EXPECT_EQ(CodeDe(g.donnees), "7001");
    EXPECT_EQ(g.Op(OperationRM::LectureSuivante, 2), StatutRM::FinDeFichier);
}

TEST_F(SurServeur, ARecordLockedByAnotherProgramIsRecordInUseUntilItLetsGo) {
    FixeDelaiOccupationRM(20);
    ConnexionPgEssai autre(ServeurPgEssai::Partage().ConnexionSocket());
    ASSERT_EQ(
        autre.Execute("BEGIN; SELECT 1 FROM " + dossier->Table("FRADA99.bt6") + " WHERE id = 4 FOR UPDATE"),
        "");
    ASSERT_EQ(f.LitCode(CodeCent(3)), 0); // id 4
    EXPECT_EQ(f.MetAJour(Enreg(CodeCent(3), "x")), StatutRM::EnregistrementOccupe);
    EXPECT_EQ(f.Op(OperationRM::Suppression), StatutRM::EnregistrementOccupe);
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    EXPECT_EQ(f.MetAJour(Enreg(CodeCent(3), "x")), StatutRM::EnregistrementOccupe);
    // The refused update left the transaction as it was: the rest of it goes through.
    EXPECT_EQ(f.Insere(Enreg("8000")), 0);
    ASSERT_EQ(autre.Execute("ROLLBACK"), "");
    ASSERT_EQ(f.LitCode(CodeCent(3)), 0);
    EXPECT_EQ(f.MetAJour(Enreg(CodeCent(3), "x")), 0);
    ASSERT_EQ(f.Op(OperationRM::FinTransaction), 0);
    EXPECT_EQ(f.LitCode("8000"), 0);
    ASSERT_EQ(f.LitCode(CodeCent(3)), 0);
    EXPECT_EQ(f.donnees, Enreg(CodeCent(3), "x"));
}

// Another station: this test program started again as a child, with its own client on the same
// folder of the same server.
TEST_F(SurServeur, AnotherStationsProcessReadsTheRecordsAndWritesBeside) {
    QProcess enfant;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert("ZQ3_ESSAI_DOSSIER", dossier->path());
    variables.insert("ZQ3_ESSAI_SCHEMA", dossier->Schema());
    enfant.setProcessEnvironment(variables);
    enfant.setProcessChannelMode(QProcess::MergedChannels);
    enfant.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=AutreStation.ReadsAndWrites"});
    ASSERT_TRUE(enfant.waitForFinished(60000));
    const QByteArray sortie = enfant.readAll();
    EXPECT_EQ(enfant.exitCode(), 0) << sortie.toStdString();
    EXPECT_TRUE(sortie.contains("[  PASSED  ] 1 test")) << sortie.toStdString();
    ASSERT_EQ(f.LitCode("6000"), 0);
    EXPECT_EQ(f.donnees, Enreg("6000", "other"));
}

TEST(AutreStation, ReadsAndWrites) {
    const QString dossier = qEnvironmentVariable("ZQ3_ESSAI_DOSSIER");
    if (dossier.isEmpty())
        GTEST_SKIP() << "the child of SurServeur.AnotherStationsProcessReadsTheRecordsAndWritesBeside";
    ASSERT_TRUE(ServeurPgPret());
    ASSERT_TRUE(DeclareServeurRM(dossier, ServeurPgEssai::Partage().ConnexionTcp(),
                                 qEnvironmentVariable("ZQ3_ESSAI_SCHEMA")));
    ClientRM client;
    Poignee p(client);
    ASSERT_EQ(p.Ouvre(dossier + "/FRADA99.bt6"), 0);
    ASSERT_EQ(p.LitCode(CodeCent(42)), 0);
    EXPECT_EQ(p.donnees, Enreg(CodeCent(42), "g", "n", "JIN"));
    ASSERT_EQ(p.Insere(Enreg("6000", "other")), 0);
}

TEST_F(SurServeur, TwoFoldersOnOneServerKeepTheirOwnFiles) {
    DossierEssai autreBase(MoteurRM::Serveur);
    ASSERT_TRUE(autreBase.Pret());
    const QString autreChemin = autreBase.filePath("FRADA99.bt6");
    EXPECT_EQ(FichierExisteRM(autreChemin), StatutRM::FichierIntrouvable);
    ASSERT_EQ(CreeFichierRM(autreChemin, DescriptionEssai()), 0);
    Poignee g(client);
    ASSERT_EQ(g.Ouvre(autreChemin), 0);
    ASSERT_EQ(g.Insere(Enreg("0001", "autre")), 0);
    EXPECT_EQ(Parcours(g, 0), std::vector<std::string>{"0001"});
    ASSERT_EQ(f.LitCode("0001"), 0);
    EXPECT_EQ(f.donnees, Enreg("0001", "g", "n", "MUS"));
}

TEST_F(SurServeur, ARoleTheServerDeniesIsRefusedAccessWithOneLogLine) {
    ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
    ASSERT_EQ(admin.Execute("DROP ROLE IF EXISTS studio_sans_droit; CREATE ROLE studio_sans_droit LOGIN"),
              "");
    QTemporaryDir autre;
    ASSERT_TRUE(DeclareServeurRM(
        autre.path(),
        ServeurPgEssai::Partage().ConnexionSocket().replace("user=essai", "user=studio_sans_droit"),
        dossier->Schema()));
    const QString ailleurs = autre.filePath("FRADA99.bt6");
    ClientRM c;
    Poignee p(c);
    EXPECT_EQ(p.Ouvre(ailleurs), StatutRM::AccesRefuse);
    EXPECT_EQ(CreeFichierRM(autre.filePath("FRADA98.bt6"), DescriptionEssai()), StatutRM::AccesRefuse);
    EXPECT_EQ(LignesAvec("refused (status 46)"), 1) << Journal();
    RetireServeurRM(autre.path());
}

TEST(ServeurInjoignable, EveryCallOnItsFilesAnswersTheNetworkStatusWithOneLogLine) {
    JournalEspion journal;
    InstalleJournalRM(&journal);
    QTemporaryDir dossier;
    // A loopback port where nothing listens: the connection is refused at once.
    ASSERT_TRUE(
        DeclareServeurRM(dossier.path(), "host=127.0.0.1 port=1 dbname=base user=studio", "zq3_loin"));
    const QString chemin = dossier.filePath("FRADA22.bt6");
    EXPECT_EQ(FichierExisteRM(chemin), StatutRM::ServeurInjoignable);
    EXPECT_EQ(CreeFichierRM(chemin, DescriptionEssai()), StatutRM::ServeurInjoignable);
    DescriptionFichierRM d;
    EXPECT_EQ(LitDescriptionFichierRM(chemin, d), StatutRM::ServeurInjoignable);
    ClientRM client;
    Poignee p(client);
    EXPECT_EQ(p.Ouvre(chemin), StatutRM::ServeurInjoignable);
    EXPECT_EQ(p.Ouvre(chemin), StatutRM::ServeurInjoignable);
    RetireServeurRM(dossier.path());
    InstalleJournalRM(nullptr);
    // One line for the layer's own connection, one for the client's; none for the calls after.
    const QStringList lignes = journal.lignes.filter("cannot be reached");
    ASSERT_EQ(lignes.size(), 2) << journal.lignes.join('\n').toStdString();
    for (const char* partie : {"host=127.0.0.1", "port=1", "dbname=base"})
        EXPECT_TRUE(lignes[0].contains(partie)) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains(QString::number(StatutRM::ServeurInjoignable)));
}

struct CasDeclaration {
    const char* nom;
    const char* connexion;
};

class DeclarationRefusee : public ::testing::TestWithParam<CasDeclaration> {};

// A folder declared held on a server is opened there or not at all: the SQLite files lying in it (left
// by the copy onto the server, or from before) are a copy that no other studio sees.
TEST_P(DeclarationRefusee, SaysWhyWithoutItsSecretAndNoFileOfTheFolderOpensFromTheDisk) {
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath("FRADA22.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    {
        ClientRM client;
        Poignee p(client);
        ASSERT_EQ(p.Ouvre(chemin), 0);
        ASSERT_EQ(p.Insere(Enreg("0001", "vieux")), 0);
    }
    JournalEspion journal;
    InstalleJournalRM(&journal);
    QString motif;
    EXPECT_FALSE(DeclareServeurRM(dossier.path(), GetParam().connexion, "zq3_essai", &motif));
    EXPECT_FALSE(motif.isEmpty());
    EXPECT_FALSE(motif.contains("s3cret")) << motif.toStdString();
    ClientRM client;
    Poignee p(client);
    EXPECT_EQ(FichierExisteRM(chemin), StatutRM::AccesRefuse);
    EXPECT_EQ(p.Ouvre(chemin), StatutRM::AccesRefuse);
    DescriptionFichierRM d;
    EXPECT_EQ(LitDescriptionFichierRM(chemin, d), StatutRM::AccesRefuse);
    EXPECT_EQ(CreeFichierRM(dossier.filePath("FRADA20.bt6"), DescriptionEssai()), StatutRM::AccesRefuse);
    EXPECT_FALSE(QFile::exists(dossier.filePath("FRADA20.bt6")));
    const QStringList lignes = journal.lignes.filter("opened nowhere");
    ASSERT_EQ(lignes.size(), 1) << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(lignes[0].contains(QDir(dossier.path()).absolutePath())) << lignes[0].toStdString();
    EXPECT_TRUE(lignes[0].contains(motif)) << lignes[0].toStdString();
    EXPECT_FALSE(journal.lignes.join('\n').contains("s3cret"));
    // Withdrawn, the folder is on the disk again, its file as it was.
    RetireServeurRM(dossier.path());
    InstalleJournalRM(nullptr);
    ASSERT_EQ(p.Ouvre(chemin), 0);
    EXPECT_EQ(p.LitCode("0001"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, DeclarationRefusee,
    ::testing::Values(CasDeclaration{"APassword", "host=127.0.0.1 user=studio password=s3cret"},
                      CasDeclaration{"APasswordInAUri", "postgresql://studio:s3cret@127.0.0.1/base"},
                      CasDeclaration{"AnUnreadableString", "host='127.0.0.1 s3cret"}),
    [](const auto& info) { return std::string(info.param.nom); });

struct CasSchema {
    const char* dossier;
    const char* schema;
};

class NomsDeSchema : public ::testing::TestWithParam<CasSchema> {};

TEST_P(NomsDeSchema, ComeFromTheFolderAsTheSettingsWriteIt) {
    EXPECT_EQ(SchemaServeurRM(GetParam().dossier), GetParam().schema);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NomsDeSchema,
    ::testing::Values(CasSchema{"C:\\Velmora\\Data\\", "zq3_c_velmora_data_03bf106e"},
                      CasSchema{"c:\\velmora\\data", "zq3_c_velmora_data_03bf106e"},
                      CasSchema{"C:/Velmora/Data/", "zq3_c_velmora_data_03bf106e"},
                      CasSchema{"\\\\Serveur\\Base 2\\Données\\", "zq3_serveur_base_2_donn_es_f99e7dc3"},
                      CasSchema{"  C:\\BTRieve\\Data\\  ", "zq3_c_btrieve_data_69e36455"},
                      // Folders that differ only by punctuation are two bases.
                      CasSchema{"C:\\Velmora\\Base-1\\", "zq3_c_velmora_base_1_d4462391"},
                      CasSchema{"C:\\Velmora\\Base 1\\", "zq3_c_velmora_base_1_502b1048"}));

TEST(NomsDeSchemaLongs, ALongFolderIsCutToTheServersLengthAndKeptApartByItsDigest) {
    const QString long1 = "C:\\" + QString(80, 'a') + "\\Un\\",
                  long2 = "C:\\" + QString(80, 'a') + "\\Deux\\";
    const QString a = SchemaServeurRM(long1), b = SchemaServeurRM(long2);
    EXPECT_EQ(a.size(), 63);
    EXPECT_EQ(b.size(), 63);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.startsWith("zq3_c_aaaa"));
    EXPECT_EQ(SchemaServeurRM(long1.toLower()), a) << "the same folder whatever its case";
}

// Bytes that SQL built from text would break on: quotes, NULs, backslashes, comment and wildcard signs.
class OctetsDifficiles : public SurMoteur<TestFichierRM> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, OctetsDifficiles, DeuxMoteurs(), NomDuMoteur());

TEST_P(OctetsDifficiles, AreStoredAndReadBackExactly) {
    using namespace std::string_literals;
    const std::vector<std::string> codes{"'"s,   "''--"s,  "\\"s,       "\\x41"s, "\0\0"s, "a\0b"s,
                                         "%_*"s, "\";--"s, "\xFF\xFE"s, "$1"s,    "?1"s};
    const std::string donnee = "'\0\\\xFF;DROP TABLE rec"s;
    for (const std::string& code : codes)
        ASSERT_EQ(f.Insere(Enreg(code, "'\0g"s, "\\n", "x'y", donnee)), 0) << code;
    for (const std::string& code : codes) {
        std::string cle = code;
        cle.resize(6, ' ');
        ASSERT_EQ(f.Op(OperationRM::LectureEgale, 0, cle), 0) << code;
        EXPECT_EQ(f.donnees, Enreg(code, "'\0g"s, "\\n", "x'y", donnee));
        EXPECT_EQ(f.cleRendue, cle);
    }
    EXPECT_EQ(Parcours(f, 0).size(), codes.size());
    ASSERT_EQ(f.Op(OperationRM::LectureEgale, 1, "'\0G \\n  "s), 0)
        << "the folded segment keeps its quote and NUL";
    EXPECT_EQ(f.cleRendue, "'\0g \\n  "s);
    EXPECT_EQ(Integrite(), "ok");
}

TEST(OrdreDesMoteurs, BothBackEndsSortTheSameKeysByteByByteAlike) {
    using namespace std::string_literals;
    // Codes and groups over the bytes where orders differ: controls, blanks, case, accents, the top byte.
    const std::vector<std::string> octets{"\0"s,
                                          "\x01"s,
                                          " "s,
                                          "!"s,
                                          "A"s,
                                          "Z"s,
                                          "["s,
                                          "_"s,
                                          "a"s,
                                          "z"s,
                                          "{"s,
                                          "\x7F"s,
                                          "\x80"s,
                                          "\xC9"s,
                                          "\xE9"s,
                                          "\xFF"s,
                                          "aB"s,
                                          "Ab"s,
                                          "\xE9"
                                          "a"s};
    auto remplit = [&](Poignee& p) {
        for (size_t i = 0; i < octets.size(); ++i) {
            const std::string& o = octets[i];
            ASSERT_EQ(p.Insere(Enreg(o + std::to_string(i), o + "x", octets[octets.size() - 1 - i], o)), 0);
        }
    };
    DossierEssai disque(MoteurRM::Sqlite), serveur(MoteurRM::Serveur);
    ASSERT_TRUE(disque.Pret() && serveur.Pret()) << ServeurPgEssai::Instance().Erreur().toStdString();
    ClientRM client;
    Poignee a(client), b(client);
    for (auto [d, p] : {std::pair{&disque, &a}, std::pair{&serveur, &b}}) {
        ASSERT_EQ(CreeFichierRM(d->filePath("FRADA99.bt6"), DescriptionEssai()), 0);
        ASSERT_EQ(p->Ouvre(d->filePath("FRADA99.bt6")), 0);
        remplit(*p);
    }
    for (int cle = 0; cle < 3; ++cle)
        for (bool avant : {true, false}) {
            const std::vector<std::string> surDisque = Parcours(a, cle, avant);
            EXPECT_EQ(surDisque.size(), octets.size());
            EXPECT_EQ(Parcours(b, cle, avant), surDisque) << "key " << cle;
        }
}

} // namespace

// A file loaded whole and then analysed: the server knows how many rows its table holds, and plans its
// searches on that.
TEST_F(SurServeur, AFileAnalysedAfterItsLoadIsPlannedOnWhatItHolds) {
    ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
    ASSERT_TRUE(admin.Connectee());
    const std::string table = dossier->Table("FRADA99.bt6");
    ASSERT_EQ(AnalyseFichierRM(chemin), 0);
    EXPECT_EQ(admin.Valeur("SELECT reltuples::bigint FROM pg_class WHERE oid = '" + table + "'::regclass"),
              "100");
    EXPECT_EQ(Journal(), "");
    // What the file answers is the same as before.
    EXPECT_EQ(Parcours(f, 0).size(), 100u);
    EXPECT_EQ(AnalyseFichierRM(dossier->filePath("FRADA98.bt6")), StatutRM::FichierIntrouvable);
}

TEST(AnalyseSurDisque, AFileOnDiskHasNothingToAnalyse) {
    DossierEssai dossier(MoteurRM::Sqlite);
    ASSERT_TRUE(dossier.Pret());
    const QString chemin = dossier.filePath("FRADA99.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    EXPECT_EQ(AnalyseFichierRM(chemin), 0);
    // Nothing was added to the file: it opens as the layer made it.
    DescriptionFichierRM d;
    EXPECT_EQ(LitDescriptionFichierRM(chemin, d), 0);
}
