/*
 * Reports on the machine: a 64-bit tick, the system's name and version, the UTC offset, special
 * folders and free disk space. The tick and the offset go through the current clock, so replacing
 * that clock changes both, while the rest is read through Qt. The tick keeps state between calls
 * and the version record is filled once; the other answers are worked out afresh.
 */
#include "foundation/systeme_info.h"

#include "foundation/chemins.h"
#include "foundation/erreurs.h"
#include "foundation/remise_tick.h"
#include "foundation/seams.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>
#include <QVersionNumber>

namespace {
struct EtatTick {
    int64_t dernier = 0;
    int64_t decalage = 0;
};
EtatTick& Tick() {
    static EtatTick etat;
    return etat;
}

QString NomNoyau() {
    QString type = QSysInfo::kernelType();
    if (!type.isEmpty()) type[0] = type[0].toUpper();
    return type + u' ' + QSysInfo::kernelVersion();
}

} // namespace

int64_t GetTickCount64() {
    EtatTick& e = Tick();
    const int64_t t = HorlogeCourante().Tick32();
    // The 32-bit tick wraps about every 49.7 days, and a reading lower than the last counts as one
    // wrap. From 4294967290 to 5, the offset becomes 4294967296 and the result 4294967301, 11 ms
    // on. A wrap is noticed only if calls come often enough to see the drop.
    if (t < e.dernier) e.decalage += int64_t(1) << 32;
    e.dernier = t;
    return e.decalage + t;
}

// Clears the last reading with the offset: left behind, it would make a clock restarting lower
// look like a wrap.
void RAZTickCount64() {
    Tick() = EtatTick{};
}

void RemplitInfoVersionSysteme() {
    // A platform id other than 0 marks the record as filled, and its values are kept.
    if (InfoVersionSysteme.dwPlatformId != 0) return;
    // Parsing stops at the suffix: "5.15.0-91-generic" gives 5, 15 and 0.
    const QVersionNumber noyau = QVersionNumber::fromString(QSysInfo::kernelVersion());
    InfoVersionSysteme.dwMajorVersion = static_cast<uint32_t>(noyau.majorVersion());
    InfoVersionSysteme.dwMinorVersion = static_cast<uint32_t>(noyau.minorVersion());
    InfoVersionSysteme.dwBuildNumber = static_cast<uint32_t>(noyau.microVersion());
    InfoVersionSysteme.szCSDVersion.clear();
    InfoVersionSysteme.dwPlatformId = PlateformeNT;
}

QString GetOSDisplayString() {
    Procedure p(QStringLiteral("Lib_Systeme:GetOSDisplayString"));
    QString texte;
    p.Etape(10, [&] {
        QString distribution = QSysInfo::prettyProductName(); // from /etc/os-release
        if (distribution.isEmpty()) distribution = QStringLiteral("Linux");
        texte = distribution + QStringLiteral(", ") + NomNoyau() + QStringLiteral(", ") +
                QSysInfo::currentCpuArchitecture();
    });
    return texte;
}

int16_t GetGMTOffSet() {
    Procedure p(QStringLiteral("Lib_Systeme:GetGMTOffSet"));
    int16_t minutes = 0;
    // Asked of the time zone at each call, so that a change to or from daylight saving during a long
    // run is followed.
    p.Etape(10, [&] { minutes = static_cast<int16_t>(HorlogeCourante().Maintenant().offsetFromUtc() / 60); });
    return minutes;
}

// An identifier not handled here gives an empty text.
QString GetSpecialFolderLocation(int32_t csidl) {
    Procedure p(QStringLiteral("Lib_Systeme:GetSpecialFolderLocation"));
    QString dossier;
    p.Etape(10, [&] {
        switch (csidl) {
        case CSIDL_PROGRAM_FILES:
            dossier = QStringLiteral("C:\\Program Files");
            break;
        case CSIDL_STARTUP:
            // The desktop's autostart folder stands in for the start-up folder.
            dossier =
                TexteDepuisNatif(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                 QStringLiteral("/autostart"));
            break;
        default:
            break;
        }
    });
    return dossier;
}

double EspaceLibreDisque(const QString& chemin) {
    const auto natif = CheminNatif(chemin);
    // A result of 0 can mean an unusable path as well as a full disk; otherwise it is in units of
    // 1024 bytes.
    if (!natif || !QFileInfo::exists(*natif)) return 0;
    const QStorageInfo disque(*natif);
    if (!disque.isValid() || !disque.isReady()) return 0;
    // All the free space of the disk, not only what this user may fill.
    return static_cast<double>(disque.bytesFree()) / 1024.0;
}
