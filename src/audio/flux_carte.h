#pragma once
// Card streams: loading, control and the polled events. Results are -1 done, 0 not done.

#include <QString>
#include <cstdint>

// Loads the cart's sound (row NoLig) into a stream of a card pipe: a loop (Loop option or the caller's
// range), a hook, or the sound from StartPos; a file still being recorded once the recording is 10 s
// old. EndPos and FadeOutDuration come back as the load used them. With OptionLoop false the cart's
// Loop option is not looked at: only the caller's range loops (the cue editor's pre-listen).
int16_t ZEDOvudaOutLoadSound(int16_t NoLig, int16_t NoPipe, int16_t NoStream, const QString& FichierSon,
                             int32_t StartPos, int32_t FadeInDuration, float Level, bool& PlayOnRecord,
                             int32_t& EndPos, int32_t& FadeOutDuration, int32_t& LoopStart, int32_t& LoopEnd,
                             int32_t& HookStart, int32_t& HookEnd, bool OptionLoop = true);

int16_t ZEDOvudaOutPlaySound(int16_t NoPipe, int16_t NoStream, int16_t NoCartouche, int16_t NoLig,
                             bool StopperImmediatementLesAutresCartouches);
int16_t ZEDOvudaOutPause(int16_t NoPipe, int16_t NoStream, int16_t NoLig, bool Pause);
// Pitch of a pipe (0 to 4) through its back-end.
void GestionPitch(int16_t NoPipe, float Valeur);
int16_t ZEDOvudaOutPitch(int16_t NoPipe, float Pourcentage);
int16_t ZEDOvudaOutStopSound(int16_t NoPipe, int16_t NoStream, int32_t FadeOutDuration);
int16_t ZEDOvudaOutCloseSound(int16_t NoPipe, int16_t NoStream);
// Clears the cue editor's play head when it shows the cart (NoCartouche, or -1: the cart of the stream).
void RAZTeteDeLectureStartForm(int16_t NoCartouche, int16_t NoPipe, int16_t NoStream);

void ZEDOvudaOutTriggerReached(int16_t NoPipe, int16_t NoStream, int16_t Genre, int32_t Position);
void ZEDOvudaOutSoundDone(int16_t NoPipe, int16_t NoStream);
void ZEDOvudaOutRangeLoopDone(int16_t NoLig, int16_t NoPipe, int16_t NoStream);

// The main timer's follow-up of a card stream on air, every `Intervalle` ms, for the cart of row NoLig:
// the stream's position and the remaining time of the range played (false, reported, when the card
// cannot tell them: the row waits for the next tick). At the end of the range a linked cart chains its
// next one, then leaves the air if it still holds the stream. Otherwise, unless the cart plays a file
// being recorded, each trigger due (at or past its position, or at most 1.1 intervals before it) fires
// once and is no longer set; while the card still says position 0 they wait. Status 1 ends the sound.
bool SuiviFluxCarte(int16_t NoLig, int16_t NoPipe, int16_t NoStream, int32_t Intervalle, bool Enregistre,
                    int32_t& Position, int32_t& Reste);
