#pragma once
// What the player back-end needs of the subsystems that come after it (device set-up, cue editor,
// cart state machine), as hooks their owners install at start-up. Until one is installed a hook
// does nothing. The cart table and the cart state machine's own hooks are in voisins_carte.h.

#include <cstdint>
#include <functional>

struct VoisinsLecteurs {
    // Deferred set-up of a player control at its first use (force flag set).
    std::function<void(int16_t pipe, bool forcer)> InitDirectXOut;
    std::function<void(bool forcer)> InitGeneralDirectX;
    std::function<void(bool forcer)> InitDirectXPreEcoute;
    // Clears the cue editor's play head for the stream's cart (cart -1: found from the stream).
    std::function<void(int16_t cartouche, int16_t pipe, int16_t flux)> RAZTeteDeLectureStartForm;
    // Handlers of the player events that belong to the cart state machine.
    std::function<void(int16_t instance, int16_t flux)> Amp3dj1_SoundStopped;
    std::function<void(int16_t instance, int16_t flux, int16_t genre)> Amp3dj1_TriggerReached;
    std::function<void(int16_t instance, int16_t flux, int32_t valeur)> Amp3dj1_RangeLoopDone;
};
inline VoisinsLecteurs VoisinsPlayers;
