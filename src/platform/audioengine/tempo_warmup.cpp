#include "platform/audioengine/tempo_warmup.h"

#include <soundtouch/SoundTouch.h>
#include <vector>

namespace audioengine {

namespace {
// Rounds at each tempo: a few more than it takes for the buffers to stop growing (six at 48 kHz);
// more rounds only make every voice's creation slower.
constexpr int kWarmUpRounds = 8;
} // namespace

void WarmUpTempo(soundtouch::SoundTouch& st, int maxBlock) {
    std::vector<float> silence(size_t(maxBlock) * 2, 0.0f);
    for (double t : {0.8, 1.2, 0.8}) {
        st.setTempo(t);
        for (int i = 0; i < kWarmUpRounds; ++i) {
            st.putSamples(silence.data(), uint(maxBlock / 2));
            st.receiveSamples(silence.data(), uint(maxBlock));
        }
    }
    st.clear();
    st.setTempo(1.0);
}

} // namespace audioengine
