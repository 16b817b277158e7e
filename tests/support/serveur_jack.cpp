#include "support/serveur_jack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QProcessEnvironment Environnement(const QString& nom) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("JACK_DEFAULT_SERVER"), nom);
    env.insert(QStringLiteral("JACK_NO_START_SERVER"), QStringLiteral("1"));
    return env;
}

} // namespace

ServeurJack::ServeurJack(bool synchrone) : synchrone_(synchrone) {
    static std::atomic<int> compte{0};
    nom_ = QStringLiteral("zq3-%1-%2").arg(QCoreApplication::applicationPid()).arg(++compte);
    qputenv("JACK_DEFAULT_SERVER", nom_.toUtf8());
    qputenv("JACK_NO_START_SERVER", "1");
    jackd_.setProcessEnvironment(Environnement(nom_));
    // The dummy back-end's complaints of late cycles say nothing a test reads.
    jackd_.setStandardOutputFile(QProcess::nullDevice());
    jackd_.setStandardErrorFile(QProcess::nullDevice());
}

ServeurJack::~ServeurJack() {
    Arrete();
    if (verrou_ >= 0) ::close(verrou_); // the lock goes with its descriptor
}

bool ServeurJack::Demarre() {
    Arrete();
    if (verrou_ < 0) {
        // Waits for the test that holds JACK now: its end, or its process's, releases the lock.
        verrou_ = ::open("/tmp/zq3-serveurs-jack.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (verrou_ < 0 || ::flock(verrou_, LOCK_EX) != 0) {
            sortie_ = QStringLiteral("the machine's JACK lock cannot be taken: ") +
                      QString::fromLocal8Bit(strerror(errno));
            return false;
        }
    }
    // Synchronous: each cycle waits for every client, so that a loaded machine makes a cycle late but
    // never drops a client's period from what the others receive.
    QStringList arguments{QStringLiteral("--no-realtime"), QStringLiteral("-n"), nom_};
    if (synchrone_) arguments << QStringLiteral("--sync");
    arguments << QStringLiteral("-d") << QStringLiteral("dummy") << QStringLiteral("-r")
              << QStringLiteral("48000") << QStringLiteral("-p") << QStringLiteral("128");
    jackd_.start(QStringLiteral("jackd"), arguments);
    if (!jackd_.waitForStarted(30000)) {
        sortie_ = jackd_.errorString();
        return false;
    }
    // The server takes clients once a check opens one: "jack_wait -w" is not used, since it gives up
    // with a failure when it meets the server between its socket's creation and its first client.
    // The bound only ends a failing test.
    QElapsedTimer depuis;
    depuis.start();
    while (jackd_.state() == QProcess::Running && depuis.elapsed() < 90000) {
        QProcess verification;
        verification.setProcessEnvironment(Environnement(nom_));
        verification.start(QStringLiteral("jack_wait"), {QStringLiteral("-s"), nom_, QStringLiteral("-c")});
        verification.waitForFinished(60000);
        sortie_ = QString::fromLocal8Bit(verification.readAllStandardOutput()).trimmed();
        if (sortie_ == QStringLiteral("running")) return true;
        jackd_.waitForFinished(50);
    }
    sortie_ += QStringLiteral("\njackd: ") +
               (jackd_.state() == QProcess::Running ? QStringLiteral("running") : QStringLiteral("ended"));
    return false;
}

void ServeurJack::Suspend() {
    if (jackd_.state() == QProcess::Running) ::kill(pid_t(jackd_.processId()), SIGSTOP);
}

void ServeurJack::Reprend() {
    if (jackd_.state() == QProcess::Running) ::kill(pid_t(jackd_.processId()), SIGCONT);
}

void ServeurJack::Arrete() {
    if (jackd_.state() == QProcess::NotRunning) return;
    // A server stopped by SIGSTOP ends only once it runs again.
    Reprend();
    jackd_.terminate();
    if (!jackd_.waitForFinished(60000)) {
        jackd_.kill();
        jackd_.waitForFinished(60000);
    }
}

QStringList ServeurJack::Ports() const {
    QProcess lsp;
    lsp.setProcessEnvironment(Environnement(nom_));
    lsp.start(QStringLiteral("jack_lsp"), {QStringLiteral("-s"), nom_});
    lsp.waitForFinished(60000);
    return QString::fromLocal8Bit(lsp.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QMap<QString, QStringList> ServeurJack::Connexions() const {
    QProcess lsp;
    lsp.setProcessEnvironment(Environnement(nom_));
    lsp.start(QStringLiteral("jack_lsp"), {QStringLiteral("-c"), QStringLiteral("-s"), nom_});
    lsp.waitForFinished(60000);
    QMap<QString, QStringList> connexions;
    QString port;
    for (const QString& ligne :
         QString::fromLocal8Bit(lsp.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A port at the start of its line, then the ports it is connected to, indented.
        if (!ligne.startsWith(QLatin1Char(' '))) {
            port = ligne.trimmed();
            connexions[port];
        } else if (!port.isEmpty()) {
            connexions[port] << ligne.trimmed();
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
    etat_->client = jack_client_open("zq3enreg", JackNoStartServer, &statut);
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
