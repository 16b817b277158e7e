/*
 * Runs a throwaway PostgreSQL server for the tests of one process and opens libpq connections to
 * it. The first request goes through Partage, which either adopts the folder and port a parent
 * process left in the environment or builds a server: temporary folder, watcher process, initdb,
 * settings, port, start. Later requests get the outcome of that one attempt. Two paths clean up:
 * Termine at the end of the run or after a failed start, and the watcher when the process dies
 * first.
 */
#include "support/serveur_pg.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <random>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kBinaires = ZQ3_PG_BINAIRES;
constexpr const char* kUtilisateur = "essai";
// The server of this process, for its children: its folder and port.
constexpr const char* kVariableParent = "ZQ3_SERVEUR_PG_ESSAI";

// Arguments ready for execv, built before a fork: the child only makes system calls.
struct Arguments {
    // The pointers lead into the object's own copies of the strings, closed by the null execv
    // needs. The object must not be copied: a short string holds its characters inside itself, so
    // a copy's pointers would still lead into the first object.
    explicit Arguments(const std::vector<std::string>& textes) : textes_(textes) {
        for (auto& t : textes_)
            pointeurs_.push_back(t.data());
        pointeurs_.push_back(nullptr);
    }
    char* const* Liste() { return pointeurs_.data(); }

private:
    std::vector<std::string> textes_;
    std::vector<char*> pointeurs_;
};

// In a forked child: the server's user when we are root (its groups first, while we may still).
void DevientServeur(int uid, int gid) {
    // A negative uid keeps the current user. Otherwise the group changes before the user, since
    // after setuid the right to change groups is gone; a failure ends the child with 126 rather
    // than go on as root.
    if (uid < 0) return;
    if (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(gid)) != 0 ||
        setuid(static_cast<uid_t>(uid)) != 0)
        _exit(126);
}

// Binds port 0 on the loopback, so that the kernel picks a free port, then reads the choice back.
// The socket is closed on return: the port is a candidate, not a reservation, and 0 means failure.
int PortLibre() {
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof adresse;
    int port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&adresse), &longueur) == 0)
        port = ntohs(adresse.sin_port);
    if (s >= 0) close(s);
    return port;
}

bool Ecrit(const std::string& chemin, const std::string& contenu, bool ajoute, int uid, int gid) {
    QFile f(QString::fromStdString(chemin));
    if (!f.open(ajoute ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // Narrowed to the owner before the content goes in, since some of the files written here hold
    // the password.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const bool ok =
        f.write(contenu.data(), static_cast<qint64>(contenu.size())) == static_cast<qint64>(contenu.size());
    f.close();
    // A file made by root with these permissions could not be read by the server's user, so it is
    // handed over; a negative uid leaves the owner as it is.
    if (uid >= 0 && chown(chemin.c_str(), static_cast<uid_t>(uid), static_cast<gid_t>(gid)) != 0)
        return false;
    return ok;
}

std::string Lit(const std::string& chemin) {
    QFile f(QString::fromStdString(chemin));
    return f.open(QIODevice::ReadOnly) ? f.readAll().right(2000).toStdString() : std::string();
}

} // namespace

// Makes the object without starting a server, so that the end of the run can ask for it without
// launching one.
ServeurPgEssai& ServeurPgEssai::Instance() {
    static ServeurPgEssai serveur;
    return serveur;
}

ServeurPgEssai& ServeurPgEssai::Partage() {
    ServeurPgEssai& serveur = Instance();
    if (serveur.tente_) return serveur;
    // Set before the attempt, so that a failed start is not tried again by each test: later calls
    // find the same error.
    serveur.tente_ = true;
    // A child of a test (another station) uses its parent's server, which outlives it.
    const QByteArray parent = qgetenv(kVariableParent);
    // "/tmp/zq3-pg-Ab12Cd|54321" is cut at index 18 into the folder and port 54321. An unset
    // variable gives -1, and this process then makes its own server.
    const auto separation = parent.lastIndexOf('|');
    if (separation > 0) {
        serveur.dossier_ = parent.left(separation).toStdString();
        serveur.port_ = parent.mid(separation + 1).toInt();
        serveur.demarre_ = serveur.port_ > 0;
        serveur.proprietaire_ = false;
        return serveur;
    }
    serveur.demarre_ = serveur.Lance();
    if (!serveur.demarre_) serveur.Termine();
    return serveur;
}

// For libpq a host that begins with a slash is a socket's folder, and the port completes the
// file's name: /tmp/zq3-pg-Ab12Cd with 54321 gives /tmp/zq3-pg-Ab12Cd/.s.PGSQL.54321. Initialise
// sets trust for local connections, so no password is asked.
QString ServeurPgEssai::ConnexionSocket() const {
    return QStringLiteral("host=%1 port=%2 dbname=postgres user=%3")
        .arg(QString::fromStdString(dossier_))
        .arg(port_)
        .arg(QLatin1String(kUtilisateur));
}

// This way in asks for the password, which libpq finds through the PGPASSFILE that Lance sets.
QString ServeurPgEssai::ConnexionTcp() const {
    return QStringLiteral("host=127.0.0.1 port=%1 dbname=postgres user=%2")
        .arg(port_)
        .arg(QLatin1String(kUtilisateur));
}

bool ServeurPgEssai::Programme(const std::vector<std::string>& arguments) {
    Arguments args(arguments);
    // Opened before the fork, with the tests' own rights, so that the child can still write to it
    // after changing user. The copies dup2 makes survive execv; the close-on-exec originals do
    // not.
    const int journal =
        open((dossier_ + "/commandes.log").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int vide = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0) {
        if (vide >= 0) dup2(vide, 0);
        if (journal >= 0) {
            dup2(journal, 1);
            dup2(journal, 2);
        }
        DevientServeur(uid_, gid_);
        execv(args.Liste()[0], args.Liste());
        _exit(127);
    }
    if (journal >= 0) close(journal);
    if (vide >= 0) close(vide);
    int etat = 0;
    if (pid < 0) return false;
    while (waitpid(pid, &etat, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(etat) && WEXITSTATUS(etat) == 0;
}

bool ServeurPgEssai::Lance() {
    if (kBinaires.empty()) {
        erreur_ = QStringLiteral("initdb was not found when the tests were configured: install postgresql");
        return false;
    }
    // Short: the socket's path must hold within the 107 bytes of a Unix socket's name.
    std::string modele = "/tmp/zq3-pg-XXXXXX";
    if (!mkdtemp(modele.data())) {
        erreur_ = QStringLiteral("cannot make a temporary folder");
        return false;
    }
    dossier_ = modele;
    if (geteuid() == 0) {
        const passwd* pw = getpwnam("postgres");
        if (!pw) {
            erreur_ =
                QStringLiteral("the tests run as root and there is no postgres user to run the server as");
            return false;
        }
        uid_ = static_cast<int>(pw->pw_uid);
        gid_ = static_cast<int>(pw->pw_gid);
        // mkdtemp opens the folder to its creator alone: without this the server's user could not
        // enter it.
        if (chown(dossier_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
            erreur_ = QStringLiteral("cannot give the temporary folder to postgres");
            return false;
        }
    }
    // After uid_ and gid_ are set, since the fork copies them, and before initdb, so that a death
    // during any later step still gets cleaned up.
    LanceVeilleur();
    if (!Initialise() || !EcritConfiguration() || !Ecoute()) return false;
    const std::string entree =
        "127.0.0.1:" + std::to_string(port_) + ":*:" + kUtilisateur + ":" + motDePasse_ + "\n";
    // Stays with the tests' user, closed to others: libpq ignores a password file that the group
    // or others can read.
    if (!Ecrit(dossier_ + "/pgpass", entree, false, -1, -1)) {
        erreur_ = QStringLiteral("cannot write the password file");
        return false;
    }
    // Children of the tests (other stations) connect to it, with its password, as well.
    setenv("PGPASSFILE", (dossier_ + "/pgpass").c_str(), 1);
    setenv(kVariableParent, (dossier_ + "|" + std::to_string(port_)).c_str(), 1);
    return true;
}

bool ServeurPgEssai::Initialise() {
    std::mt19937_64 alea{std::random_device{}()};
    motDePasse_ = QByteArray::number(static_cast<qulonglong>(alea()), 16).toStdString() +
                  QByteArray::number(static_cast<qulonglong>(alea()), 16).toStdString();
    const std::string fichierMot = dossier_ + "/mot";
    if (!Ecrit(fichierMot, motDePasse_ + "\n", false, uid_, gid_)) {
        erreur_ = QStringLiteral("cannot write the superuser's password for initdb");
        return false;
    }
    const bool fait = Programme({kBinaires + "/initdb", "-D", dossier_ + "/data", "-U", kUtilisateur,
                                 "--auth-local=trust", "--auth-host=scram-sha-256", "--pwfile=" + fichierMot,
                                 "-E", "UTF8", "--no-locale", "--no-sync", "--no-instructions"});
    // Removed whether initdb succeeded or not, as nothing reads it afterwards.
    unlink(fichierMot.c_str());
    if (!fait)
        erreur_ =
            QStringLiteral("initdb failed: ") + QString::fromStdString(Lit(dossier_ + "/commandes.log"));
    return fait;
}

bool ServeurPgEssai::EcritConfiguration() {
    // Appended after initdb's own settings, because the last value of a repeated setting wins; the
    // port lines Ecoute adds at each try rely on the same rule. With fsync off a crash of the
    // machine may ruin the data, which a throwaway server can bear.
    const std::string reglages = "\nlisten_addresses = '127.0.0.1'\n"
                                 "unix_socket_directories = '" +
                                 dossier_ +
                                 "'\n"
                                 "fsync = off\nsynchronous_commit = off\nfull_page_writes = off\n"
                                 "shared_buffers = 16MB\nmax_connections = 40\nautovacuum = off\n"
                                 "log_min_messages = warning\n";
    if (Ecrit(dossier_ + "/data/postgresql.conf", reglages, true, uid_, gid_)) return true;
    erreur_ = QStringLiteral("cannot write the server's settings");
    return false;
}

bool ServeurPgEssai::Ecoute() {
    // A port free when chosen may be taken by another test process before the server binds it: the
    // start is tried again on another one.
    for (int essai = 0; essai < 5; ++essai) {
        port_ = PortLibre();
        if (port_ == 0 || !Ecrit(dossier_ + "/data/postgresql.conf", "port = " + std::to_string(port_) + "\n",
                                 true, uid_, gid_))
            continue;
        if (Redemarre()) return true;
    }
    erreur_ =
        QStringLiteral("pg_ctl start failed: ") + QString::fromStdString(Lit(dossier_ + "/serveur.log"));
    return false;
}

// Also the first start, called by Ecoute: it uses the last port written and waits up to 60 seconds
// for the server to be ready.
bool ServeurPgEssai::Redemarre() {
    return Programme({kBinaires + "/pg_ctl", "-D", dossier_ + "/data", "-l", dossier_ + "/serveur.log", "-w",
                      "-t", "60", "-s", "start"});
}

bool ServeurPgEssai::Arrete() {
    return Programme(
        {kBinaires + "/pg_ctl", "-D", dossier_ + "/data", "-m", "fast", "-w", "-t", "60", "-s", "stop"});
}

// Immediate mode skips the shutdown checkpoint, so the next start goes through recovery as after a
// crash; Arrete's fast mode rolls back open transactions and shuts down in order.
bool ServeurPgEssai::ArreteNet() {
    return Programme(
        {kBinaires + "/pg_ctl", "-D", dossier_ + "/data", "-m", "immediate", "-w", "-t", "60", "-s", "stop"});
}

bool ServeurPgEssai::RedemarreRapide() {
    return Programme({kBinaires + "/pg_ctl", "-D", dossier_ + "/data", "-l", dossier_ + "/serveur.log", "-m",
                      "fast", "-w", "-t", "60", "-s", "restart"});
}

// The watcher blocks on a pipe whose write end the tests' process holds. The kernel closes that
// end however the process dies, SIGKILL included, and the read then returns 0. Both ends are
// close-on-exec, so that a launched program, the server above all, does not keep the pipe open.
// Without a pipe or a fork the tests go on unwatched.
void ServeurPgEssai::LanceVeilleur() {
    int tube[2];
    if (pipe2(tube, O_CLOEXEC) != 0) return;
    Arguments arret({kBinaires + "/pg_ctl", "-D", dossier_ + "/data", "-m", "immediate", "-s", "stop"});
    Arguments efface({"/bin/rm", "-rf", "--", dossier_});
    const pid_t pid = fork();
    if (pid == 0) {
        // Its own session: a kill of the tests' process group leaves it to clean up after them.
        close(tube[1]);
        setsid();
        const int vide = open("/dev/null", O_RDWR);
        dup2(vide, 0);
        dup2(vide, 1);
        dup2(vide, 2);
        char octet;
        for (;;) {
            const ssize_t lu = read(tube[0], &octet, 1);
            if (lu > 0 || (lu < 0 && errno == EINTR)) continue;
            break;
        }
        // The stop runs in a child because execv replaces its caller: the watcher waits for it,
        // then itself becomes the rm that deletes the folder. Only the child changes user, as
        // pg_ctl refuses to run as root.
        const pid_t serveur = fork();
        if (serveur == 0) {
            DevientServeur(uid_, gid_);
            execv(arret.Liste()[0], arret.Liste());
            _exit(127);
        }
        int etat = 0;
        if (serveur > 0) waitpid(serveur, &etat, 0);
        execv(efface.Liste()[0], efface.Liste());
        _exit(127);
    }
    close(tube[0]);
    if (pid < 0) {
        close(tube[1]);
        return;
    }
    veilleur_ = pid;
    tube_ = tube[1];
}

void ServeurPgEssai::Termine() {
    if (!proprietaire_) {
        demarre_ = false;
        return;
    }
    // Killed before the pipe is closed: the end of file would otherwise set it stopping the server
    // and deleting the folder at the same time as the lines below.
    if (veilleur_ > 0) {
        kill(veilleur_, SIGKILL);
        waitpid(veilleur_, nullptr, 0);
        veilleur_ = -1;
    }
    if (tube_ >= 0) close(tube_);
    tube_ = -1;
    if (!dossier_.empty()) {
        if (QFile::exists(QString::fromStdString(dossier_ + "/data/postmaster.pid")))
            Programme({kBinaires + "/pg_ctl", "-D", dossier_ + "/data", "-m", "immediate", "-s", "stop"});
        QDir(QString::fromStdString(dossier_)).removeRecursively();
    }
    dossier_.clear();
    demarre_ = false;
}

::testing::AssertionResult ServeurPgPret() {
    const ServeurPgEssai& s = ServeurPgEssai::Partage();
    if (s.Demarre()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the tests' PostgreSQL server did not start: " << s.Erreur().toStdString();
}

namespace {
class FinServeurPg final : public ::testing::Environment {
public:
    void TearDown() override {
        ServeurPgEssai& s = ServeurPgEssai::Instance();
        if (s.Demarre()) s.Termine();
    }
};
} // namespace

void InscritFinServeurPg() {
    ::testing::AddGlobalTestEnvironment(new FinServeurPg);
}

namespace {
// Replaces libpq's default, which prints the server's notices on stderr.
void SansAvis(void*, const char*) {}
} // namespace

ConnexionPgEssai::ConnexionPgEssai(const QString& connexion)
    : conn_(PQconnectdb(connexion.toUtf8().constData())) {
    if (conn_) PQsetNoticeProcessor(conn_, &SansAvis, nullptr);
}

ConnexionPgEssai::~ConnexionPgEssai() {
    PQfinish(conn_);
}

// libpq returns null only when it cannot allocate the connection; a refused one is an object with
// a bad status.
bool ConnexionPgEssai::Connectee() const {
    return conn_ && PQstatus(conn_) == CONNECTION_OK;
}

// Empty on success. With several statements in one string, PQexec stops at the first error and
// returns only the last result.
std::string ConnexionPgEssai::Execute(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    const ExecStatusType etat = PQresultStatus(r);
    std::string erreur = etat == PGRES_COMMAND_OK || etat == PGRES_TUPLES_OK
                             ? ""
                             : std::string("error: ") + PQerrorMessage(conn_);
    PQclear(r);
    return erreur;
}

// octets[0] is $1, sent in binary with its length, so zero bytes pass; an empty string is an empty
// value, not NULL. The server deduces the types, and results come back as text. The caller frees
// the result with PQclear.
PGresult* ConnexionPgEssai::ExecuteOctets(const std::string& sql, const std::vector<std::string>& octets) {
    std::vector<const char*> valeurs;
    std::vector<int> longueurs, formats;
    for (const std::string& o : octets) {
        valeurs.push_back(o.data());
        longueurs.push_back(static_cast<int>(o.size()));
        formats.push_back(1);
    }
    return PQexecParams(conn_, sql.c_str(), static_cast<int>(octets.size()), nullptr, valeurs.data(),
                        longueurs.data(), formats.data(), 0);
}

// The first column of the first row. A failed query, no row and an SQL NULL all give an empty
// string. The value is copied before PQclear frees it.
std::string ConnexionPgEssai::Valeur(const std::string& sql) {
    PGresult* r = PQexec(conn_, sql.c_str());
    std::string v = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
}
