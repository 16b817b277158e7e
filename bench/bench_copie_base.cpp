// The copy tool on the demo station's large catalogue (100 000 songs and their sound rows, on both of
// its stations): the base's SQLite files copied onto a PostgreSQL server that the benchmark starts on
// this machine (the tests' throwaway one, over TCP on the loopback), then back into a folder, each way
// with its verification, timed as the station engineer runs it. A figure, with no goal.

#include "support/serveur_pg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

// Runs a tool; its standard output, or nothing when it failed.
std::optional<QString> Lance(const QString& outil, const QStringList& arguments, double& secondes) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer chrono;
    chrono.start();
    p.start(outil, arguments);
    if (!p.waitForFinished(3600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    secondes = static_cast<double>(chrono.elapsed()) / 1000.0;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The records the tool's lines say it copied.
long long Enregistrements(const QString& sortie) {
    long long total = 0;
    const QRegularExpression ligne(QStringLiteral(R"(^copied: \S+: (\d+) records)"),
                                   QRegularExpression::MultilineOption);
    for (auto it = ligne.globalMatch(sortie); it.hasNext();)
        total += it.next().captured(1).toLongLong();
    return total;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir racine, retour;
    qputenv("VELMORA_ROOT", racine.path().toLocal8Bit());
    double secondes = 0;
    if (!Lance(ZQ3_STATION_DEMO,
               {racine.path(), QStringLiteral("--catalogue"), QStringLiteral("100000"),
                QStringLiteral("--sans-sons"), QStringLiteral("--morceaux"), QStringLiteral("2"),
                QStringLiteral("--sans-conducteur"), QStringLiteral("--sans-banque")},
               secondes)) {
        std::fprintf(stderr, "The demo station could not be laid out\n");
        return 1;
    }
    std::printf("station_demo_100000: %.1f s\n", secondes);
    ServeurPgEssai& serveur = ServeurPgEssai::Partage();
    if (!serveur.Demarre()) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(serveur.Erreur()));
        return 1;
    }
    const QStringList place{QStringLiteral("--serveur"), serveur.ConnexionTcp(),
                            QStringLiteral("--dossier-donnees"), QStringLiteral("C:\\Velmora\\Data\\")};
    int code = 0;
    const auto aller = Lance(
        ZQ3_COPIE_BASE,
        QStringList{QStringLiteral("--vers-serveur"), racine.path() + QStringLiteral("/C/Velmora/Data")} +
            place,
        secondes);
    if (aller) {
        const long long n = Enregistrements(*aller);
        std::printf("copie_vers_serveur: %.1f s\ncopie_vers_serveur_enregistrements: %lld\n", secondes, n);
        std::printf("copie_vers_serveur_par_enregistrement: %.1f us\n",
                    secondes * 1e6 / double(std::max(1LL, n)));
    } else {
        std::fprintf(stderr, "the copy onto the server failed\n");
        code = 1;
    }
    const auto retourServeur =
        aller ? Lance(ZQ3_COPIE_BASE, QStringList{QStringLiteral("--depuis-serveur"), retour.path()} + place,
                      secondes)
              : std::nullopt;
    if (retourServeur) {
        const long long n = Enregistrements(*retourServeur);
        std::printf("copie_depuis_serveur: %.1f s\ncopie_depuis_serveur_enregistrements: %lld\n", secondes,
                    n);
        std::printf("copie_depuis_serveur_par_enregistrement: %.1f us\n",
                    secondes * 1e6 / double(std::max(1LL, n)));
    } else if (aller) {
        std::fprintf(stderr, "the copy back from the server failed\n");
        code = 1;
    }
    serveur.Termine();
    return code;
}
