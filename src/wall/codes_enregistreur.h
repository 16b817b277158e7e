#pragma once
// The recorder panel's buttons and a cart's pause and resume, as codes 11 to 18 of the button
// dispatcher: record (11), record image back to idle (12), pause (13), start or resume (14), stop and
// the work after it (15: the recording converted into the song's sound file, the song record updated,
// the planning targets told), nothing (16), a cart's stream paused (17) and resumed (18).
//
// The recorder's state is the record pipe's (PCXPipeIn(0)): RecordPret while a recording is under way
// up to the end of its stop processing, RecordEnCours until it is stopped, RecordDemarre once capture
// has begun, DebutRecord the last start or resume.

#include <QString>
#include <cstdint>

// The program's one recorder.
inline constexpr int16_t NoRecorder = 0;

void CodesEnregistreurMur(int16_t noCartouche, int16_t code);

// The notice sent to the planning targets once a song's recording is in place.
QString MessageEnregistre(const QString& codeMorceau);

// True when the file holds sound that decodes (a recording worth giving to a song).
bool SonDecodable(const QString& fichier);

// Back to the start (tests).
void ReinitialiseCodesEnregistreur();
