#pragma once
// A song's sound is never left missing or cut short: every new sound is written whole beside the song's
// sound file and takes its place in one rename, and what a stopped program left beside a song's sound
// is settled at the next start.

#include <QList>
#include <QRegularExpression>
#include <QString>

// The finished file put in place of the song's sound in one rename (the sound is never absent, even
// for a moment): it takes the mode of the sound it replaces, or that of an ordinary new file (0666 less
// the umask) when there was none, and is on disk before the rename; the old sound's waveform cache
// (".gpx") is removed. False, with a log line, when the song's sound is as it was.
bool MetSonEnPlace(const QString& fini, const QString& son, const QString& appelant);

// The file beside the song's sound that a recording is written into, in the same folder: "~rec_", this
// writer's "<machine>-<pid>_" and the sound file's name (its extension, which sets its format, kept).
QString SonEnregistreAcote(const QString& son);
// The hidden copy beside the song's sound that a new sound is copied into before it takes the sound's
// place: "." + the sound file's name + "." + "<machine>-<pid>" + ".tmp".
QString CopieSonAcote(const QString& son);

// At start, in every sound folder of the station: a song's sound that is missing or empty beside a
// copy set aside by an older run (".old", ".precedent") is put back from it, and what the writers left
// (those copies, and the unfinished copies and recordings of this machine's stopped writers: another
// studio sharing the folder may be writing its own) is removed; each step logged. autresEcrivains: the
// names of other writers' files that land in these folders (a recording's conversion), each pattern
// capturing the writer's machine (1) and process id (2); those of stopped writers are removed in the
// same listing.
void RepriseSonsMorceaux(const QList<QRegularExpression>& autresEcrivains = {});
// The same for one folder (a path text).
void RepriseSonsDossier(const QString& dossier, const QList<QRegularExpression>& autresEcrivains = {});
