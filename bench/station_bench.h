#pragma once
// The demo station laid out by its tool in a folder of its own, which becomes the site root of this
// process (VELMORA_ROOT): what the benchmarks that open the main window measure on.

#include "foundation/instance_unique.h"
#include "foundation/seams.h"
#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

// A runtime folder of this process's own, where the single-instance lock goes: a station's folder made
// by its tool is open to others (0755), which Qt refuses as a runtime folder for its shared one, so
// that a program running on the machine held the benchmark's start.
inline void DossierExecutionPrive() {
    static QTemporaryDir dossier;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dossier.path()));
}

// The tool's options beyond the root: 30 songs of a second each by default.
inline bool LaStationDemo(const QString& racine,
                          const QStringList& options = {QStringLiteral("--morceaux"), QStringLiteral("30"),
                                                        QStringLiteral("--secondes"), QStringLiteral("1")}) {
    qputenv("VELMORA_ROOT", racine.toLocal8Bit());
    DossierExecutionPrive();
    QProcess outil;
    outil.start(QStringLiteral(ZQ3_STATION_DEMO), QStringList{racine} + options);
    if (!outil.waitForFinished(1800000) || outil.exitCode() != 0) {
        std::fprintf(stderr, "The demo station could not be laid out: %s\n",
                     outil.readAllStandardError().constData());
        return false;
    }
    return true;
}

// A copy of the station at source, as it was before any start, at cible; false when it failed. With
// liees, the catalogue's files are links to the source's (a start writes nothing to them, and a large
// one is gigabytes); every other file, and the catalogue's of a run that writes to it, is a copy of its
// own.
inline bool CopieStation(const QString& source, const QString& cible, bool liees = true) {
    QDirIterator fichiers(source, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                          QDirIterator::Subdirectories);
    while (fichiers.hasNext()) {
        const QString de = fichiers.next();
        const QString vers = cible + de.mid(source.size());
        QDir().mkpath(QFileInfo(vers).absolutePath());
        const bool catalogue = liees && de.endsWith(QStringLiteral(".bt6"), Qt::CaseInsensitive);
        const bool fait =
            catalogue ? ::link(QFile::encodeName(de).constData(), QFile::encodeName(vers).constData()) == 0
                      : QFile::copy(de, vers);
        if (!fait) {
            std::fprintf(stderr, "%s could not be copied to %s\n", qPrintable(de), qPrintable(vers));
            return false;
        }
    }
    // On the disk before the start, as a station's files are when it first starts: a start's syncs
    // would otherwise wait for the copy's.
    QProcess sync;
    sync.start(QStringLiteral("sync"), {QStringLiteral("-f"), cible});
    return sync.waitForFinished(600000) && sync.exitCode() == 0;
}

inline double Mediane(std::vector<double> v) {
    if (v.empty()) return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A box met during a benchmark is said on the error output and answered at once as a careful operator
// would (OK, Cancel, Ignore, No): no one is there to click, and a box left waiting held a benchmark
// without a word until its parent gave up.
class BoitesDuBanc final : public Dialogues {
public:
    int vues = 0;
    int MsgBox(const QString& texte, int style, const QString& titre) override {
        ++vues;
        std::fprintf(stderr, "box during the benchmark: %s: %s\n", qPrintable(titre),
                     qPrintable(QString(texte).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
        switch (style & 7) {
        case 1:
        case 3:
        case 5:
            return ReponseMsg::Annuler;
        case 2:
            return ReponseMsg::Ignorer;
        case 4:
            return ReponseMsg::Non;
        default:
            return ReponseMsg::OK;
        }
    }
    std::optional<QString> InputBox(const QString&, const QString&, const QString&, bool,
                                    std::optional<QPoint>) override {
        return std::nullopt;
    }
    std::optional<QString> ChoixFichier(const DemandeFichier&) override { return std::nullopt; }
    std::optional<QStringList> ChoixFichiers(const DemandeFichier&) override { return std::nullopt; }
    std::optional<QString> ChoixDossier(const QString&, const QString&) override { return std::nullopt; }
};
inline BoitesDuBanc& BoitesBanc() {
    static BoitesDuBanc boites;
    return boites;
}

// The main window loaded on that station as the program starts, then shown; false when its load ended
// early. The program's services are made by the load, as the program's start has them made.
inline bool OuvreFenetre(std::unique_ptr<Frm_Main>& fenetre, std::unique_ptr<ServicesDemarrage>& services) {
    InstalleDialogues(&BoitesBanc());
    fenetre = std::make_unique<Frm_Main>();
    if (!fenetre->Form_Load(QString(), services, audioengine::EngineOptions{})) {
        std::fprintf(stderr, "The main window's load ended early\n");
        return false;
    }
    fenetre->show();
    QApplication::processEvents();
    return true;
}

// The window and its services gone, then the single-instance lock given back as the program's end
// gives it: the lock file lies in the station's folder (the runtime folder), which the benchmark
// removes before its static objects go.
inline void FermeFenetre(std::unique_ptr<Frm_Main>& fenetre, std::unique_ptr<ServicesDemarrage>& services) {
    fenetre.reset();
    services.reset();
    LibereVerrouInstance();
}
