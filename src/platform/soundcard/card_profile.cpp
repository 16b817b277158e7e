#include "platform/soundcard/card_profile.h"

#include <algorithm>

namespace soundcard {

const BoardSide& CardProfile::inputAudio(int16_t audio) const {
    const auto it = inputs.find(audio);
    return it == inputs.end() ? input : it->second;
}

const BoardSide& CardProfile::outputAudio(int16_t audio) const {
    const auto it = outputs.find(audio);
    return it == outputs.end() ? output : it->second;
}

namespace {
int entry(const std::vector<int>& list, int pair) {
    return pair >= 0 && pair < int(list.size()) ? list[size_t(pair)] : -1;
}
} // namespace

int CardProfile::outputPairs() const {
    return std::clamp((monoOutputs + 1) / 2, 0, 4);
}

int CardProfile::pairDevice(int pair) const {
    const int own = entry(pairDevices, pair);
    return own >= 0 ? own : std::max(-1, entry(pairDevices, 0));
}

int CardProfile::pairFirstChannel(int pair) const {
    if (const int own = entry(pairChannels, pair); own >= 0) return own;
    const int device = pairDevice(pair);
    int before = 0;
    for (int p = 0; p < pair; ++p)
        before += pairDevice(p) == device;
    return 2 * before;
}

int CardProfile::channelsNeeded(int device) const {
    int needed = 0;
    for (int p = 0; p < outputPairs(); ++p)
        if (pairDevice(p) == device) needed = std::max(needed, pairFirstChannel(p) + 2);
    return needed;
}

CardProfile defaultCardProfile() {
    CardProfile p;
    p.input.info = 1;
    p.output.info = 1;
    return p;
}

} // namespace soundcard
