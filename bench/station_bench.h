#pragma once
// The demo station laid out by its tool in a folder of its own, which becomes the site root of this
// process (VELMORA_ROOT): what the benchmarks that open the main window measure on.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>

inline bool LaStationDemo(const QString& racine) {
    qputenv("VELMORA_ROOT", racine.toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", racine.toLocal8Bit());
    QProcess outil;
    outil.start(QStringLiteral(ZQ3_STATION_DEMO), {racine, QStringLiteral("--morceaux"), QStringLiteral("30"),
                                                   QStringLiteral("--secondes"), QStringLiteral("1")});
    if (!outil.waitForFinished(300000) || outil.exitCode() != 0) {
        std::fprintf(stderr, "The demo station could not be laid out\n");
        return false;
    }
    return true;
}
