#pragma once
// A throwaway PostgreSQL server for the tests of one test process: initdb into a temporary folder and
// pg_ctl, listening on a Unix socket in that folder and on a free loopback port, run as the `postgres`
// system user when the tests run as root (initdb refuses root); never a server of the machine's own.
// It starts at the first test that asks for it, once a process, and is stopped and removed when the
// tests end; a watchdog process does the same if this one dies first. A child process of a test (this
// test program started again as another station) uses its parent's server.
//
// The cluster is cheap to make and fast to run, and holds nothing worth keeping: no locale, no
// syncs, small shared memory. Its superuser "essai" connects over the socket without a password and
// over TCP with the one the password file holds (PGPASSFILE, set for this process and its children),
// as a station would.

#include <QString>
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <string>
#include <vector>

class ServeurPgEssai {
public:
    // The process's server, started at the first call; `Erreur()` says why when it could not be.
    static ServeurPgEssai& Partage();
    // The same, never started by this call.
    static ServeurPgEssai& Instance();

    bool Demarre() const { return demarre_; }
    const QString& Erreur() const { return erreur_; }
    int Port() const { return port_; }
    // libpq connection strings to its database as its superuser.
    QString ConnexionSocket() const;
    QString ConnexionTcp() const;
    // The folder of its Unix socket (".s.PGSQL." and the port).
    QString DossierSocket() const { return QString::fromStdString(dossier_); }

    // A fast shutdown (every session is ended), and a start again on the same port (by the process
    // that started it).
    bool Arrete();
    bool Redemarre();
    // `pg_ctl restart -m fast`, as an engineer restarts the server for maintenance: every session is
    // ended, and the server is up again when it returns.
    bool RedemarreRapide();
    // An immediate stop (`pg_ctl stop -m immediate`), as a crash or a power cut of the server: no
    // session finishes what it was doing, not even one that another's end let go on. Redemarre()
    // recovers the server's files.
    bool ArreteNet();
    // Stopped and removed: the tests' end.
    void Termine();

private:
    ServeurPgEssai() = default;
    bool Lance();
    bool Initialise();
    bool EcritConfiguration();
    bool Ecoute();
    void LanceVeilleur();
    // Runs one of the server's programs as the server's user, its output into the folder's log; true
    // when it ends with 0.
    bool Programme(const std::vector<std::string>& arguments);

    bool demarre_ = false;
    bool tente_ = false;
    bool proprietaire_ = true; // false in a child, whose parent's server it is
    QString erreur_;
    std::string dossier_; // the temporary folder: data/, the socket, the logs
    int port_ = 0;
    std::string motDePasse_;
    int uid_ = -1, gid_ = -1; // the server's user when this process is root
    int veilleur_ = -1;       // the watchdog's process
    int tube_ = -1;           // our end of its pipe: its closing tells the watchdog to clean up
};

// Fails the calling test when the shared server could not be started: ASSERT_TRUE(ServeurPgPret()).
::testing::AssertionResult ServeurPgPret();

// Registers the server's end with GoogleTest, before the tests run (the test main).
void InscritFinServeurPg();

// A plain libpq connection for a test's own SQL, as another program on the server would send it.
class ConnexionPgEssai {
public:
    explicit ConnexionPgEssai(const QString& connexion);
    ~ConnexionPgEssai();
    ConnexionPgEssai(const ConnexionPgEssai&) = delete;
    ConnexionPgEssai& operator=(const ConnexionPgEssai&) = delete;
    bool Connectee() const;
    // Runs SQL without parameters; the error message, empty on success.
    std::string Execute(const std::string& sql);
    // Runs SQL with byte-string parameters (bytea, binary); the result, to be freed with PQclear.
    PGresult* ExecuteOctets(const std::string& sql, const std::vector<std::string>& octets);
    // The first column of the first row, as text; empty when none.
    std::string Valeur(const std::string& sql);
    PGconn* Brut() const { return conn_; }

private:
    PGconn* conn_ = nullptr;
};
