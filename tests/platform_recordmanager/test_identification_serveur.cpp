// A catalogue server that refuses this station's login (its password, its role, its database) is a
// setting to mend, not a network failure: its files answer "access denied" (46), never the network
// statuses that make an unattended station restart the computer, and the server's own reason is in the
// log, once, and again only when it changes. A server that is away still answers the network status.

#include "fichier_essai.h"
#include "support/serveur_pg.h"

#include <QFile>
#include <chrono>
#include <thread>

namespace {

enum class Refus { MauvaisMotDePasse, RoleInconnu, BaseInconnue, SansMotDePasse };

struct CasRefus {
    const char* nom;
    Refus refus;
    const char* raison; // what the server's reason says, as libpq hands it over
};

constexpr const char* kFauxMot = "faux-mot-7Qz";

class LoginRefuse : public ::testing::TestWithParam<CasRefus> {
protected:
    void SetUp() override {
        ASSERT_TRUE(ServeurPgPret());
        ASSERT_TRUE(dossier.isValid());
        InstalleJournalRM(&journal);
    }
    void TearDown() override {
        RetireServeurRM(dossier.path());
        InstalleJournalRM(nullptr);
    }
    // The tests' server as a station's line names it, with the fault of the case; each test its own
    // string, so that a refusal said by one is not another's.
    QString Chaine() {
        const ServeurPgEssai& serveur = ServeurPgEssai::Partage();
        const QString propre = QString::fromLatin1(GetParam().nom).toLower();
        switch (GetParam().refus) {
        case Refus::MauvaisMotDePasse: {
            // The password file of the program's user, holding a password the server does not take.
            const QString fichier = dossier.filePath("pgpass");
            QFile f(fichier);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("127.0.0.1:%1:*:essai:%2\n").arg(serveur.Port()).arg(kFauxMot).toUtf8());
            f.close();
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            return serveur.ConnexionTcp() + " passfile=" + fichier;
        }
        case Refus::RoleInconnu:
            return serveur.ConnexionSocket().replace("user=essai", "user=role_" + propre);
        case Refus::BaseInconnue:
            return serveur.ConnexionSocket().replace("dbname=postgres", "dbname=base_" + propre);
        case Refus::SansMotDePasse:
            // The password file has no line for this role.
            return serveur.ConnexionTcp().replace("user=essai", "user=role_" + propre);
        }
        return {};
    }
    QStringList LignesRefus() const { return journal.lignes.filter("refused this station's login"); }

    QTemporaryDir dossier;
    JournalEspion journal;
};

TEST_P(LoginRefuse, AnswersAccessDeniedAndLogsTheServersReasonOnce) {
    ASSERT_TRUE(DeclareServeurRM(dossier.path(), Chaine(), "zq3_refus"));
    const QString chemin = dossier.filePath("FRADA22.bt6");
    EXPECT_EQ(FichierExisteRM(chemin), StatutRM::AccesRefuse);
    DescriptionFichierRM d;
    EXPECT_EQ(LitDescriptionFichierRM(chemin, d), StatutRM::AccesRefuse);
    ClientRM client;
    Poignee p(client);
    EXPECT_EQ(p.Ouvre(chemin), StatutRM::AccesRefuse);
    EXPECT_EQ(p.Ouvre(chemin), StatutRM::AccesRefuse);
    // Four failed connections: one line.
    ASSERT_EQ(LignesRefus().size(), 1) << journal.lignes.join('\n').toStdString();
    const QString ligne = LignesRefus()[0];
    EXPECT_TRUE(ligne.contains(GetParam().raison)) << ligne.toStdString();
    EXPECT_TRUE(ligne.contains(QStringLiteral("port=%1").arg(ServeurPgEssai::Partage().Port())))
        << ligne.toStdString();
    EXPECT_TRUE(ligne.contains("status 46")) << ligne.toStdString();
    EXPECT_FALSE(journal.lignes.join('\n').contains(kFauxMot)) << "never a password in the log";
    EXPECT_EQ(journal.lignes.filter("cannot be reached").size(), 0) << "not a network failure";
}

// The password file of a station left overnight with a wrong password: its refusal is said once, however
// often the login is tried; again when its reason changes, and after the login was mended and broken
// again. The mended login is said as the server's return.
class MotDePasseRefuse : public LoginRefuse {};

TEST_P(MotDePasseRefuse, IsSaidAgainOnlyWhenItsReasonChanges) {
    ASSERT_TRUE(DeclareServeurRM(dossier.path(), Chaine(), "zq3_refus"));
    const QString chemin = dossier.filePath("FRADA22.bt6");
    const QString motDePasse = dossier.filePath("pgpass");
    const auto ecrit = [&](const QByteArray& contenu) {
        QFile f(motDePasse);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenu);
    };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(FichierExisteRM(chemin), StatutRM::AccesRefuse);
    EXPECT_EQ(LignesRefus().size(), 1);
    // No line for the role any more: another reason.
    ecrit("127.0.0.1:1:*:personne:x\n");
    EXPECT_EQ(FichierExisteRM(chemin), StatutRM::AccesRefuse);
    EXPECT_EQ(FichierExisteRM(chemin), StatutRM::AccesRefuse);
    ASSERT_EQ(LignesRefus().size(), 2) << journal.lignes.join('\n').toStdString();
    EXPECT_TRUE(LignesRefus()[1].contains("no password supplied")) << LignesRefus()[1].toStdString();
    // Mended: the files are there (none on the server: 12), and the return is news, not a fault.
    QFile bon(qEnvironmentVariable("PGPASSFILE"));
    ASSERT_TRUE(bon.open(QIODevice::ReadOnly));
    ecrit(bon.readAll());
    EXPECT_EQ(FichierExisteRM(chemin), StatutRM::FichierIntrouvable);
    EXPECT_EQ(journal.lignes.filter("info: Record manager: the catalogue server")
                  .filter("is reachable again")
                  .size(),
              1)
        << journal.lignes.join('\n').toStdString();
    // Broken again with the first reason: said again.
    ecrit(QStringLiteral("127.0.0.1:%1:*:essai:%2\n")
              .arg(ServeurPgEssai::Partage().Port())
              .arg(kFauxMot)
              .toUtf8());
    // The tools' connection ended, as an idle timeout ends it: made again at the next call.
    ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
        .Execute("SELECT pg_terminate_backend(pid, 30000) FROM pg_stat_activity WHERE backend_type = "
                 "'client backend' AND pid <> pg_backend_pid()");
    EXPECT_EQ(FichierExisteRM(chemin), StatutRM::AccesRefuse);
    EXPECT_EQ(FichierExisteRM(chemin), StatutRM::AccesRefuse);
    EXPECT_EQ(LignesRefus().size(), 3) << journal.lignes.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cas, LoginRefuse,
    ::testing::Values(CasRefus{"AWrongPasswordInThePasswordFile", Refus::MauvaisMotDePasse,
                               "password authentication failed for user \"essai\""},
                      CasRefus{"ARoleThatDoesNotExist", Refus::RoleInconnu, "does not exist"},
                      CasRefus{"ADatabaseThatDoesNotExist", Refus::BaseInconnue, "does not exist"},
                      CasRefus{"NoPasswordForTheRole", Refus::SansMotDePasse, "no password supplied"}),
    [](const auto& info) { return std::string(info.param.nom); });

INSTANTIATE_TEST_SUITE_P(Cas, MotDePasseRefuse,
                         ::testing::Values(CasRefus{"AWrongPasswordInThePasswordFile",
                                                    Refus::MauvaisMotDePasse,
                                                    "password authentication failed for user \"essai\""}),
                         [](const auto& info) { return std::string(info.param.nom); });

class LoginRefuseServeurArrete : public LoginRefuse {};

TEST_P(LoginRefuseServeurArrete, TheSameLineAnswersTheNetworkStatusWhileTheServerIsStopped) {
    ASSERT_TRUE(DeclareServeurRM(dossier.path(), Chaine(), "zq3_refus"));
    const QString chemin = dossier.filePath("FRADA22.bt6");
    ClientRM client;
    Poignee p(client);
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    const int16_t arrete = p.Ouvre(chemin);
    ASSERT_TRUE(ServeurPgEssai::Partage().Redemarre());
    EXPECT_EQ(arrete, StatutRM::ServeurInjoignable);
    EXPECT_EQ(journal.lignes.filter("cannot be reached").size(), 1)
        << journal.lignes.join('\n').toStdString();
    EXPECT_EQ(LignesRefus().size(), 0);
    // Back, it refuses the login again.
    EXPECT_EQ(p.Ouvre(chemin), StatutRM::AccesRefuse);
}

INSTANTIATE_TEST_SUITE_P(Cas, LoginRefuseServeurArrete,
                         ::testing::Values(CasRefus{"AWrongPasswordWithTheServerStopped",
                                                    Refus::MauvaisMotDePasse, ""}),
                         [](const auto& info) { return std::string(info.param.nom); });

// The probe of a folder's server answers at once, never holding its caller, and the attempt's outcome
// once it has ended: what the late opening of a base asks every few seconds.
int16_t IssueDeSonde(const QString& dossier) {
    int16_t reponse = SondeServeurRM(dossier);
    EXPECT_EQ(reponse, -1) << "an attempt under way";
    // The bound only ends a failing test.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (reponse == -1 && std::chrono::steady_clock::now() < limite) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        reponse = SondeServeurRM(dossier);
    }
    return reponse;
}

TEST_P(MotDePasseRefuse, TheProbeOfAFoldersServerTellsTheLoginTakenRefusedOrTheServerAway) {
    QTemporaryDir disque;
    EXPECT_EQ(SondeServeurRM(disque.path()), 0) << "a folder on this machine's disk: at once";
    ASSERT_TRUE(DeclareServeurRM(dossier.path(), Chaine(), "zq3_refus"));
    EXPECT_EQ(IssueDeSonde(dossier.path()), StatutRM::AccesRefuse);
    EXPECT_EQ(IssueDeSonde(dossier.path()), StatutRM::AccesRefuse);
    EXPECT_EQ(LignesRefus().size(), 1) << "said once";
    EXPECT_TRUE(LignesRefus()[0].contains(GetParam().raison)) << LignesRefus()[0].toStdString();
    // Nothing listens on the port of a server that was stopped: away.
    QTemporaryDir absent;
    ASSERT_TRUE(
        DeclareServeurRM(absent.path(), "host=127.0.0.1 port=1 dbname=postgres user=essai", "zq3_absent"));
    EXPECT_EQ(IssueDeSonde(absent.path()), StatutRM::ServeurInjoignable);
    RetireServeurRM(absent.path());
    // The password file mended: taken.
    QFile bon(qEnvironmentVariable("PGPASSFILE"));
    ASSERT_TRUE(bon.open(QIODevice::ReadOnly));
    QFile f(dossier.filePath("pgpass"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bon.readAll());
    f.close();
    EXPECT_EQ(IssueDeSonde(dossier.path()), StatutRM::Succes);
    // A refused declaration answers at once.
    QTemporaryDir refuse;
    EXPECT_FALSE(DeclareServeurRM(refuse.path(), "host=127.0.0.1 password=secret", "zq3_refuse"));
    EXPECT_EQ(SondeServeurRM(refuse.path()), StatutRM::AccesRefuse);
    RetireServeurRM(refuse.path());
}

} // namespace
