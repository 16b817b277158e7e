/*
 * Cuts incoming blocks at window borders, so the level is judged on full windows whatever the
 * block size; closeWindow then moves the state from waiting to started to ended, never back.
 */
#include "platform/soundcard/level_trigger.h"

#include <algorithm>
#include <cmath>

namespace soundcard {

bool LevelTrigger::feed(const float* frames, int count, const Write& write) {
    for (int i = 0; i < count && !ended_;) {
        const int n = int(std::min<int64_t>(count - i, s_.window - fill_));
        const float* from = frames + 2 * i;
        for (int k = 0; k < 2 * n; ++k)
            peak_ = std::max(peak_, std::fabs(from[k]));
        if (started_)
            write(from, n);
        else
            kept_.insert(kept_.end(), from, from + 2 * n);
        fill_ += n;
        i += n;
        if (fill_ == s_.window) closeWindow(write);
    }
    return ended_;
}

void LevelTrigger::closeWindow(const Write& write) {
    const float db = peak_ > 1e-6f ? 20.0f * std::log10(peak_) : -120.0f;
    fill_ = 0;
    peak_ = 0.0f;
    if (started_) {
        below_ = db < s_.endDb ? below_ + s_.window : 0;
        // Without below_ > 0, an endHold of 0 would end the recording on a loud window, as 0 >= 0
        // holds.
        ended_ = below_ > 0 && below_ >= s_.endHold;
        return;
    }
    if (db <= s_.startDb) {
        above_ = 0;
        kept_.clear();
        return;
    }
    above_ += s_.window;
    const auto most = size_t(2 * std::max<int64_t>(s_.lookBack, 0));
    // Drops the oldest samples, two floats a frame, so a look-back shorter than startHold loses
    // the run's beginning.
    if (kept_.size() > most) kept_.erase(kept_.begin(), kept_.end() - std::ptrdiff_t(most));
    if (above_ < s_.startHold) return;
    started_ = true;
    if (!kept_.empty()) write(kept_.data(), int(kept_.size() / 2));
    kept_.clear();
}

} // namespace soundcard
