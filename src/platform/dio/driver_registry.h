#pragma once
// Which back-end stands for which driver file. The program looks for its drivers by file path text
// ("C:\Windows\System32\UniDAQ.dll"): here a path names a file that exists when a back-end is
// registered for it, and that back-end answers the driver's routines. Nothing is registered at first:
// no driver file, no card.
//
// A site simulates its cards in "CarteES.ini" beside its drive map (LoadSimulation below):
//   [Drivers]   UniDAQ=C:\Windows\System32\UniDAQ.dll   UniDAQVersion=2.6.0.0
//               P16R16=<path text>                      Socket=<local socket; default CarteES.sock>
//   [Cards]     Count=1
//   [Card0]     Model=PCI-P16R16  BoardType=0  Address=8192  InputPorts=1  OutputPorts=1
//               ConfigurablePorts=0  PortWidth=16

#include "platform/dio/driver_api.h"

#include <QString>
#include <QVector>
#include <memory>

namespace dio {

class SimulatedCards;

class DriverRegistry {
public:
    // The back-end answers for the driver file at that path text; the version is its file's version text.
    void add(const QString& path, std::shared_ptr<DriverApi> driver, const QString& version = {});
    void clear() { entries_.clear(); }
    // The back-end standing for the path text (letter case ignored), null when none does.
    DriverApi* driver(const QString& path) const;
    bool has(const QString& path) const { return driver(path) != nullptr; }
    QString version(const QString& path) const;

private:
    struct Entry {
        QString path;
        std::shared_ptr<DriverApi> driver;
        QString version;
    };
    const Entry* find(const QString& path) const;
    QVector<Entry> entries_;
};

// The registry of the run.
DriverRegistry& Drivers();

struct Simulation {
    std::shared_ptr<SimulatedCards> cards; // null when the file sets no driver up
    QString socket;                        // the helper's local socket (a native path)
};

// Reads the native INI file and registers its simulated cards for the driver paths it names. An absent
// or empty file sets nothing up.
Simulation LoadSimulation(const QString& iniFile, DriverRegistry& registry);

// The helper's socket that the file sets up: its "Socket", else "CarteES.sock" beside the file.
QString SimulationSocket(const QString& iniFile);

} // namespace dio
