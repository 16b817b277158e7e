/*
 * Moves a slider from code with its scroll action taken off during the move.
 */
#include "audio/curseurs_niveaux.h"

#include "foundation/vb.h"
#include "settings/controles_setup.h"

#include <algorithm>
#include <utility>

void PlaceCurseur(ControleCurseur& curseur, double niveau) {
    auto action = std::exchange(curseur.SurScroll, nullptr);
    // The destructor restores the action even when the slider refuses the value with an error.
    struct Remet {
        ControleCurseur& c;
        std::function<void()>& a;
        ~Remet() { c.SurScroll = std::move(a); }
    } remet{curseur, action};
    curseur.DefinitValeur(int(ArrondiPair(niveau)));
}

void PlaceCurseurDansSaPlage(ControleCurseur& curseur, double niveau) {
    // 2.5 rounds to 2 before the limits apply.
    PlaceCurseur(curseur,
                 std::clamp(ArrondiPair(niveau), double(curseur.Minimum()), double(curseur.Maximum())));
}
