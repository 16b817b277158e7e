#pragma once
// A test's clock for the null device's render thread: it stands until the test moves it, as the
// ManualClock does, and with a step set every reading moves it on by that step, so that a render
// between two readings takes as long as the test says, whatever the machine's speed.

#include "platform/audioengine/clock.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

class HorlogeRenduLent final : public audioengine::Clock {
public:
    int64_t nowNs() const override { return now_.fetch_add(pas_.load()); }
    // With a step set every look moves the clock on, so the wait ends by looking; without one, the
    // test's Avance or Pas ends it.
    void waitUntil(int64_t deadlineNs, const std::atomic<bool>& cancel) override {
        std::unique_lock lock(mutex_);
        while (!cancel.load() && nowNs() < deadlineNs)
            if (pas_.load() == 0) cv_.wait(lock);
    }
    void wakeWaiters() override {
        Reveille([] {});
    }
    void Avance(int64_t ns) {
        Reveille([&] { now_.fetch_add(ns); });
    }
    // Every reading from now on moves the clock by `ns`.
    void Pas(int64_t ns) {
        Reveille([&] { pas_.store(ns); });
    }

private:
    template <class F> void Reveille(F&& change) {
        {
            std::lock_guard lock(mutex_);
            change();
        }
        cv_.notify_all();
    }

    mutable std::atomic<int64_t> now_{0};
    std::atomic<int64_t> pas_{0};
    std::mutex mutex_;
    std::condition_variable cv_;
};
