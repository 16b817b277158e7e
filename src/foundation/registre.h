#pragma once
// Single registry values read and written as text: the desktop theme state, the option and bank lock
// entries. The registry itself is the site's "Registre.ini" (platform/registry), shared by the programs
// of the machine; its values travel in the system's 8-bit code page. Its writes (a value, a key that a
// read creates) go behind the caller, to the settings' writer thread, so that no call waits on the disk:
// every read sees them at once, a write the thread could not make is said in the log at the next write
// and at AttendEcrituresIni, and the end waits for them and names the file among those not saved. A
// caller that must answer for its write waits for it with EcrituresAttendues::DuNatif(FichierRegistre()).

#include <QString>
#include <QStringList>
#include <cstdint>

// Result of an empty key path (or, when writing, an empty value name).
constexpr int32_t ErreurCleRegistre = 1010;

// Reads a value as text: a string as it stands, a number as its signed decimal text; a missing or empty
// value gives 0 and an empty text, a value of another type the code 234 and an empty text. The key is
// created when it is missing. Root 0 lets the system's family choose the root.
int32_t Reg_GetValue(uint32_t racine, const QString& cheminCle, const QString& nomValeur, QString& donnees);

// Creates those of the keys that are missing with one write of the registry file, for a caller about to
// read many: each read then finds its key and writes nothing. The same code as a read's creation.
int32_t Reg_CreeCles(uint32_t racine, const QStringList& cheminsCles);

// Writes a value: type 4 as a 32-bit number spelt by the text, any other type as a string. 0 once it is
// left to the writer; a registry file that is read-only, or whose folder is missing, refuses it at once
// (1013).
int32_t Reg_SetValue(uint32_t racine, const QString& cheminCle, const QString& nomValeur,
                     const QString& donnees, uint32_t type);

// The native path of the registry file: "Registre.ini" in the site root.
QString FichierRegistre();
