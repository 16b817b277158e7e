#pragma once
// The demo station laid out by its tool in a folder of its own, which becomes the site root of this
// process (VELMORA_ROOT): what the benchmarks that open the main window measure on.

#include "main_window/frm_main.h"
#include "main_window/services_demarrage.h"

#include <QApplication>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>

// The tool's options beyond the root: 30 songs of a second each by default.
inline bool LaStationDemo(const QString& racine,
                          const QStringList& options = {QStringLiteral("--morceaux"), QStringLiteral("30"),
                                                        QStringLiteral("--secondes"), QStringLiteral("1")}) {
    qputenv("VELMORA_ROOT", racine.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", racine.toLocal8Bit());
    QProcess outil;
    outil.start(QStringLiteral(ZQ3_STATION_DEMO), QStringList{racine} + options);
    if (!outil.waitForFinished(1800000) || outil.exitCode() != 0) {
        std::fprintf(stderr, "The demo station could not be laid out: %s\n",
                     outil.readAllStandardError().constData());
        return false;
    }
    return true;
}

// The main window loaded on that station as the program starts, then shown; false when its load ended
// early. The program's services are made by the load, as the program's start has them made.
inline bool OuvreFenetre(std::unique_ptr<Frm_Main>& fenetre, std::unique_ptr<ServicesDemarrage>& services) {
    fenetre = std::make_unique<Frm_Main>();
    if (!fenetre->Form_Load(QString(), services, audioengine::EngineOptions{})) {
        std::fprintf(stderr, "The main window's load ended early\n");
        return false;
    }
    fenetre->show();
    QApplication::processEvents();
    return true;
}
