#pragma once
// A test's clock for the null device's render thread: it stands until the test moves it, as the
// ManualClock does, and with a step set every reading moves it on by that step, so that a render
// between two readings takes as long as the test says, whatever the machine's speed.

#include "platform/audioengine/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

class HorlogeRenduLent final : public audioengine::Clock {
public:
    int64_t nowNs() const override { return now_.fetch_add(pas_.load()); }
    void waitUntil(int64_t deadlineNs, const std::atomic<bool>& cancel) override {
        // Each look is a reading: with a step set, time passes while the thread waits too.
        while (!cancel.load() && nowNs() < deadlineNs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void wakeWaiters() override {}
    void Avance(int64_t ns) { now_.fetch_add(ns); }
    // Every reading from now on moves the clock by `ns`.
    void Pas(int64_t ns) { pas_.store(ns); }

private:
    mutable std::atomic<int64_t> now_{0};
    std::atomic<int64_t> pas_{0};
};
