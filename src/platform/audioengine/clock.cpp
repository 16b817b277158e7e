/*
 * Threads sleep here until a clock reaches their deadline or their cancel flag is set; a canceller
 * sets the flag first, then calls wakeWaiters().
 */
#include "platform/audioengine/clock.h"

#include <chrono>

namespace audioengine {

int64_t SteadyClock::nowNs() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SteadyClock::waitUntil(int64_t deadlineNs, const std::atomic<bool>& cancel) {
    std::unique_lock lock(mutex_);
    while (!cancel.load(std::memory_order_acquire)) {
        const int64_t left = deadlineNs - nowNs();
        if (left <= 0) return;
        cv_.wait_for(lock, std::chrono::nanoseconds(left));
    }
}

void SteadyClock::wakeWaiters() {
    // Without the lock, the notify could fall between a waiter's flag check and its sleep, and be
    // lost.
    std::lock_guard lock(mutex_);
    cv_.notify_all();
}

void ManualClock::waitUntil(int64_t deadlineNs, const std::atomic<bool>& cancel) {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return cancel.load(std::memory_order_acquire) || nowNs() >= deadlineNs; });
}

void ManualClock::wakeWaiters() {
    std::lock_guard lock(mutex_);
    cv_.notify_all();
}

void ManualClock::advanceNs(int64_t ns) {
    {
        std::lock_guard lock(mutex_);
        // Moved under the mutex so that a waiter cannot check the old time and then miss the
        // notify.
        now_.fetch_add(ns, std::memory_order_acq_rel);
    }
    cv_.notify_all();
}

Clock& steadyClock() {
    // Built once, on the first call, even if threads race.
    static SteadyClock clock;
    return clock;
}

} // namespace audioengine
