// Start-up time to a usable main window, as the program starts: each start is a process of its own
// that runs the executable's path (the subsystems installed, the settings window made, the main
// window's whole load: settings, audio on the null device, folders, database, site, objects, the saved
// bank's carts on the wall), shows the window and measures from its exec to the first turn of its event
// loop, then ends as a stop signal ends the program. Beside it, in the same run, a plain Qt main window
// (a menu bar, 32 buttons and a tree) taken through the same path. First off-screen, then on an X11
// screen of its own (xvfb-run, with openbox), where the window system's round trips count too.
//
// On two demo stations laid out by their tool for the run, with a catalogue of 1 000 and of 1 000 000
// songs beside the demo's own (the large one in the system's temporary folder, removed at the end):
// on each, the median of first starts, each on a fresh copy of the station as its tool laid it out,
// and of the later starts on one station, each beside the plain window's median and their ratio, the
// files a start creates, the renames and the disk syncs it makes, and the ratio of the large
// station's starts to the small one's.
//
// ZQ3_BENCH_STATION names a station's copy to start on instead (later starts only);
// ZQ3_BENCH_CATALOGUES the catalogue sizes, separated by commas ("1000,1000000" by default).

#include "compte_creations.h"
#include "compte_syncs.h"
#include "foundation/fuseau_horaire.h"
#include "foundation/icone_programme.h"
#include "main_window/arret_signaux.h"
#include "main_window/fermeture.h"
#include "main_window/frm_main.h"
#include "main_window/programme.h"
#include "programme_banc.h"
#include "station_bench.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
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

// In a child: the time since the parent's exec of this process, and what it did to the disk until
// then, printed for the parent.
void DitUtilisable() {
    const int64_t depuis = qEnvironmentVariable("ZQ3_BENCH_T0").toLongLong();
    std::printf("usable_ms: %.1f\nsyncs: %lld\ncreated: %lld\nrenamed: %lld\n",
                double(MonotoneNs() - depuis) / 1e6, static_cast<long long>(NombreSyncs()),
                static_cast<long long>(NombreCreations()), static_cast<long long>(NombreRenommages()));
    std::fflush(stdout);
}

// The child that starts as the program does (src/app/main.cpp), its window shown, then asked to end.
int EnfantProgramme(int argc, char** argv) {
    const ProgrammeDuBanc programme(argc, argv);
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
    int64_t syncs = 0, creations = 0, renommages = 0;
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
    if (enfant.exitCode() != 0 || !ms.hasMatch()) {
        std::fprintf(stderr, "%s: ended with code %d\n%s", role, enfant.exitCode(), qPrintable(sortie));
        return m;
    }
    const auto nombre = [&](const char* nom) {
        return QRegularExpression(QString::fromLatin1(nom) + QStringLiteral(": ([0-9]+)"))
            .match(sortie)
            .captured(1)
            .toLongLong();
    };
    m.ms = ms.captured(1).toDouble();
    m.syncs = nombre("syncs");
    m.creations = nombre("created");
    m.renommages = nombre("renamed");
    return m;
}

// The medians of one kind of start on one station, and the plain window's beside them.
struct Figure {
    double programme = -1, simple = -1;
};

// Rounds of the program's start, on the station that station(round) names (empty: this process's),
// and of the plain window, taking turns so that a neighbour's burst on a shared machine spoils both
// alike; their medians, the program's disk syncs, files created and renames, and the ratio printed as
// the "genre" starts' figures, the plain window's under its own name, each with the suffix. Nothing when
// a start failed or a station could not be had.
std::optional<Figure> Tours(const QString& suffixe, const char* genre, const char* simpleNom, int tours,
                            const std::function<std::optional<QString>(int)>& station) {
    bool ok = true;
    std::vector<double> programme, simple;
    Mesure derniere;
    for (int i = 0; i < tours; ++i) {
        const std::optional<QString> racine = station(i);
        if (!racine) return std::nullopt;
        const Mesure p = Lance("programme", *racine), s = Lance("simple");
        ok &= p.ms >= 0 && s.ms >= 0;
        programme.push_back(p.ms);
        simple.push_back(s.ms);
        derniere = p;
    }
    Figure f{Mediane(programme), Mediane(simple)};
    const QByteArray fin = suffixe.toLatin1();
    std::printf("%s_start_to_usable_window%s: %.1f ms\n", genre, fin.constData(), f.programme);
    std::printf("%s_start_disk_syncs%s: %lld syncs\n", genre, fin.constData(),
                static_cast<long long>(derniere.syncs));
    std::printf("%s_start_files_created%s: %lld files\n", genre, fin.constData(),
                static_cast<long long>(derniere.creations));
    std::printf("%s_start_renames%s: %lld renames\n", genre, fin.constData(),
                static_cast<long long>(derniere.renommages));
    std::printf("%s%s: %.1f ms\n", simpleNom, fin.constData(), f.simple);
    std::printf("%s_start_over_plain_window%s: %.1f x\n", genre, fin.constData(),
                f.simple > 0 ? f.programme / f.simple : 0);
    std::fflush(stdout);
    if (!ok) return std::nullopt;
    return f;
}

// A station to measure: its catalogue's size (0: a station named by ZQ3_BENCH_STATION), the fresh
// copy as its tool laid it out (empty: no first starts) and the station the later starts run on.
struct StationBanc {
    int morceaux = 0;
    QString fraiche, station;
};

QString Suffixe(const StationBanc& s, const char* plateforme) {
    return (s.morceaux > 0 ? QStringLiteral("_%1_songs").arg(s.morceaux) : QString()) + u'_' +
           QString::fromLatin1(plateforme);
}

// The figures of one station on one platform; false when a start failed. With a fresh station (never
// started), the first starts are measured on copies of it, then the later ones on the station, after
// its own first start.
bool Figures(const char* plateforme, const StationBanc& s, std::map<QString, Figure>& figures) {
    bool ok = true;
    const QString suffixe = Suffixe(s, plateforme);
    if (!s.fraiche.isEmpty()) {
        QTemporaryDir copies(QFileInfo(s.fraiche).absolutePath() + QStringLiteral("/copies-XXXXXX"));
        const auto premiers = Tours(suffixe, "first", "plain_window_beside_first_starts", kPremiers,
                                    [&](int i) -> std::optional<QString> {
                                        const QString copie = copies.filePath(QString::number(i));
                                        if (CopieStation(s.fraiche, copie)) return copie;
                                        return std::nullopt;
                                    });
        ok &= premiers.has_value();
        if (premiers) figures[QStringLiteral("first") + suffixe] = *premiers;
        ok &= Lance("programme", s.station).ms >= 0;
    }
    const auto suivants = Tours(suffixe, "later", "plain_window_to_usable_window", kDemarrages,
                                [&](int) { return std::optional<QString>(s.station); });
    if (suivants) figures[QStringLiteral("later") + suffixe] = *suivants;
    return ok && suivants.has_value();
}

// Each station's figures on the platform, then the largest catalogue's starts over the smallest's.
bool ToutesFigures(const char* plateforme, const std::vector<StationBanc>& stations) {
    bool ok = true;
    std::map<QString, Figure> figures;
    for (const StationBanc& s : stations)
        ok &= Figures(plateforme, s, figures);
    if (stations.size() < 2) return ok;
    const StationBanc &petite = stations.front(), &grande = stations.back();
    for (const char* genre : {"first", "later"}) {
        const auto p = figures.find(QString::fromLatin1(genre) + Suffixe(petite, plateforme));
        const auto g = figures.find(QString::fromLatin1(genre) + Suffixe(grande, plateforme));
        if (p == figures.end() || g == figures.end() || p->second.programme <= 0) continue;
        std::printf("%s_start_%d_over_%d_songs_%s: %.2f x\n", genre, grande.morceaux, petite.morceaux,
                    plateforme, g->second.programme / p->second.programme);
    }
    std::fflush(stdout);
    return ok;
}

// The stations as the environment names them for a child: "songs|fresh|station;..." .
std::vector<StationBanc> StationsDe(const QString& texte) {
    std::vector<StationBanc> stations;
    for (const QString& s : texte.split(u';', Qt::SkipEmptyParts)) {
        const QStringList champs = s.split(u'|');
        if (champs.size() == 3) stations.push_back({champs[0].toInt(), champs[1], champs[2]});
    }
    return stations;
}

QString TexteStations(const std::vector<StationBanc>& stations) {
    QStringList textes;
    for (const StationBanc& s : stations)
        textes << QStringLiteral("%1|%2|%3").arg(s.morceaux).arg(s.fraiche, s.station);
    return textes.join(u';');
}

// Under xvfb-run: openbox manages the screen, as a station's desktop has a window manager, then the
// same figures on it.
int SousX11() {
    QProcess openbox;
    openbox.start(QStringLiteral("openbox"), {});
    openbox.waitForStarted();
    QThread::msleep(500); // openbox takes the screen before the first window is mapped
    const bool ok = ToutesFigures("x11", StationsDe(qEnvironmentVariable("ZQ3_BENCH_STATIONS")));
    openbox.terminate();
    openbox.waitForFinished(5000);
    return ok ? 0 : 1;
}

// A demo station with a catalogue of that many songs laid out at fraiche, never started, and two
// copies of it for the later starts, off-screen and on X11.
bool LaStation(int morceaux, const QString& dossier, StationBanc& horsEcran, StationBanc& x11) {
    const QString fraiche = dossier + QStringLiteral("/fraiche");
    QStringList options{QStringLiteral("--morceaux"),  QStringLiteral("30"),
                        QStringLiteral("--secondes"),  QStringLiteral("1"),
                        QStringLiteral("--catalogue"), QString::number(morceaux)};
    if (!LaStationDemo(fraiche, options)) return false;
    horsEcran = {morceaux, fraiche, dossier + QStringLiteral("/station")};
    x11 = {morceaux, fraiche, dossier + QStringLiteral("/station_x11")};
    return CopieStation(fraiche, horsEcran.station) && CopieStation(fraiche, x11.station);
}

} // namespace

int main(int argc, char** argv) {
    const QByteArray role = qgetenv("ZQ3_BENCH_ROLE");
    if (role == "programme") return EnfantProgramme(argc, argv);
    if (role == "simple") return EnfantSimple(argc, argv);
    QCoreApplication app(argc, argv);
    if (role == "x11") return SousX11();

    // The stations in the system's temporary folder, removed at the end.
    QTemporaryDir racine;
    std::vector<StationBanc> horsEcran, x11;
    const QByteArray existante = qgetenv("ZQ3_BENCH_STATION");
    if (existante.isEmpty()) {
        const QString tailles = qEnvironmentVariable("ZQ3_BENCH_CATALOGUES", QStringLiteral("1000,1000000"));
        for (const QString& taille : tailles.split(u',', Qt::SkipEmptyParts)) {
            const QString dossier = racine.filePath(taille.trimmed());
            StationBanc h, x;
            if (!LaStation(taille.trimmed().toInt(), dossier, h, x)) return 1;
            horsEcran.push_back(h);
            x11.push_back(x);
        }
    } else {
        horsEcran.push_back({0, QString(), QString::fromLocal8Bit(existante)});
        x11 = horsEcran;
    }
    DossierExecutionPrive();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    bool ok = ToutesFigures("offscreen", horsEcran);
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()) {
        std::printf("x11: xvfb-run or openbox missing\n");
        return 1;
    }
    QProcess serveurX;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZQ3_BENCH_ROLE"), QStringLiteral("x11"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ZQ3_BENCH_STATIONS"), TexteStations(x11));
    serveurX.setProcessEnvironment(env);
    serveurX.setProcessChannelMode(QProcess::ForwardedChannels);
    serveurX.start(QStringLiteral("xvfb-run"),
                   {QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-screen 0 1600x1000x24"),
                    QCoreApplication::applicationFilePath()});
    ok &= serveurX.waitForFinished(3600000) && serveurX.exitCode() == 0;
    return ok ? 0 : 1;
}
