#pragma once
// The program's entry in the desktop's autostart folder (the start-up folder of the user's session):
// the session starts the program after a log-on, and so after a restart that the program asked for,
// with "/Wait=" and the delay so that the program waits that long before starting its work.

#include <QString>
#include <cstdint>

// The entry's file name in the autostart folder.
inline const QString NomRaccourciDemarrage = QStringLiteral("Velmora - Rotalier.desktop");

// Mode -1 writes (or rewrites) the entry with the delay brought into 1000 .. 120000 ms; mode 0
// deletes it when it exists; any other mode does nothing. A file in use is logged; any other failure
// is reported, the context text in front of the procedure's name. True when the entry is as asked
// (written, or gone); any other mode gives true.
bool CreateShortCutStartUp(int16_t mode, int32_t delaiMs, const QString& contexte);

// One argument of an Exec line, quoted by the desktop-entry rules when it holds a reserved character,
// with "%" doubled; the line then still needs the string escapes of EchappeValeurEntree.
QString ArgumentExec(const QString& argument);
// A value of a desktop entry with its string escapes: "\" doubled, line breaks and tabs as \n \r \t.
QString EchappeValeurEntree(const QString& valeur);
