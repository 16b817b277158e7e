/*
 * Keeps the table from driver path to back-end, and fills it with simulated cards when an INI file
 * asks for them. LoadSimulation reads the file, builds one set of cards and adds it under each
 * path named there; callers then reach it through driver, as they would any other entry. Paths are
 * compared without regard to case.
 */
#include "platform/dio/driver_registry.h"

#include "platform/dio/simulated_cards.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace dio {

namespace {

// A small INI reader: "[Section]" lines, "key=value" lines (both trimmed), ";" comments. Backslashes in
// values stay as they are, for path texts.
using Sections = QHash<QString, QHash<QString, QString>>;

// Section and key names are stored in lower case, so lookups must use lower case too. A file that
// cannot be opened gives no sections, a repeated key keeps its last value, and a value may itself
// contain '='.
Sections ReadIni(const QString& file) {
    Sections sections;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return sections;
    QString section;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype equal = line.indexOf(u'=');
        if (equal <= 0) continue;
        sections[section].insert(line.left(equal).trimmed().toLower(), line.mid(equal + 1).trimmed());
    }
    return sections;
}

// Base 0 lets the prefix choose the notation: 0x10 is 16 and 010 is 8. A missing or unreadable
// value gives the fallback; a larger one keeps its low 16 bits.
int16_t Number(const QHash<QString, QString>& keys, const char* key, int16_t fallback) {
    bool ok = false;
    const int v = keys.value(QString::fromLatin1(key).toLower()).toInt(&ok, 0);
    return ok ? static_cast<int16_t>(v) : fallback;
}

} // namespace

// A path already present has its driver and version replaced, so each path keeps a single entry.
// The registry then gives up its share in the old driver, and raw pointers from driver() may no
// longer be valid.
void DriverRegistry::add(const QString& path, std::shared_ptr<DriverApi> driver, const QString& version) {
    for (Entry& e : entries_)
        if (e.path.compare(path, Qt::CaseInsensitive) == 0) {
            e = {path, std::move(driver), version};
            return;
        }
    entries_.append({path, std::move(driver), version});
}

const DriverRegistry::Entry* DriverRegistry::find(const QString& path) const {
    const QString wanted = path.trimmed();
    for (const Entry& e : entries_)
        if (e.path.compare(wanted, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

DriverApi* DriverRegistry::driver(const QString& path) const {
    const Entry* e = find(path);
    return e ? e->driver.get() : nullptr;
}

QString DriverRegistry::version(const QString& path) const {
    const Entry* e = find(path);
    return e ? e->version : QString();
}

DriverRegistry& Drivers() {
    static DriverRegistry registry;
    return registry;
}

// Without a socket key, the socket lies in the INI file's own directory.
QString SimulationSocket(const QString& iniFile) {
    const QString socket = ReadIni(iniFile).value(QStringLiteral("drivers")).value(QStringLiteral("socket"));
    return socket.isEmpty() ? QFileInfo(iniFile).absolutePath() + QStringLiteral("/CarteES.sock") : socket;
}

Simulation LoadSimulation(const QString& iniFile, DriverRegistry& registry) {
    Simulation simulation;
    const Sections ini = ReadIni(iniFile);
    const QHash<QString, QString> drivers = ini.value(QStringLiteral("drivers"));
    const QString uniDaq = drivers.value(QStringLiteral("unidaq"));
    const QString p16r16 = drivers.value(QStringLiteral("p16r16"));
    // With neither driver path given there is no simulation: the registry stays untouched and the
    // result empty.
    if (uniDaq.isEmpty() && p16r16.isEmpty()) return simulation;

    QVector<SimulatedCard> cards;
    // A missing Count means one card, a negative one none. Sections are numbered from 0, and a key
    // left out keeps SimulatedCard's own default.
    const int count = std::max<int>(0, Number(ini.value(QStringLiteral("cards")), "Count", 1));
    for (int i = 0; i < count; ++i) {
        const QHash<QString, QString> keys = ini.value(QStringLiteral("card%1").arg(i));
        SimulatedCard c;
        c.model = keys.value(QStringLiteral("model"), c.model);
        c.boardType = Number(keys, "BoardType", c.boardType);
        c.address = Number(keys, "Address", c.address);
        c.inputPorts = Number(keys, "InputPorts", c.inputPorts);
        c.outputPorts = Number(keys, "OutputPorts", c.outputPorts);
        c.configurablePorts = Number(keys, "ConfigurablePorts", c.configurablePorts);
        c.portWidth = Number(keys, "PortWidth", c.portWidth);
        cards.append(c);
    }
    // Both paths share this one object, so the two drivers act on the same cards.
    simulation.cards = std::make_shared<SimulatedCards>(cards);
    if (!uniDaq.isEmpty())
        registry.add(uniDaq, simulation.cards, drivers.value(QStringLiteral("unidaqversion")));
    if (!p16r16.isEmpty())
        registry.add(p16r16, simulation.cards, drivers.value(QStringLiteral("p16r16version")));
    simulation.socket = SimulationSocket(iniFile);
    return simulation;
}

} // namespace dio
