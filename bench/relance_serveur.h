#pragma once
// The benchmarks that measure the program on both back-ends: this benchmark started again as a child
// whose demo station keeps its catalogue on a PostgreSQL server that the parent starts on this machine
// (the tests' throwaway one, reached over TCP on the loopback). The child finds the server's libpq
// connection string in the variable named, and the server's password file through PGPASSFILE.

#include "support/serveur_pg.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>
#include <optional>

// The child's standard output once it has ended well; nothing, with why in `erreur`, otherwise.
inline std::optional<QString> RelanceSurServeur(const char* variable, int delaiMs, QString& erreur) {
    ServeurPgEssai& serveur = ServeurPgEssai::Partage();
    if (!serveur.Demarre()) {
        erreur = QStringLiteral("no server: ") + serveur.Erreur();
        return std::nullopt;
    }
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), serveur.ConnexionTcp());
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.start(QCoreApplication::applicationFilePath(), {});
    const bool fini = enfant.waitForFinished(delaiMs);
    const QString sortie = QString::fromUtf8(enfant.readAllStandardOutput());
    if (!fini || enfant.exitStatus() != QProcess::NormalExit || enfant.exitCode() != 0)
        erreur = QStringLiteral("the benchmark on the server failed");
    return sortie;
}
