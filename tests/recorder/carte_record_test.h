#pragma once
// The simulated card the recorder tests record on: registered, eight mono inputs, its record timer left to
// the test. Its input is the engine's null input when that plays a programme; otherwise what the test puts in
// `entree`, taken when it pumps.

#include "audio/carte_etat.h"
#include "audio/pipes_carte.h"
#include "platform/audioengine/engine.h"
#include "platform/soundcard/sim_card_tools.h"

#include <algorithm>
#include <memory>
#include <vector>

inline std::unique_ptr<soundcard::SimCardTools>
CarteRecordTest(audioengine::Engine& engine, std::vector<float>& entree, bool entreeNulle = false) {
    soundcard::CardProfile profil = soundcard::defaultCardProfile();
    if (entreeNulle) profil.inputDevice = QStringLiteral("Null input (test tone)");
    auto carte = std::make_unique<soundcard::SimCardTools>(engine, profil);
    HandleZEDOvuda = carte.get();
    carte->TOOLRegister(0, QStringLiteral("ZQ3_ROTALIER"), 0, 0);
    ZEDOvudaDisponible = InitToolsFait = true;
    Carte.NbMonoInput = 8;
    carte->setRecordTimerEnabled(false);
    if (!entreeNulle) {
        carte->setRecordSource([&entree](float* dst, int max) {
            const int n = std::min<int>(max, int(entree.size() / 2));
            std::copy(entree.begin(), entree.begin() + 2 * n, dst);
            entree.erase(entree.begin(), entree.begin() + 2 * n);
            return n;
        });
    }
    return carte;
}
