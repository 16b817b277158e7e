#pragma once
// Card streams: loading, control and the polled events. Results are -1 done, 0 not done.

#include <QString>
#include <cstdint>

// Loads the cart's sound (row NoLig) into a stream of a card pipe: a loop (Loop option or the caller's
// range), a hook, or the sound from StartPos; a file still being recorded once the recording is 10 s
// old. EndPos and FadeOutDuration come back as the load used them.
int16_t ZEDOvudaOutLoadSound(int16_t NoLig, int16_t NoPipe, int16_t NoStream, const QString& FichierSon,
                             int32_t StartPos, int32_t FadeInDuration, float Level, bool& PlayOnRecord,
                             int32_t& EndPos, int32_t& FadeOutDuration, int32_t& LoopStart, int32_t& LoopEnd,
                             int32_t& HookStart, int32_t& HookEnd);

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

// The main timer's duty for one card stream on air, every `Intervalle` ms: the triggers that are due
// (at or past their position, or at most 1.1 intervals before it) fire once; status 1 ends the sound.
void SuiviFluxCarte(int16_t NoPipe, int16_t NoStream, int32_t Intervalle);
