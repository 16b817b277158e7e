// Start-up time to a usable main window on the demo station, as the program starts: each start is a
// process of its own that runs the executable's path (the subsystems installed, the settings window
// made, the main window's whole load: settings, audio on the null device, folders, database, site,
// objects, the saved bank's carts on the wall), shows the window and measures from its exec to the
// first turn of its event loop, then ends as a stop signal ends the program. Beside it, in the same
// run, a plain Qt main window (a menu bar, 32 buttons and a tree) taken through the same path. First
// off-screen, then on an X11 screen of its own (xvfb-run, with openbox), where the window system's
// round trips count too. Figures on each: the median of first starts, each on a fresh copy of the demo
// station as its tool lays it out, and of the later starts on one station, each beside the plain
// window's median and their ratio, and the disk syncs of a start.
//
// ZQ3_BENCH_STATION names a station's copy to start on instead of a fresh demo station.

#include "compte_syncs.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/icone_programme.h"
#include "main_window/arret_signaux.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/programme.h"
#include "station_bench.h"

#include <QApplication>
#include <QFile>
#include <QGridLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace {

constexpr int kDemarrages = 7; // later starts and plain windows, each
constexpr int kPremiers = 5;   // first starts, each on a fresh copy of the station

int64_t MonotoneNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// In a child: the time since the parent's exec of this process, printed for the parent.
void DitUtilisable() {
    const int64_t depuis = qEnvironmentVariable("ZQ3_BENCH_T0").toLongLong();
    std::printf("usable_ms: %.1f\nsyncs: %lld\n", double(MonotoneNs() - depuis) / 1e6,
                static_cast<long long>(NombreSyncs()));
    std::fflush(stdout);
}

// The child that starts as the program does (src/app/main.cpp), its window shown, then asked to end.
int EnfantProgramme(int argc, char** argv) {
    FixeFuseauHoraire();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZQ3_Rotalier"));
    InstalleIconeProgramme();
    const auto sousSystemes = InstalleSousSystemes();
    InstalleDialogues(&BoitesBanc());
    const ArretSurSignaux arret;
    const std::optional<int> code = ExecuteFenetrePrincipale(QString(), [](Frm_Main& fenetre) {
        fenetre.show();
        QTimer::singleShot(0, [] {
            DitUtilisable();
            QuitterSurSignal(SIGTERM);
        });
        return QApplication::exec();
    });
    if (!code) std::fprintf(stderr, "The main window's load ended early\n");
    return code && BoitesBanc().vues == 0 ? 0 : 1;
}

// The plain window: what any Qt program of that size takes to show itself.
int EnfantSimple(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow fenetre;
    for (const char* menu : {"Menu", "Dossiers", "Outils", "?"})
        fenetre.menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("Commande"));
    auto* centre = new QWidget;
    auto* grille = new QGridLayout(centre);
    for (int i = 0; i < 32; ++i)
        grille->addWidget(new QPushButton(QStringLiteral("%1%2").arg(QChar(u'A' + i / 8)).arg(i % 8 + 1)),
                          i % 8, i / 8);
    auto* arbre = new QTreeWidget;
    for (int i = 0; i < 30; ++i)
        new QTreeWidgetItem(arbre, {QStringLiteral("Morceau %1").arg(i)});
    grille->addWidget(arbre, 0, 4, 8, 1);
    fenetre.setCentralWidget(centre);
    fenetre.resize(1280, 900);
    fenetre.show();
    QTimer::singleShot(0, [] {
        DitUtilisable();
        QApplication::quit();
    });
    return QApplication::exec();
}

struct Mesure {
    double ms = -1;
    int64_t syncs = 0;
};

// One start of a child, on the platform of this process's environment; on the station at racine when
// one is given.
Mesure Lance(const char* role, const QString& racine = QString()) {
    QProcess enfant;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!racine.isEmpty()) env.insert(QStringLiteral("VELMORA_ROOT"), racine);
    env.insert(QStringLiteral("ZQ3_BENCH_ROLE"), QString::fromLatin1(role));
    env.insert(QStringLiteral("ZQ3_BENCH_T0"), QString::number(MonotoneNs()));
    enfant.setProcessEnvironment(env);
    enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    enfant.start(QCoreApplication::applicationFilePath(), {});
    Mesure m;
    if (!enfant.waitForFinished(180000)) {
        enfant.kill();
        enfant.waitForFinished();
        std::fprintf(stderr, "%s: no end within 3 minutes\n", role);
        return m;
    }
    const QString sortie = QString::fromUtf8(enfant.readAllStandardOutput());
    const auto ms = QRegularExpression(QStringLiteral("usable_ms: ([0-9.]+)")).match(sortie);
    const auto syncs = QRegularExpression(QStringLiteral("syncs: ([0-9]+)")).match(sortie);
    if (enfant.exitCode() != 0 || !ms.hasMatch()) {
        std::fprintf(stderr, "%s: ended with code %d\n%s", role, enfant.exitCode(), qPrintable(sortie));
        return m;
    }
    m.ms = ms.captured(1).toDouble();
    m.syncs = syncs.captured(1).toLongLong();
    return m;
}

double Mediane(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A copy of the station at source, as it was before any start, at cible; false when it failed.
bool CopieStation(const QString& source, const QString& cible) {
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), source, cible});
    if (!cp.waitForFinished(600000) || cp.exitCode() != 0) return false;
    // On the disk before the start, as a station's files are when it first starts: a start's syncs
    // would otherwise wait for the copy's.
    QProcess sync;
    sync.start(QStringLiteral("sync"), {QStringLiteral("-f"), cible});
    return sync.waitForFinished(600000) && sync.exitCode() == 0;
}

// Rounds of the program's start, on the station that station(round) names (empty: this process's),
// and of the plain window, taking turns so that a neighbour's burst on a shared machine spoils both
// alike; their medians, the program's disk syncs and the ratio printed as the "genre" starts' figures,
// the plain window's under its own name. False when a start failed or a station could not be had.
bool Tours(const char* plateforme, const char* genre, const char* simpleNom, int tours,
           const std::function<std::optional<QString>(int)>& station) {
    bool ok = true;
    std::vector<double> programme, simple;
    int64_t syncs = 0;
    for (int i = 0; i < tours; ++i) {
        const std::optional<QString> racine = station(i);
        if (!racine) return false;
        const Mesure p = Lance("programme", *racine), s = Lance("simple");
        ok &= p.ms >= 0 && s.ms >= 0;
        programme.push_back(p.ms);
        simple.push_back(s.ms);
        syncs = p.syncs;
    }
    const double mp = Mediane(programme), ms = Mediane(simple);
    std::printf("%s_start_to_usable_window_%s: %.1f ms\n", genre, plateforme, mp);
    std::printf("%s_start_disk_syncs_%s: %lld syncs\n", genre, plateforme, static_cast<long long>(syncs));
    std::printf("%s_%s: %.1f ms\n", simpleNom, plateforme, ms);
    std::printf("%s_start_over_plain_window_%s: %.1f x\n", genre, plateforme, ms > 0 ? mp / ms : 0);
    std::fflush(stdout);
    return ok;
}

// The figures of one platform, suffixed with its name; false when a start failed. With a fresh station
// (never started), the first starts are measured on copies of it, then the later ones on it.
bool Figures(const char* plateforme, const QString& fraiche) {
    bool ok = true;
    if (!fraiche.isEmpty()) {
        QTemporaryDir copies;
        ok &= Tours(plateforme, "first", "plain_window_beside_first_starts", kPremiers,
                    [&](int i) -> std::optional<QString> {
                        const QString copie = copies.filePath(QString::number(i));
                        if (CopieStation(fraiche, copie)) return copie;
                        std::fprintf(stderr, "The station could not be copied to %s\n", qPrintable(copie));
                        return std::nullopt;
                    });
        // The station's own first start, so that the starts below are later ones.
        ok &= Lance("programme").ms >= 0;
    }
    const bool suivants = Tours(plateforme, "later", "plain_window_to_usable_window", kDemarrages,
                                [](int) { return std::optional<QString>(QString()); });
    return ok && suivants;
}

// Under xvfb-run: openbox manages the screen, as a station's desktop has a window manager, then the
// same figures on it.
int SousX11() {
    QProcess openbox;
    openbox.start(QStringLiteral("openbox"), {});
    openbox.waitForStarted();
    QThread::msleep(500); // openbox takes the screen before the first window is mapped
    const bool ok = Figures("x11", qEnvironmentVariable("ZQ3_BENCH_FRAICHE"));
    openbox.terminate();
    openbox.waitForFinished(5000);
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray role = qgetenv("ZQ3_BENCH_ROLE");
    if (role == "programme") return EnfantProgramme(argc, argv);
    if (role == "simple") return EnfantSimple(argc, argv);
    QCoreApplication app(argc, argv);
    if (role == "x11") return SousX11();

    // A fresh station for each platform, copied aside before its first start, and the one the later
    // starts run on.
    QTemporaryDir racine;
    const QString fraiche = racine.filePath(QStringLiteral("fraiche")),
                  fraicheX11 = racine.filePath(QStringLiteral("fraiche_x11")),
                  station = racine.filePath(QStringLiteral("station")),
                  stationX11 = racine.filePath(QStringLiteral("station_x11"));
    const QByteArray existante = qgetenv("ZQ3_BENCH_STATION");
    if (existante.isEmpty()) {
        if (!LaStationDemo(fraiche) || !CopieStation(fraiche, fraicheX11) ||
            !CopieStation(fraiche, station) || !CopieStation(fraiche, stationX11))
            return 1;
        qputenv("VELMORA_ROOT", QFile::encodeName(station));
    } else {
        qputenv("VELMORA_ROOT", existante);
        DossierExecutionPrive();
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bool ok = Figures("offscreen", existante.isEmpty() ? fraiche : QString());
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        std::printf("x11: xvfb-run or openbox missing\n");
        return 1;
    }
    QProcess x11;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ3_BENCH_ROLE"), QStringLiteral("x11"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (existante.isEmpty()) {
        // The later starts on X11 begin on a station that no start has touched, as off-screen.
        env.insert(QStringLiteral("VELMORA_ROOT"), stationX11);
        env.insert(QStringLiteral("ZQ3_BENCH_FRAICHE"), fraicheX11);
    }
    x11.setProcessEnvironment(env);
    x11.setProcessChannelMode(QProcess::ForwardedChannels);
    x11.start(QStringLiteral("xvfb-run"),
              {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"),
               QCoreApplication::applicationFilePath()});
    ok &= x11.waitForFinished(1800000) && x11.exitCode() == 0;
    return ok ? 0 : 1;
}
