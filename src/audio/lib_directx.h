#pragma once
// The player-control back-end of the output pipes: loading, starting, pausing, tempo, stopping and
// closing a stream of a player control, and the end of its sound. Each procedure answers true when
// done and false when it failed; a failed control call has been reported (AfficherErreurRURidaza)
// before it returns. Pipe and stream numbers are checked before use: a number outside the player's
// streams is logged and the procedure answers false.

#include <QString>
#include <cstdint>

// Prepares a stream for a cart's sound: triggers off, the file loaded, the start position (played
// time: divided by the pipe's tempo ratio), the volume (output slider + the cart's level) and the
// fade-in smoothing. NoLig: the cart's row; NoPipe: 0 to 3, or 4 for pre-listen; FichierSon: a path
// text; StartPos, FadeInDuration, FadeOutDuration: ms (below 1: none); Level: dB.
bool DirectXOutLoadSound(int16_t NoLig, int16_t NoPipe, int16_t NoStream, const QString& FichierSon,
                         int32_t StartPos, int32_t FadeInDuration, float Level, int32_t FadeOutDuration);

// Starts a loaded stream: as a range loop for a Loop cart, else once with the pipe's tempo, the Solo
// stop of the other carts and the cart's triggers. The cart goes on air.
bool DirectXOutPlaySound(int16_t NoPipe, int16_t NoStream, int16_t NoCartouche, int16_t NoLig,
                         bool StopperImmediatementLesAutresCartouches);
// Pauses (pause true) or resumes a stream.
bool DirectXOutPause(int16_t NoPipe, int16_t NoStream, int16_t NoLig, bool pause);
// Sets the tempo change (percent, -20 to 20) on the pipe's four streams, except the web stream's, and
// moves their triggers to the new tempo.
bool DirectXOutPitch(int16_t NoPipe, float Valeur);
// Stops a stream, fading it out over FadeOutDuration ms, and asks for its close: at once without a
// fade, else by the main timer's close scan once the fade is over.
bool DirectXOutStopSound(int16_t NoPipe, int16_t NoStream, int32_t FadeOutDuration);
// Closes a stream whose close was asked for; does nothing otherwise.
bool DirectXOutCloseSound(int16_t NoPipe, int16_t NoStream);
// The end of a stream's sound: its cart leaves the air and a linked cart chains the next one.
void DirectXOutSoundDone(int16_t NoPipe, int16_t NoStream);

namespace Lib_DirectX {
// One log line for a stream status code (3/13 playing, 11 closed, 12 loaded, 15 paused, 16 done,
// 17 stopped); nothing for the pre-listen player's stream 0 or another code.
void CheckStreamStatus(int16_t NoPipe, int16_t NoStream, int16_t statut, const QString& appelant);
} // namespace Lib_DirectX
