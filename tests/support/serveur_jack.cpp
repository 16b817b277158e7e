#include "support/serveur_jack.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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

ServeurJack::ServeurJack() {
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
    jackd_.start(QStringLiteral("jackd"),
                 {QStringLiteral("--no-realtime"), QStringLiteral("-n"), nom_, QStringLiteral("-d"),
                  QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000"),
                  QStringLiteral("-p"), QStringLiteral("128")});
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

void ServeurJack::Arrete() {
    if (jackd_.state() == QProcess::NotRunning) return;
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
