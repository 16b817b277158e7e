#pragma once
// Filling a cart's row and face from the song record: title, artist and chrono on the face; code,
// artist and title columns; the sound file, its date and local copy; the cue points. With "always
// armed" set, a cart on a sound-card pipe is armed at once.

#include <QString>
#include <QStringList>
#include <cstdint>

// erreur: true only when the song record could not be read; the row is then left as it was. A blank
// code or an outside sound ("xxxxxxxx") fills nothing (the import fills those rows) but may arm.
void TableurUpdate(int16_t indexCartouche, const QString& codeMorceau, bool& erreur);

// The records a cart's load reads by the song's code (the song, its sound record, its cue pointers),
// announced to the record manager before the first of them: on a catalogue server they come by one round
// trip. A hint: the reads and what they answer stay as they are.
void AnnonceLecturesCartouche(const QString& code);
// The same for several carts' loads at once (a bank's), so that they come by one round trip together.
void AnnonceLecturesCartouches(const QStringList& codes);
