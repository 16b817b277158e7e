#pragma once
// The file a recording goes into: a name of the date and time with the extension of the back-end's
// format in the recording folder, or, for a card recording of the song placed in the recorder, a file
// beside the song's own sound file. An existing target is asked about (overwrite policy "ask"), and the
// target's waveform cache (".gpx") is removed so that it is built again from the new sound.
//
// A card recording of the song never leaves the song without its whole sound: the card records into a
// file beside the song's sound (a whole copy of it when the card records into it: append, replace
// between positions, cut), which takes the sound's place in one rename only once the recording stopped
// and decodes, and is dropped otherwise.

#include <QString>
#include <cstdint>

// True when the caller may record into fichier (set in every case but while the program closes).
bool DetermineNomDuFichierAEnregistrer(int16_t recorder, QString& fichier);

// The extension of a new recording by back-end and format (".wav", ".mp3", ".mp2", ...); empty for a
// card "MPEG" without a layer.
QString ExtensionEnregistrement();

// The file beside the song's sound that a card recording of the song goes into: put in place of the
// song's sound (false, the file dropped, when it cannot be), or dropped with the reason logged. Both do
// nothing when no such recording is under way.
bool PlaceEnregistrementAcote();
void AbandonneEnregistrementAcote(const QString& raison);
// The file of the recording under way beside the song's sound, empty when none.
QString EnregistrementAcote();
