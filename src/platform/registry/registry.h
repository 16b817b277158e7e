#pragma once
// The registry of the station's Windows machines, kept in one INI file of the site. Each key is a
// section named by its root and path ("HKCU\Software\Quenbrel\Velmora", the roots kept apart); each
// value is one entry whose name is quoted and whose data carries its type:
//   "PW"=sz:"abc"        "ThemeActive"=dword:1        "Liste"=hex(7):61,00,00
// String data are the bytes the ANSI functions pass: printable ASCII as it stands, other bytes as \xNN.
// The unnamed (default) value of a key is written @. Keys and value names match without regard to case.
// Nothing is kept between calls, so that several programs share the file, except by an object made for
// one operation's calls (a value's key opened and its value queried), which reads the file once. Writes
// are made in the call, or left behind it to the profile layer's writer (platform/profile/write_behind.h),
// which puts them in the file, locked and whole, on its own thread: every read sees them at once.

#include "platform/profile/write_behind.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace registry {

constexpr uint32_t HKEY_CLASSES_ROOT = 0x80000000u;
constexpr uint32_t HKEY_CURRENT_USER = 0x80000001u;
constexpr uint32_t HKEY_LOCAL_MACHINE = 0x80000002u;
constexpr uint32_t HKEY_USERS = 0x80000003u;
constexpr uint32_t HKEY_CURRENT_CONFIG = 0x80000005u;

constexpr uint32_t REG_NONE = 0;
constexpr uint32_t REG_SZ = 1;
constexpr uint32_t REG_EXPAND_SZ = 2;
constexpr uint32_t REG_BINARY = 3;
constexpr uint32_t REG_DWORD = 4;
constexpr uint32_t REG_MULTI_SZ = 7;

constexpr int32_t ERROR_SUCCESS = 0;
constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
constexpr int32_t ERROR_INVALID_HANDLE = 6;
constexpr int32_t ERROR_MORE_DATA = 234;
constexpr int32_t ERROR_BADKEY = 1010;
constexpr int32_t ERROR_CANTREAD = 1012;
constexpr int32_t ERROR_CANTWRITE = 1013;

// An open key: the section it is kept in.
struct Key {
    QString section;
    bool open = false;
};

class Registry {
public:
    // The native path of the registry file. One operation's object keeps the lines it read for its
    // next calls (its own writes read the file again).
    enum class Reads { EachCall, OneOperation };
    // Now: a write is in the file, synced, when it returns (a refusal gives ERROR_CANTWRITE). Behind:
    // it is queued for the writer and returns at once, refused at once (ERROR_CANTWRITE) only when the
    // file is read-only or its folder is missing; what the writer could not write is among
    // profile::TakeWriteFailures.
    enum class Writes { Now, Behind };
    explicit Registry(QString file, Reads reads = Reads::EachCall, Writes writes = Writes::Now);

    // Opens the key, creating it when it is missing. ERROR_INVALID_HANDLE for an unknown root.
    int32_t RegCreateKeyA(uint32_t root, const QString& subKey, Key* result) const;

    // Creates those of the keys that are missing, in their order, with one write of the file: the
    // file RegCreateKeyA would leave after each in turn, for a caller about to open many.
    int32_t RegCreateKeysA(uint32_t root, const QStringList& subKeys) const;

    // Opens a key that exists, and writes nothing: ERROR_FILE_NOT_FOUND when it is missing,
    // ERROR_INVALID_HANDLE for an unknown root.
    int32_t RegOpenKeyExA(uint32_t root, const QString& subKey, Key* result) const;

    // Type and data of a value. With data null, only the type and the size in bytes are given;
    // otherwise *size is the room offered: too little gives ERROR_MORE_DATA and the size needed, else
    // the data and their size. A missing value gives ERROR_FILE_NOT_FOUND and a size of 0.
    int32_t RegQueryValueExA(const Key& key, const QString& valueName, uint32_t* type, QByteArray* data,
                             uint32_t* size) const;

    int32_t RegSetValueExA(const Key& key, const QString& valueName, uint32_t type,
                           const QByteArray& data) const;

    int32_t RegCloseKey(Key& key) const;

private:
    // The file's lines, the writes still behind the caller applied, read again at each call unless kept
    // for one operation.
    std::optional<QStringList> Lines() const;
    // Creates the sections, or sets the value of each key (a key's value being its entry's text).
    int32_t Edit(const QList<profile::PendingKey>& changes) const;

    QString file_;
    Reads reads_;
    Writes writes_;
    mutable std::optional<QStringList> kept_;
};

} // namespace registry
