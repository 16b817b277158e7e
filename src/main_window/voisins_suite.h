#pragma once
// What the playing-cart procedures (triggers, chaining, player events, loop and eject, the main
// timer's pass) call of the first half of the cart state machine: the on-air start, the arming, the
// armed queues and the state changes. The first half installs them at start-up; until then a hook
// does nothing (a start or an arming answers "not done", a queue is empty). Taking a cart off the air
// goes through the card back-end's hook VoisinsAudio.CartoucheONAIR_Off (audio/voisins_carte.h).

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>

struct VoisinsMachineEtats {
    // Starts the cart on air (pipe and stream -1: the cart's own); true when it started.
    std::function<bool(int16_t cartouche, int16_t pipe, int16_t flux, bool stopperAutres, const QString& sub)>
        CartoucheONAIR_On;
    // Arms the cart of row `lig` on a stream (-1: a free one); true when armed.
    std::function<bool(int16_t lig, int16_t cartouche, int16_t flux, int16_t option)> CartoucheArmer;
    // The pipe's armed queue, cart indexes in arming order.
    std::function<QList<int16_t>(int16_t pipe)> ListeArmement;
    // The pipe's carts left "played" go back to "loaded" before another becomes played.
    std::function<void(int16_t pipe)> GestionEtatCartoucheLastOnAir;
    // Applies a state to a cart (0 empty ... 4 played).
    std::function<void(int16_t cartouche, int16_t etat, bool changerLook)> GestionEtatCartouche;
};
inline VoisinsMachineEtats VoisinsMachine;
