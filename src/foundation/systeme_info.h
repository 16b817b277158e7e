#pragma once
// Facts about the machine: the tick count, the system's version, the time zone, special folders and
// free disk space.

#include <QString>
#include <cstdint>

// Milliseconds since the machine started, on 64 bits: the 32-bit system tick with its wraps counted.
// A wrap is seen as long as the program asks at least once every 49.7 days.
int64_t GetTickCount64();

// The code of the Windows version that other parts branch on (7 to 11, 10, ...). This build runs on
// no Windows: it stays 0, so the branches for an unlisted version are the ones taken.
inline int32_t VersionWindows = 0;
// Whether the system is a 64-bit one; the Linux build is taken as such.
inline bool Windows64Bits = true;

// The system version record; the platform identifier 2 stands for the family that has network shares
// and per-user settings.
struct InfoVersion {
    uint32_t dwMajorVersion = 0;
    uint32_t dwMinorVersion = 0;
    uint32_t dwBuildNumber = 0;
    uint32_t dwPlatformId = 0;
    QString szCSDVersion;
};
inline InfoVersion InfoVersionSysteme;
constexpr uint32_t PlateformeNT = 2;

// Fills InfoVersionSysteme from the running kernel, unless it is already filled.
void RemplitInfoVersionSysteme();

// The system's name for the log and the about box: distribution, kernel and architecture.
QString GetOSDisplayString();

// Minutes to add to Greenwich time to get local time now (daylight saving included).
int16_t GetGMTOffSet();

// Special folders that callers ask for.
constexpr int32_t CSIDL_STARTUP = 7;
constexpr int32_t CSIDL_PROGRAM_FILES = 38;

// The path text of a special folder, without a closing backslash; empty for one this system lacks.
QString GetSpecialFolderLocation(int32_t csidl);

// Free space of the disk that holds the path text, in KB (1024 bytes); 0 when it cannot be known.
double EspaceLibreDisque(const QString& chemin);
