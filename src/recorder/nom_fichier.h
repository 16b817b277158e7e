#pragma once
// The file a recording goes into: a name of the date and time with the extension of the back-end's
// format in the recording folder, or, for a card recording of the song placed in the recorder, the
// song's own sound file. An existing target is asked about (overwrite policy "ask"), and the target's
// waveform cache (".gpx") is removed so that it is built again from the new sound.
//
// A card recording into the song's own sound never loses the previous sound: before the recording is
// armed, that sound is set aside in the same folder (moved when the recording replaces the file,
// copied when the card records into it), put back when the recording does not start or leaves nothing
// usable, and removed only once the recording succeeded.

#include <QString>
#include <cstdint>

// True when the caller may record into fichier (set in every case but while the program closes).
bool DetermineNomDuFichierAEnregistrer(int16_t recorder, QString& fichier);

// The extension of a new recording by back-end and format (".wav", ".mp3", ".mp2", ...); empty for a
// card "MPEG" without a layer.
QString ExtensionEnregistrement();

// The song's previous sound, set aside before the recording: put back in place, or removed once the
// recording is the song's sound. Both do nothing when nothing is set aside.
void RemetSonPrecedent(const QString& raison);
void OublieSonPrecedent();
// The aside copy in use (tests), empty when none.
QString SonPrecedentMisDeCote();
