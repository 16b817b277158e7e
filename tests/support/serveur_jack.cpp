#include "support/serveur_jack.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcessEnvironment>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <jack/jack.h>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QProcessEnvironment Environnement(const QString& nom) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), nom);
    env.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    env.insert(QStringLiteral("JACK_PROMISCUOUS_SERVER"), QString());
    return env;
}

// A name of this process's alone, and of this call's: `base`, the process's id and a count.
QString NomUnique(const QString& base) {
    static std::atomic<int> compte{0};
    return NomClientJack(base) + QStringLiteral("-%1").arg(++compte);
}

QString Errno(const char* quoi) {
    return QString::fromLocal8Bit(quoi) + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
}

// A lock file of the machine's, opened for flock (which asks no right to write): created by the first
// process that needs it, open to every user.
int OuvreVerrou(const char* chemin) {
    int fd = ::open(chemin, O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(chemin, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
        if (fd >= 0) ::fchmod(fd, 0666);
    }
    return fd;
}

// Let go before its close, so that a waiter woken by the close finds it free.
void Libere(int& fd) {
    if (fd < 0) return;
    ::flock(fd, LOCK_UN);
    ::close(fd);
    fd = -1;
}

// Wakes when an entry of a folder is made or one of its files closed (inotify), for what another
// process does without telling (a server's socket made, a place let go); `ms` at most, which without
// inotify is each wait.
class Guet {
public:
    Guet(const char* dossier, uint32_t quoi) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (fd_ >= 0 && ::inotify_add_watch(fd_, dossier, quoi) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~Guet() {
        if (fd_ >= 0) ::close(fd_);
    }
    Guet(const Guet&) = delete;
    Guet& operator=(const Guet&) = delete;
    void Attend(int ms) {
        pollfd p{fd_, POLLIN, 0}; // a negative descriptor is left out: the wait is then `ms`
        ::poll(&p, 1, ms);
        char evenements[4096];
        while (fd_ >= 0 && ::read(fd_, evenements, sizeof evenements) > 0) {
        }
    }

private:
    int fd_;
};

// The places of the machine's servers: one lock file a place, taken with flock, let go by the test's end
// or its process's.
constexpr const char* kDossierPlaces = "/tmp/zq3-places-jack";

// The index of the place taken and its lock's descriptor; -1 (with why) when the places cannot be
// reached.
int PrendPlace(int* indice, QString* erreur) {
    if (::mkdir(kDossierPlaces, 01777) == 0)
        ::chmod(kDossierPlaces, 01777);
    else if (errno != EEXIST) {
        *erreur = Errno(kDossierPlaces);
        return -1;
    }
    // Watched before the first look, so that a place let go after it wakes the wait.
    Guet guet(kDossierPlaces, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE);
    // Each opened once and kept open while waiting: the looks of the waiters close nothing and wake none
    // of the others.
    std::vector<int> places;
    const auto fermeAutres = [&](int gardee) {
        for (int fd : places)
            if (fd != gardee) ::close(fd);
    };
    for (int i = 0; i < ServeurJack::kPlaces; ++i) {
        const QByteArray chemin = QByteArray(kDossierPlaces) + '/' + QByteArray::number(i);
        const int fd = OuvreVerrou(chemin.constData());
        if (fd < 0) {
            *erreur = Errno(chemin.constData());
            fermeAutres(-1);
            return -1;
        }
        places.push_back(fd);
    }
    for (;;) {
        for (int i = 0; i < int(places.size()); ++i) {
            const int fd = places[size_t(i)];
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                fermeAutres(fd);
                *indice = i;
                return fd;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) {
                *erreur = Errno("flock");
                fermeAutres(-1);
                return -1;
            }
        }
        // A place is let go by its unlock, then its close; a process that ended lets it go after the
        // close the wait sees: a second then at most.
        guet.Attend(1000);
    }
}

void RegardPerdu(void* perdu) {
    static_cast<std::atomic<bool>*>(perdu)->store(true);
}

} // namespace

QString NomClientJack(const QString& base) {
    return base + QStringLiteral("-%1").arg(QCoreApplication::applicationPid());
}

ServeurJack::ServeurJack(bool synchrone) : synchrone_(synchrone) {
    int indice = -1;
    place_ = PrendPlace(&indice, &sortie_);
    // Without a place it never starts; its name is still of this process's alone, for the clients
    // pointed at it.
    static std::atomic<int> compte{0};
    nom_ = place_ >= 0 ? QStringLiteral("zq3-place-%1").arg(indice)
                       : QStringLiteral("zq3-%1-%2").arg(QCoreApplication::applicationPid()).arg(++compte);
    qputenv("JACK_DEFAULT_SERVER", nom_.toUtf8());
    qputenv("JACK_NO_START_SERVER", "1");
    qputenv("JACK_PROMISCUOUS_SERVER", "");
    jackd_.setProcessEnvironment(Environnement(nom_));
    // The dummy back-end's complaints of late cycles say nothing a test reads.
    jackd_.setStandardOutputFile(QProcess::nullDevice());
    jackd_.setStandardErrorFile(QProcess::nullDevice());
}

ServeurJack::~ServeurJack() {
    Arrete();
    Libere(place_);
}

bool ServeurJack::Demarre() {
    Arrete();
    if (!Place()) return false;
    // The server takes clients once its request socket is there and a client's check is answered on it.
    // Watched before the start, so that the socket's making wakes the wait.
    const QByteArray socket = QStringLiteral("/dev/shm/jack_%1_0").arg(nom_).toLocal8Bit();
    Guet guet("/dev/shm", IN_CREATE | IN_MOVED_TO);
    // Synchronous: each cycle waits for every client, so that a loaded machine makes a cycle late but
    // never drops a client's period from what the others receive.
    QStringList arguments{QStringLiteral("--no-realtime"), QStringLiteral("-n"), nom_};
    if (synchrone_) arguments << QStringLiteral("--sync");
    arguments << QStringLiteral("-d") << QStringLiteral("dummy") << QStringLiteral("-r")
              << QStringLiteral("48000") << QStringLiteral("-p") << QStringLiteral("128");
    // Killed with the test's process, were it to end first, stopped by SIGSTOP or not: a server left
    // running keeps its name from the next server of its place. And it holds the place's lock with the
    // test (the descriptor it inherits), so that the place is let go once both ended; the registry's
    // entry a killed server leaves is taken back by the next one of its name.
    const pid_t parent = ::getpid();
    const int place = place_;
    jackd_.setChildProcessModifier([parent, place] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(1);
        ::fcntl(place, F_SETFD, 0);
    });
    jackd_.start(QStringLiteral("jackd"), arguments);
    if (!jackd_.waitForStarted(30000)) {
        sortie_ = jackd_.errorString();
        return false;
    }
    // The check is jack_wait's, a process of its own under a name of its server's (of its place's, which
    // no other process holds meanwhile): a client opened here could meet one of this process's that its
    // server's end left open (an engine's, not yet closed), which libjack closes and frees under its
    // owner at the next open. "jack_wait -w" is not used, since it
    // gives up with a failure when it meets the server between its socket's making and its first client.
    // The bound only ends a failing test.
    sortie_.clear();
    const QDeadlineTimer limite(90000);
    while (jackd_.state() == QProcess::Running && !limite.hasExpired()) {
        if (::access(socket.constData(), F_OK) == 0) {
            QProcess verification;
            verification.setProcessEnvironment(Environnement(nom_));
            verification.start(QStringLiteral("jack_wait"),
                               {QStringLiteral("-s"), nom_, QStringLiteral("-n"),
                                QStringLiteral("zq3attente-") + nom_, QStringLiteral("-c")});
            verification.waitForFinished(60000);
            sortie_ = QString::fromLocal8Bit(verification.readAllStandardOutput()).trimmed();
            if (sortie_ == QStringLiteral("running")) return true;
        }
        // Its socket made, or a tenth of a second for a look at jackd's end or a check met between the
        // socket's making and its listening.
        guet.Attend(100);
        jackd_.waitForFinished(0);
    }
    sortie_ += QStringLiteral("\njackd: ") +
               (jackd_.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"));
    return false;
}

void ServeurJack::Suspend() {
    if (jackd_.state() != QProcess::Running) return;
    ::kill(pid_t(jackd_.processId()), SIGSTOP);
    suspendu_ = true;
}

void ServeurJack::Reprend() {
    if (jackd_.state() == QProcess::Running) ::kill(pid_t(jackd_.processId()), SIGCONT);
    suspendu_ = false;
}

void ServeurJack::Arrete() {
    if (jackd_.state() == QProcess::NotRunning) {
        FermeRegard();
        return;
    }
    // A server stopped by SIGSTOP answers the close of the test's client, and ends, only once it runs
    // again.
    Reprend();
    FermeRegard();
    jackd_.terminate();
    if (!jackd_.waitForFinished(60000)) {
        jackd_.kill();
        jackd_.waitForFinished(60000);
    }
}

jack_client_t* ServeurJack::Regard() const {
    const bool enMarche = jackd_.state() == QProcess::Running;
    if (regard_ && (regardPerdu_.load() || !enMarche)) FermeRegard();
    // Opened on the first look at a running server, never while it is stopped (an open, even one that
    // fails, frees every client of this process that a server's end left open) nor suspended (it would
    // wait for the server's answer).
    if (!regard_ && enMarche && !suspendu_) {
        jack_status_t statut{};
        regardPerdu_ = false;
        // One name for every start of the server: each other client maps a file named after it, and the
        // program's mappings are compared across restarts.
        regard_ = jack_client_open(QStringLiteral("zq3regard-%1").arg(nom_).toUtf8().constData(),
                                   JackOptions(JackNoStartServer | JackServerName), &statut,
                                   nom_.toUtf8().constData());
        if (regard_) jack_on_shutdown(regard_, &RegardPerdu, &regardPerdu_);
    }
    return regard_;
}

void ServeurJack::FermeRegard() const {
    if (!regard_) return;
    jack_client_close(regard_);
    regard_ = nullptr;
}

QStringList ServeurJack::Ports() const {
    QStringList ports;
    jack_client_t* c = Regard();
    if (!c) return ports;
    if (const char** noms = jack_get_ports(c, nullptr, nullptr, 0)) {
        for (const char** n = noms; *n; ++n)
            ports << QString::fromUtf8(*n);
        jack_free(noms);
    }
    return ports;
}

QMap<QString, QStringList> ServeurJack::Connexions() const {
    QMap<QString, QStringList> connexions;
    for (const QString& port : Ports()) {
        QStringList& autres = connexions[port];
        // A port gone since the list was read has no connection.
        jack_client_t* c = Regard();
        const jack_port_t* p = c ? jack_port_by_name(c, port.toUtf8().constData()) : nullptr;
        if (!p) continue;
        if (const char** noms = jack_port_get_all_connections(c, p)) {
            for (const char** n = noms; *n; ++n)
                autres << QString::fromUtf8(*n);
            jack_free(noms);
        }
    }
    return connexions;
}

QStringList ServeurJack::Clients() const {
    QStringList clients;
    for (const QString& port : Ports()) {
        const QString client = port.section(QLatin1Char(':'), 0, 0);
        if (!clients.contains(client)) clients << client;
    }
    return clients;
}

OuvertureDuProgramme::OuvertureDuProgramme(ServeurJack& serveur) {
    if (!serveur.Place()) {
        erreur_ = serveur.Sortie();
        return;
    }
    verrou_ = OuvreVerrou("/tmp/zq3-ouvertures-jack.lock");
    if (verrou_ < 0) {
        erreur_ = Errno("/tmp/zq3-ouvertures-jack.lock");
        return;
    }
    // Waits for the open of another process's program.
    while (::flock(verrou_, LOCK_EX) != 0)
        if (errno != EINTR) {
            erreur_ = Errno("flock");
            Libere(verrou_);
            return;
        }
}

OuvertureDuProgramme::~OuvertureDuProgramme() {
    Libere(verrou_);
}

struct EnregistreurJack::Etat {
    jack_client_t* client = nullptr;
    std::vector<jack_port_t*> ports;
    std::vector<float> echantillons;
    std::atomic<size_t> trames{0};
    // Off until the ports are connected: what came before is no part of the recording.
    std::atomic<bool> enMarche{false};
    // The library's notifications of connections made, for the constructor's wait.
    std::mutex mutex;
    std::condition_variable connecte;
};

namespace {

int Enregistre(jack_nframes_t n, void* e) {
    auto* etat = static_cast<EnregistreurJack::Etat*>(e);
    if (!etat->enMarche.load(std::memory_order_acquire)) return 0;
    const size_t canaux = etat->ports.size();
    const size_t debut = etat->trames.load(std::memory_order_relaxed);
    const size_t place = etat->echantillons.size() / canaux - debut;
    const size_t k = std::min<size_t>(n, place);
    for (size_t c = 0; c < canaux; ++c) {
        const auto* b = static_cast<const float*>(jack_port_get_buffer(etat->ports[c], n));
        for (size_t i = 0; i < k; ++i)
            etat->echantillons[(debut + i) * canaux + c] = b[i];
    }
    etat->trames.store(debut + k, std::memory_order_release);
    return 0;
}

void Connexion(jack_port_id_t, jack_port_id_t, int faite, void* e) {
    auto* etat = static_cast<EnregistreurJack::Etat*>(e);
    if (!faite) return;
    // Taken, so that the notification cannot fall between the waiter's look and its sleep.
    { const std::lock_guard verrou(etat->mutex); }
    etat->connecte.notify_all();
}

} // namespace

EnregistreurJack::EnregistreurJack(const QStringList& ports, double secondes) : etat_(new Etat) {
    jack_status_t statut{};
    etat_->client = jack_client_open(NomUnique(QStringLiteral("zq3enreg")).toUtf8().constData(),
                                     JackNoStartServer, &statut);
    if (!etat_->client || ports.isEmpty()) return;
    etat_->echantillons.assign(size_t(secondes * 48000) * size_t(ports.size()), 0.0f);
    for (int i = 0; i < ports.size(); ++i)
        etat_->ports.push_back(jack_port_register(etat_->client,
                                                  QStringLiteral("in_%1").arg(i).toUtf8().constData(),
                                                  JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
    jack_set_process_callback(etat_->client, &Enregistre, etat_);
    jack_set_port_connect_callback(etat_->client, &Connexion, etat_);
    if (jack_activate(etat_->client) != 0) return;
    for (int i = 0; i < ports.size(); ++i)
        if (jack_connect(etat_->client, ports[i].toUtf8().constData(),
                         jack_port_name(etat_->ports[size_t(i)])) != 0)
            return;
    // Recording from here on: everything the ports carry once the server says they are connected. The
    // bound only ends a failing test.
    const auto tousConnectes = [&] {
        return std::all_of(etat_->ports.begin(), etat_->ports.end(),
                           [](jack_port_t* p) { return jack_port_connected(p) >= 1; });
    };
    std::unique_lock verrou(etat_->mutex);
    pret_ = etat_->connecte.wait_for(verrou, std::chrono::seconds(60), tousConnectes);
    // Only now: the frames a loaded server ran while the connections were being made would otherwise
    // fill the recording.
    etat_->enMarche.store(pret_, std::memory_order_release);
}

int64_t EnregistreurJack::Trames() const {
    return int64_t(etat_->trames.load(std::memory_order_acquire));
}

std::vector<float> EnregistreurJack::Arrete() {
    etat_->enMarche.store(false);
    if (etat_->client) {
        jack_client_close(etat_->client);
        etat_->client = nullptr;
    }
    std::vector<float> lu(etat_->echantillons.begin(),
                          etat_->echantillons.begin() +
                              std::ptrdiff_t(etat_->trames.load() * etat_->ports.size()));
    return lu;
}

EnregistreurJack::~EnregistreurJack() {
    Arrete();
    delete etat_;
}
