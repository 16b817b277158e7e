// A catalogue server's faults as a station meets them: a restart for maintenance between two listings,
// a connection the server ends in the middle of a read or of a write.

#include "support/coupure_verrou.h"
#include "support/serveur_pg.h"
#include "sur_serveur.h"

#include <QCoreApplication>
#include <QDir>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace {

TEST_F(SurServeur, AReadWhoseConnectionTheServerEndsIsAskedAgainOnceOnANewConnection) {
    // The read waits for the lock rather than answer "busy": the connection is ended under it.
    FixeDelaiOccupationRM(120000);
    CoupureSousVerrou coupure(dossier->Table("FRADA99.bt6"), TermineSessionPg);
    ASSERT_TRUE(coupure.Verrouille());
    const int16_t statut = f.LitCode(CodeCent(57));
    ASSERT_TRUE(coupure.Attend()) << "the read never waited for the lock";
    EXPECT_EQ(statut, 0) << Journal();
    EXPECT_EQ(f.donnees, Enreg(CodeCent(57), "g", "n", "MUS"));
    EXPECT_EQ(LignesAvec("was lost"), 1) << Journal();
    EXPECT_EQ(LignesAvec("is reachable again"), 1) << Journal();
    EXPECT_EQ(LignesAvec("cannot be reached"), 0) << Journal();
    // The walk from there goes on.
    ASSERT_EQ(f.Op(OperationRM::LectureSuivante), 0);
    EXPECT_EQ(CodeDe(f.donnees), CodeCent(58));
}

// A write whose connection is cut before its COMMIT: the server rolled it back, and it is sent again once
// on a new connection, so that it goes through once the lock is let go; with the server away meanwhile,
// it is reported and not made.
struct CasEcritureCoupee {
    const char* nom;
    // The server stopped at once (and started again after): a stop that lets sessions end what they do
    // could let the update go through once the lock's holder is ended; or only the session ended.
    bool arret;
};

class EcritureCoupee : public SurServeur, public ::testing::WithParamInterface<CasEcritureCoupee> {};

TEST_P(EcritureCoupee, IsSentAgainOnceOnANewConnectionWhenTheServerIsThere) {
    ASSERT_EQ(f.LitCode(CodeCent(57)), 0);
    FixeDelaiOccupationRM(120000);
    ServeurPgEssai& serveur = ServeurPgEssai::Partage();
    const bool arret = GetParam().arret;
    int16_t statut = 0;
    {
        CoupureSousVerrou coupure(dossier->Table("FRADA99.bt6"), [&serveur, arret](const std::string& pid) {
            if (arret)
                serveur.ArreteNet();
            else
                TermineSessionPg(pid);
        });
        ASSERT_TRUE(coupure.Verrouille());
        statut = f.MetAJour(Enreg(CodeCent(57), "g", "n", "MUS", "une fois"));
        ASSERT_TRUE(coupure.Attend()) << "the update never waited for the lock";
    }
    if (arret) {
        ASSERT_TRUE(serveur.Redemarre());
    }
    EXPECT_EQ(statut, arret ? StatutRM::ConnexionPerdue : StatutRM::Succes) << Journal();
    FixeDelaiOccupationRM(100);
    ASSERT_EQ(f.LitCode(CodeCent(57)), 0) << Journal();
    EXPECT_EQ(f.donnees, Enreg(CodeCent(57), "g", "n", "MUS", arret ? "" : "une fois"));
    EXPECT_EQ(LignesAvec("was lost"), 1) << Journal();
    EXPECT_EQ(LignesAvec("info: Record manager: a write cut before its commit is sent again"), arret ? 0 : 1)
        << Journal();
    // Made once: the record's version went up by one.
    ConnexionPgEssai admin(serveur.ConnexionSocket());
    EXPECT_EQ(admin.Valeur("SELECT ver FROM " + dossier->Table("FRADA99.bt6") +
                           " WHERE rtrim(convert_from(substring(img from 1 for 6), 'WIN1252')) = '" +
                           CodeCent(57) + "'"),
              arret ? "1" : "2");
}

INSTANTIATE_TEST_SUITE_P(Cas, EcritureCoupee,
                         ::testing::Values(CasEcritureCoupee{"ByTheServersStop", true},
                                           CasEcritureCoupee{"ByTheEndOfItsSession", false}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(SurServeur, ATransactionOpenWhenTheServerStopsIsSentAgainOnceItIsBack) {
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("5000")), 0);
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    ASSERT_TRUE(ServeurPgEssai::Partage().Redemarre());
    EXPECT_EQ(f.Insere(Enreg("5001")), 0) << Journal();
    EXPECT_EQ(f.Op(OperationRM::FinTransaction), 0) << Journal();
    EXPECT_EQ(f.LitCode("5000"), 0);
    EXPECT_EQ(f.LitCode("5001"), 0);
    EXPECT_EQ(Parcours(f, 0).size(), 102u) << "each once";
    EXPECT_EQ(LignesAvec("inside a transaction"), 1) << Journal();
}

// A relay between the station and the tests' server on a Unix socket of its own, which passes the
// server's last words on but holds back its closing, as a pooler or a link in between can: the
// station's side stays open until it sends again, and then closes.
class RelaisRetenant {
public:
    RelaisRetenant() {
        const QString port = QString::number(ServeurPgEssai::Partage().Port());
        serveur_ = (ServeurPgEssai::Partage().DossierSocket() + "/.s.PGSQL." + port).toStdString();
        ecoute_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un adresse = Adresse((dossier_.path() + "/.s.PGSQL." + port).toStdString());
        pret_ = bind(ecoute_, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) == 0 &&
                listen(ecoute_, 8) == 0 && pipe2(arret_, O_CLOEXEC) == 0;
        connexion_ = QStringLiteral("host=%1 port=%2 dbname=postgres user=essai").arg(dossier_.path(), port);
        if (pret_) fil_ = std::thread([this] { Tourne(); });
    }
    ~RelaisRetenant() {
        if (fil_.joinable()) {
            [[maybe_unused]] const ssize_t n = write(arret_[1], "x", 1);
            fil_.join();
        }
        for (const Paire& p : paires_)
            for (int fd : {p.station, p.serveur})
                if (fd >= 0) close(fd);
        for (int fd : {ecoute_, arret_[0], arret_[1]})
            if (fd >= 0) close(fd);
    }
    bool Pret() const { return pret_; }
    const QString& Connexion() const { return connexion_; }
    // Whether every connection relayed so far has met its server's end, held back from the station.
    bool ToutesRetenues() {
        std::lock_guard<std::mutex> verrou(mutex_);
        return !paires_.empty() &&
               std::all_of(paires_.begin(), paires_.end(), [](const Paire& p) { return p.serveur < 0; });
    }

private:
    struct Paire {
        int station = -1, serveur = -1; // -1 for a side that ended
    };
    static sockaddr_un Adresse(const std::string& chemin) {
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::snprintf(a.sun_path, sizeof a.sun_path, "%s", chemin.c_str());
        return a;
    }
    // Passes what one side sent to the other; false when the side ended.
    static bool Passe(int de, int vers) {
        char tampon[65536];
        const ssize_t lu = read(de, tampon, sizeof tampon);
        if (lu <= 0) return false;
        return vers < 0 || send(vers, tampon, static_cast<size_t>(lu), MSG_NOSIGNAL) == lu;
    }
    void Accepte() {
        Paire p;
        p.station = accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
        p.serveur = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un adresse = Adresse(serveur_);
        if (connect(p.serveur, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0) {
            close(p.serveur);
            p.serveur = -1;
        }
        std::lock_guard<std::mutex> verrou(mutex_);
        paires_.push_back(p);
    }
    void Tourne() {
        for (;;) {
            std::vector<pollfd> attentes{{arret_[0], POLLIN, 0}, {ecoute_, POLLIN, 0}};
            {
                std::lock_guard<std::mutex> verrou(mutex_);
                for (const Paire& p : paires_)
                    attentes.push_back({p.station, POLLIN, 0}), attentes.push_back({p.serveur, POLLIN, 0});
            }
            if (poll(attentes.data(), attentes.size(), -1) < 0) continue;
            if (attentes[0].revents) return;
            if (attentes[1].revents) Accepte();
            std::lock_guard<std::mutex> verrou(mutex_);
            for (size_t i = 0; 2 + 2 * i + 1 < attentes.size(); ++i) {
                Paire& p = paires_[i];
                const pollfd &station = attentes[2 + 2 * i], &serveur = attentes[2 + 2 * i + 1];
                if (serveur.revents && p.serveur >= 0 && !Passe(p.serveur, p.station)) {
                    close(p.serveur); // the station is not told
                    p.serveur = -1;
                }
                // What the station sends after the server's end meets a dead link: its side closes.
                if (station.revents && p.station >= 0 && (p.serveur < 0 || !Passe(p.station, p.serveur))) {
                    close(p.station);
                    p.station = -1;
                    if (p.serveur >= 0) close(p.serveur);
                    p.serveur = -1;
                }
            }
        }
    }

    QTemporaryDir dossier_;
    std::string serveur_;
    QString connexion_;
    int ecoute_ = -1;
    int arret_[2] = {-1, -1};
    bool pret_ = false;
    std::mutex mutex_;
    std::vector<Paire> paires_;
    std::thread fil_;
};

// A write outside a transaction on a connection whose server said it ends the session, before the
// closing itself reached the station: the session's end is heeded, the write goes on a new connection.
TEST(RelaisServeur, AWriteAfterTheServerEndedTheIdleSessionGoesOnANewConnection) {
    ASSERT_TRUE(ServeurPgPret());
    RelaisRetenant relais;
    ASSERT_TRUE(relais.Pret());
    JournalEspion journal;
    InstalleJournalRM(&journal);
    QTemporaryDir dossier;
    const QString schema = SchemaServeurRM(dossier.path());
    ASSERT_TRUE(DeclareServeurRM(dossier.path(), relais.Connexion(), schema));
    const QString chemin = dossier.filePath("FRADA99.bt6");
    ASSERT_EQ(CreeFichierRM(chemin, DescriptionEssai()), 0);
    {
        ClientRM client;
        Poignee p(client);
        ASSERT_EQ(p.Ouvre(chemin), 0);
        ASSERT_EQ(p.Insere(Enreg("0001")), 0);
        ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
        admin.Execute("SELECT pg_terminate_backend(pid, 30000) FROM pg_stat_activity WHERE backend_type = "
                      "'client backend' AND pid <> pg_backend_pid()");
        const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!relais.ToutesRetenues() && std::chrono::steady_clock::now() < limite)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(relais.ToutesRetenues());
        EXPECT_EQ(p.Insere(Enreg("0002")), 0) << journal.lignes.join('\n').toStdString();
        EXPECT_EQ(p.LitCode("0002"), 0);
        EXPECT_EQ(journal.lignes.filter("was lost").size(), 1) << journal.lignes.join('\n').toStdString();
    }
    RetireServeurRM(dossier.path());
    InstalleJournalRM(nullptr);
    ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
        .Execute("DROP SCHEMA IF EXISTS \"" + schema.toStdString() + "\" CASCADE");
}

TEST_F(SurServeur, AServerRestartedBetweenTwoListingsIsABlipNotAFailure) {
    const std::vector<std::string> avant = Parcours(f, 0);
    ASSERT_EQ(avant.size(), 100u);
    TermineLecturesRM();
    ASSERT_TRUE(ServeurPgEssai::Partage().RedemarreRapide());
    TermineLecturesRM();
    EXPECT_EQ(Parcours(f, 0), avant);
    EXPECT_EQ(f.LitCode(CodeCent(42)), 0);
    EXPECT_EQ(LignesAvec("cannot be reached"), 0) << Journal();
    EXPECT_EQ(LignesAvec("is reachable again"), 1) << Journal();
    // The new connection listens for the change notices again: a walk that yields after every record
    // goes on from the rows it read ahead (the first record, then batches of 16, 64 and 256).
    TermineLecturesRM();
    const uint64_t avantMarche = AllersRetoursServeurRM();
    int lus = 0;
    for (int16_t s = f.Op(OperationRM::LecturePremier); s == 0; s = f.Op(OperationRM::LectureSuivante)) {
        ++lus;
        TermineLecturesRM();
    }
    EXPECT_EQ(lus, 100);
    EXPECT_LE(AllersRetoursServeurRM() - avantMarche, 4u);
}

} // namespace
