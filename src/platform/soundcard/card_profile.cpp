/*
 * Finds the board data of an audio and routes stereo output pairs. A pair's device decides its
 * default first channel, and both decide the channels that device must give. Nothing is cached.
 */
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

// An odd mono output still takes a whole pair: 7 outputs give 4 pairs.
int CardProfile::outputPairs() const {
    return std::clamp((monoOutputs + 1) / 2, 0, 4);
}

CardProfile::PairDevice CardProfile::pairDevice(int pair) const {
    auto own = [this](int p) {
        PairDevice d;
        if (p >= 0 && p < int(pairDeviceNames.size())) d.name = pairDeviceNames[size_t(p)];
        // A name leaves the position at -1, so pairs naming the same device compare equal whatever
        // positions they list.
        if (d.name.isEmpty()) d.position = std::max(-1, entry(pairDevices, p));
        return d;
    };
    const PairDevice d = own(pair);
    return d.none() ? own(0) : d;
}

int CardProfile::pairFirstChannel(int pair) const {
    if (const int own = entry(pairChannels, pair); own >= 0) return own;
    const PairDevice device = pairDevice(pair);
    int before = 0;
    // Earlier pairs with a channel of their own count too.
    for (int p = 0; p < pair; ++p)
        before += pairDevice(p) == device;
    return 2 * before;
}

int CardProfile::channelsNeeded(const PairDevice& device) const {
    int needed = 0;
    // The furthest channel reached, not a sum: a lone pair starting at channel 6 needs 8.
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
