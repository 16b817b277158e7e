#pragma once
// The start and end of a recording on the input's level. The input is measured in windows of a few
// milliseconds (the peak of both sides, in dB): the recording starts once the level has stayed above the
// start threshold for the start duration, and the file begins where that run began (the card keeps up
// to its look-back of the input while it waits, so the first sound is not lost). It ends once the level
// has stayed below the end threshold for the end duration, that quiet included.

#include <cstdint>
#include <functional>
#include <vector>

namespace soundcard {

class LevelTrigger {
public:
    // Durations in frames of the input.
    struct Settings {
        float startDb = -50.0f;
        int64_t startHold = 0;
        int64_t lookBack = 0;
        float endDb = -50.0f;
        int64_t endHold = 0;
        int64_t window = 480;
    };
    using Write = std::function<void(const float* frames, int count)>;

    explicit LevelTrigger(const Settings& settings) : s_(settings) {}

    // Takes stereo frames of the input and hands what belongs to the file to `write`; true once the end
    // is reached (what follows it is not handed over).
    bool feed(const float* frames, int count, const Write& write);
    bool started() const { return started_; }
    bool ended() const { return ended_; }

private:
    void closeWindow(const Write& write);

    Settings s_;
    bool started_ = false;
    bool ended_ = false;
    int64_t fill_ = 0; // frames of the window under way
    float peak_ = 0.0f;
    int64_t above_ = 0; // frames of the run above the start threshold
    int64_t below_ = 0; // frames of the run below the end threshold
    std::vector<float> kept_;
};

} // namespace soundcard
