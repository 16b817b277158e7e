#pragma once
// The FTP subsystem's log lines: level fields unset, not to the incident list. Texts from the server
// (reply lines, file names) reach them with every control character blanked, so that a reply cannot
// forge or split a log line.

#include <QString>

// The text with every control character (C0, DEL and C1) made a blank.
QString TexteSansControle(const QString& texte);

void JournalFTP(const QString& texte);
// The text between two lines of "=" as long as it.
void JournalFTPEncadre(const QString& texte);
