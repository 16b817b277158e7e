#pragma once
// Small pieces shared by the player back-end's procedures.

#include "audio/lecteurs.h"
#include "platform/player/amp3dj.h"

#include <QString>
#include <cstdint>

namespace Lib_DirectX {

// Calls a member of the player; an instance that does not exist answers as an unbound control.
template <class F> int32_t Appel(int16_t player, F&& membre) {
    Amp3dj* a = Amp3dj1(player);
    return a ? int32_t(membre(*a)) : CodesPlayer::JoueurInvalide;
}

// A log line of the audio procedures, tagged with the pipe and the stream.
void Log(int16_t pipe, int16_t flux, const QString& texte);
// The song text of a cart row: code ":" title, trimmed.
QString TexteChanson(int lig);
// A stream of player `player` (0 to 3, or 4 when `preEcoute`): logs and answers false otherwise.
bool FluxValide(int16_t player, int16_t flux, bool preEcoute, const QString& procedure);
// A number as the old runtime wrote a single-precision value: at most 7 significant digits.
QString TexteReel(float valeur);
// The control's volume member by the control's version (the older one before 5).
int32_t VolumeFlux(int16_t player, int16_t flux, float db);

} // namespace Lib_DirectX
