#pragma once
// Chaining a linked cart to the next cart of its pipe, once per on-air run, in armed order or wall
// order; and the next-cart analysis that starts the next cart earlier by the length of its fade-in.

#include <QString>
#include <cstdint>

// Tick of the last next-cart analysis that passed the 3000 ms rule (0 at start).
inline int64_t TickAnalyseSuivante = 0;

// Starts the pipe's next cart after cart NoCartouche (at most once per on-air run of that cart).
void PlayNext(int16_t NoPipe, int16_t NoCartouche, const QString& SubAppelant);
// The index of the cart that follows the cart of row NoLig on the pipe, -1 when none. Forcer: when
// none is armed, arm the next loaded or played cart of the pipe.
int16_t PlayNextDetermineCartoucheSuivante(int16_t NoPipe, int16_t NoLig, bool Forcer);
// Starts the next cart on air; its contact marks come from the current cart's row once it started.
void PlayNextCartouche(int16_t NoPipe, int16_t NoStream, int16_t NoLigSuivante, int16_t NoCartoucheSuivante,
                       int16_t NoLigCourante, const QString& SubAppelant);
// Sets, moves or removes the start-next-with-fade-in trigger of a playing linked cart.
void DetermineCartoucheSuivante(int16_t NoPipe, int16_t NoStream, int16_t NoLig);
// 1 to 4 for 0 to 3, 0 otherwise.
int16_t DetermineDelta(int32_t Valeur);
