#include "support/serveur_jack.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <atomic>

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
}

bool ServeurJack::Demarre() {
    Arrete();
    jackd_.start(QStringLiteral("jackd"),
                 {QStringLiteral("--no-realtime"), QStringLiteral("-n"), nom_, QStringLiteral("-d"),
                  QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000"),
                  QStringLiteral("-p"), QStringLiteral("128")});
    if (!jackd_.waitForStarted(30000)) {
        sortie_ = jackd_.errorString();
        return false;
    }
    // jack_wait returns once the server takes clients; its bound only ends a failing test.
    QProcess attente;
    attente.setProcessEnvironment(Environnement(nom_));
    attente.start(QStringLiteral("jack_wait"), {QStringLiteral("-s"), nom_, QStringLiteral("-w"),
                                                QStringLiteral("-t"), QStringLiteral("60")});
    const bool pret =
        attente.waitForFinished(90000) && attente.exitCode() == 0 && jackd_.state() == QProcess::Running;
    sortie_ = QString::fromLocal8Bit(attente.readAll());
    return pret;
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
