// A slow disk's start, bank switch and end, beside a fast disk's, on the demo station as the program
// runs it: each run is a process of its own that starts as the program starts (the subsystems
// installed, the main window's whole load, the window shown), then ends as a stop signal ends it. In the
// slow runs every disk sync the process asks for takes 200 ms longer (ZQ3_DISQUE_LENTEUR_MS), as a busy
// or failing disk makes it; the fast runs are the same with the disk as it is. Figures, each the median
// over rounds in which slow and fast runs take turns (ZQ3_DISQUE_TOURS, 5):
// - the first start's load (the window's own "Form_Load: End: Duration:"), each on a fresh copy of the
//   station as its tool laid it out, and the start to a usable window, from the process's exec;
// - the end right after that first start, from the stop signal to the process's end: at its first turn
//   of the event loop (what the start wrote still on its way to the disk), and 3 s after it;
// - the same for a later start and its end, on a station started before;
// - the longest turn of the event loop over a bank switch of a later run and the 3 s after it, while
//   what the switch writes goes to the disk;
// each slow figure with its ratio to the fast one, and the syncs the main thread asked for.

#include "compte_syncs.h"
#include "ecart_boucle.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/icone_programme.h"
#include "main_window/arret_signaux.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/programme.h"
#include "programme_banc.h"
#include "station_bench.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kLenteurMs = 200;
constexpr int kApresBanqueMs = 3000;
// The rest before a stop that comes a while after the start, when what the start wrote is on the disk.
constexpr int kReposMs = 3000;

int64_t MonotoneNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The child: the program's start, a bank switch when asked (ZQ3_DISQUE_BANQUE), then its end on a stop
// signal; its figures printed for the parent.
int Enfant(int argc, char** argv) {
    RalentitSyncs(qEnvironmentVariableIntValue("ZQ3_DISQUE_LENT_MS"));
    const ProgrammeDuBanc programme(argc, argv);
    const bool banque = qEnvironmentVariableIsSet("ZQ3_DISQUE_BANQUE");
    const bool repos = qEnvironmentVariableIsSet("ZQ3_DISQUE_REPOS");
    const int64_t exec = qEnvironmentVariable("ZQ3_DISQUE_T0").toLongLong();
    int64_t signal = 0;
    const std::optional<int> code = ExecuteFenetrePrincipale(QString(), [&](Frm_Main& fenetre) {
        fenetre.show();
        QTimer::singleShot(0, [&] {
            std::printf("usable_ms: %.1f\nmain_thread_syncs: %lld\n", double(MonotoneNs() - exec) / 1e6,
                        static_cast<long long>(NombreSyncsFilPrincipal()));
            if (repos) {
                QEventLoop attente;
                QTimer::singleShot(kReposMs, &attente, &QEventLoop::quit);
                attente.exec();
            }
            if (banque) {
                // To the next bank and back to the one the start showed, whose carts load again.
                ControleCombo& banques = fenetre.ComboBanque();
                const int depart = banques.ListIndex();
                Ecart ecart;
                ecart.Demarre();
                for (const int banque : {depart == 1 ? 0 : 1, depart}) {
                    banques.DefinitListIndex(banque);
                    QEventLoop apres;
                    QTimer::singleShot(kApresBanqueMs, &apres, &QEventLoop::quit);
                    apres.exec();
                }
                std::printf("bank_switch_loop_ms: %lld\nbank_shown: %d\n",
                            static_cast<long long>(ecart.Arrete()), banques.ListIndex());
            }
            std::fflush(stdout);
            signal = MonotoneNs();
            QuitterSurSignal(SIGTERM);
        });
        return QApplication::exec();
    });
    // The writers' and the record manager's last syncs are over: what is left is the statics' end.
    std::printf("end_ms: %.1f\n", double(MonotoneNs() - signal) / 1e6);
    std::fflush(stdout);
    return code && BoitesBanc().vues == 0 ? 0 : 1;
}

// The load's duration as the window's last "Form_Load: End: Duration:" line of the station's logs says.
double DureeChargement(const QString& racine) {
    static const QRegularExpression ligne(QStringLiteral("Form_Load: End: Duration: +([0-9]+) ms"));
    double ms = -1;
    QString dernier;
    QDirIterator it(racine, {QStringLiteral("*.Log")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        auto m = ligne.globalMatch(QString::fromLatin1(f.readAll()));
        while (m.hasNext()) {
            // The logs are daily files: the newest stamp is the last line of the last one.
            const QString fichier = QFileInfo(f).fileName();
            const double lu = m.next().captured(1).toDouble();
            if (fichier >= dernier) {
                dernier = fichier;
                ms = lu;
            }
        }
    }
    return ms;
}

using Figures = std::map<std::string, double>;

// One run on the station; its figures, empty when it failed.
enum class Genre { Fin, FinApresRepos, Banque };

Figures Lance(const QString& racine, int lenteurMs, Genre genre = Genre::Fin) {
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_ROOT"), racine);
    env.insert(QStringLiteral("ZQ3_DISQUE_ROLE"), QStringLiteral("programme"));
    env.insert(QStringLiteral("ZQ3_DISQUE_LENT_MS"), QString::number(lenteurMs));
    if (genre == Genre::Banque) env.insert(QStringLiteral("ZQ3_DISQUE_BANQUE"), QStringLiteral("1"));
    if (genre == Genre::FinApresRepos) env.insert(QStringLiteral("ZQ3_DISQUE_REPOS"), QStringLiteral("1"));
    env.insert(QStringLiteral("ZQ3_DISQUE_T0"), QString::number(MonotoneNs()));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.start(QCoreApplication::applicationFilePath(), {});
    if (!enfant.waitForFinished(180000) || enfant.exitCode() != 0) {
        enfant.kill();
        enfant.waitForFinished();
        std::fprintf(stderr, "a run on %s failed: %s\n", qPrintable(racine),
                     enfant.readAllStandardOutput().constData());
        return {};
    }
    Figures f;
    static const QRegularExpression ligne(QStringLiteral("^([a-z_]+): ([0-9.]+)$"),
                                          QRegularExpression::MultilineOption);
    auto m = ligne.globalMatch(QString::fromUtf8(enfant.readAllStandardOutput()));
    while (m.hasNext()) {
        const auto l = m.next();
        f[l.captured(1).toStdString()] = l.captured(2).toDouble();
    }
    f["load_ms"] = DureeChargement(racine);
    return f;
}

// Each figure's values, by speed ("fast", "slow") and name ("first_start_load_ms", ...).
using Series = std::map<std::string, std::map<std::string, std::vector<double>>>;

void Garde(Series& s, const char* vitesse, const char* genre, const Figures& f) {
    for (const auto& [nom, valeur] : f)
        s[vitesse][std::string(genre) + '_' + nom].push_back(valeur);
}

} // namespace

int main(int argc, char** argv) {
    if (qgetenv("ZQ3_DISQUE_ROLE") == "programme") return Enfant(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir racine;
    const QString fraiche = racine.filePath(QStringLiteral("fraiche"));
    if (!LaStationDemo(fraiche)) return 1;
    DossierExecutionPrive();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int tours = qEnvironmentVariableIntValue("ZQ3_DISQUE_TOURS") > 0
                          ? qEnvironmentVariableIntValue("ZQ3_DISQUE_TOURS")
                          : 5;
    const int lent = qEnvironmentVariableIntValue("ZQ3_DISQUE_LENTEUR_MS") > 0
                         ? qEnvironmentVariableIntValue("ZQ3_DISQUE_LENTEUR_MS")
                         : kLenteurMs;
    const std::pair<const char*, int> vitesses[] = {{"fast", 0}, {"slow", lent}};
    // A station of each speed for the later runs, after its own first start.
    std::map<std::string, QString> stations;
    for (const auto& [vitesse, ms] : vitesses) {
        const QString s = racine.filePath(QString::fromLatin1(vitesse));
        if (!CopieStation(fraiche, s, false) || Lance(s, ms).empty()) return 1;
        stations[vitesse] = s;
    }
    Series series;
    bool ok = true;
    for (int tour = 0; tour < tours; ++tour)
        for (const auto& [vitesse, ms] : vitesses) {
            const auto premier = [&](const char* nom, Genre genre) {
                const QString copie = racine.filePath(QStringLiteral("%1-%2-%3").arg(nom, vitesse).arg(tour));
                return CopieStation(fraiche, copie, false) ? Lance(copie, ms, genre) : Figures{};
            };
            const Figures aussitot = premier("premier", Genre::Fin);
            const Figures apresRepos = premier("repos", Genre::FinApresRepos);
            const Figures suivant = Lance(stations[vitesse], ms);
            const Figures banque = Lance(stations[vitesse], ms, Genre::Banque);
            ok &= !aussitot.empty() && !apresRepos.empty() && !suivant.empty() && !banque.empty();
            Garde(series, vitesse, "first", aussitot);
            Garde(series, vitesse, "first_rested", apresRepos);
            Garde(series, vitesse, "later", suivant);
            Garde(series, vitesse, "bank", banque);
        }
    for (const auto& [nom, valeurs] : series["slow"]) {
        // Of the bank runs, only the switch: their start and end are the later runs' again; of the first
        // runs with a rest, only their end.
        if (nom.rfind("bank_", 0) == 0 && nom != "bank_bank_switch_loop_ms") continue;
        if (nom.rfind("first_rested_", 0) == 0 && nom != "first_rested_end_ms") continue;
        const bool enMs = nom.size() > 3 && nom.compare(nom.size() - 3, 3, "_ms") == 0;
        const std::string base = enMs ? nom.substr(0, nom.size() - 3) : nom;
        const char* unite = enMs ? "ms" : "syncs";
        const double rapide = Mediane(series["fast"][nom]), lente = Mediane(valeurs);
        std::printf("%s_fast: %.1f %s\n%s_slow_disk: %.1f %s\n", base.c_str(), rapide, unite, base.c_str(),
                    lente, unite);
        if (enMs && rapide > 0) std::printf("%s_slow_over_fast: %.2f x\n", base.c_str(), lente / rapide);
    }
    std::fflush(stdout);
    return ok ? 0 : 1;
}
