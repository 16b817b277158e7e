// A catalogue server's faults as a station meets them: a restart for maintenance between two listings,
// a connection the server ends in the middle of a read or of a write.

#include "support/serveur_pg.h"
#include "sur_serveur.h"

#include <QCoreApplication>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Another program holds a lock that stops every read and write of the file until it lets go; on a
// thread of its own, as soon as a session of this program waits for that lock, `coupe` ends that
// session's connection (as a server's restart or a pooler's timeout ends it), then the lock is let go.
class CoupureSousVerrou {
public:
    CoupureSousVerrou(const std::string& table, std::function<void(const std::string& pid)> coupe)
        : tenant_(ServeurPgEssai::Partage().ConnexionSocket()) {
        verrouille_ = tenant_.Execute("BEGIN; LOCK TABLE " + table + " IN ACCESS EXCLUSIVE MODE").empty();
        fil_ = std::thread([this, coupe] {
            ConnexionPgEssai admin(ServeurPgEssai::Partage().ConnexionSocket());
            // The minute only bounds a wait that never comes; the loop ends as soon as it does.
            const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(1);
            while (std::chrono::steady_clock::now() < limite) {
                const std::string pid =
                    admin.Valeur("SELECT pid FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND pid <> "
                                 "pg_backend_pid()");
                if (!pid.empty()) {
                    coupe(pid);
                    coupee_ = true;
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            tenant_.Execute("ROLLBACK");
        });
    }
    ~CoupureSousVerrou() { Attend(); }
    bool Verrouille() const { return verrouille_; }
    // True when a waiting session was cut.
    bool Attend() {
        if (fil_.joinable()) fil_.join();
        return coupee_;
    }

private:
    ConnexionPgEssai tenant_;
    bool verrouille_ = false;
    std::atomic<bool> coupee_{false};
    std::thread fil_;
};

// Ends a session as the server ends every one at a restart for maintenance.
void TermineSession(const std::string& pid) {
    ConnexionPgEssai(ServeurPgEssai::Partage().ConnexionSocket())
        .Execute("SELECT pg_terminate_backend(" + pid + ", 30000)");
}

TEST_F(SurServeur, AReadWhoseConnectionTheServerEndsIsAskedAgainOnceOnANewConnection) {
    // The read waits for the lock rather than answer "busy": the connection is ended under it.
    FixeDelaiOccupationRM(120000);
    CoupureSousVerrou coupure(dossier->Table("FRADA99.bt6"), TermineSession);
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

// A write whose connection is cut is reported and never sent again: had it been, it would go through
// once the lock is let go.
struct CasEcritureCoupee {
    const char* nom;
    // The server stopped at once (and started again after): a stop that lets sessions end what they do
    // could let the update go through once the lock's holder is ended; or only the session ended.
    bool arret;
};

class EcritureCoupee : public SurServeur, public ::testing::WithParamInterface<CasEcritureCoupee> {};

TEST_P(EcritureCoupee, IsReportedAndNeverRepeated) {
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
                TermineSession(pid);
        });
        ASSERT_TRUE(coupure.Verrouille());
        statut = f.MetAJour(Enreg(CodeCent(57), "g", "n", "MUS", "jamais"));
        ASSERT_TRUE(coupure.Attend()) << "the update never waited for the lock";
    }
    if (arret) {
        ASSERT_TRUE(serveur.Redemarre());
    }
    EXPECT_EQ(statut, StatutRM::ConnexionPerdue) << Journal();
    FixeDelaiOccupationRM(100);
    ASSERT_EQ(f.LitCode(CodeCent(57)), 0) << Journal();
    EXPECT_EQ(f.donnees, Enreg(CodeCent(57), "g", "n", "MUS")) << "the update was not made";
    EXPECT_EQ(LignesAvec("was lost"), 1) << Journal();
}

INSTANTIATE_TEST_SUITE_P(Cas, EcritureCoupee,
                         ::testing::Values(CasEcritureCoupee{"ByTheServersStop", true},
                                           CasEcritureCoupee{"ByTheEndOfItsSession", false}),
                         [](const auto& info) { return std::string(info.param.nom); });

TEST_F(SurServeur, ATransactionOpenWhenTheServerStopsKeepsNothingAndItsEndIsReported) {
    ASSERT_EQ(f.Op(OperationRM::DebutTransaction), 0);
    ASSERT_EQ(f.Insere(Enreg("5000")), 0);
    ASSERT_TRUE(ServeurPgEssai::Partage().Arrete());
    ASSERT_TRUE(ServeurPgEssai::Partage().Redemarre());
    EXPECT_EQ(f.Insere(Enreg("5001")), StatutRM::ConnexionPerdue);
    EXPECT_EQ(f.Op(OperationRM::FinTransaction), StatutRM::ConnexionPerdue);
    EXPECT_EQ(f.LitCode("5000"), StatutRM::CleIntrouvable);
    EXPECT_EQ(f.LitCode("5001"), StatutRM::CleIntrouvable);
    EXPECT_EQ(LignesAvec("inside a transaction"), 1) << Journal();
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
}

} // namespace
