#pragma once
// Pipe levels, VU meters and card stream status.

#include <QString>
#include <cstdint>

// Card pipe levels of a kind (1 digital, 0 analog), clamped in NiveauxPipe and sent less the board's
// gain offset.
void ZEDOvudaPipeSetLevelOut(int16_t NoPipe, int16_t TypeNiveau);
void ZEDOvudaPipeSetLevelIn(int16_t NoPipe, int16_t TypeNiveau);
// The level a card pipe plays a level at: -220 dB at least, at most +18.1 dB digital and 0 dB analog.
float NiveauBorneCarte(float niveau, bool numerique);
// The analog output level as the volume of the pipe's player-control streams (plus each cart's level).
void DirectXPipeSetLevelOut(int16_t NoPipe);
// The analog input level as the recorder control's input level.
void DirectXPipeSetLevelIn(int16_t NoPipe);
float DetermineOffsetGain(int16_t BoardType);
int16_t FirstAudioOfPipe(int16_t NoPipe);
// True when the board of the pipe's first output takes no stream level (the LCM models: board types
// 30, 31 and 33 to 36).
bool PipeSansNiveauNumerique(int16_t NoPipe);
int16_t StereoPairOfAudio(int16_t audio);
// direction 1 the record pipe (mode 0: corrected by the board's features and the levels read back,
// -1 raw), 0 an output pipe.
void CheckPipeLevel(int16_t direction, int16_t NoPipe, float& VuGauche, float& VuDroite, float& Autre1,
                    float& Autre2, float& NiveauGauche, float& NiveauDroite, int16_t mode);
// The card's status of a stream (1 done, 3 playing, 4 underrun ...); 0 while the program closes, -1
// when the query fails.
int16_t StreamGetStatus(int16_t NoPipe, int16_t NoStream, int16_t direction, const QString& appelant);
