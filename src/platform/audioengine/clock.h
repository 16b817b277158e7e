#pragma once
// The engine's own clock seam. The null device is paced by it, so a test or the demo station can run
// the engine on a clock it controls; the application wires it to the program's tick count.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace audioengine {

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in nanoseconds; only differences matter.
    virtual int64_t nowNs() const = 0;
    // Blocks until nowNs() reaches the deadline or `cancel` turns true (checked at least after every
    // wakeWaiters() call).
    virtual void waitUntil(int64_t deadlineNs, const std::atomic<bool>& cancel) = 0;
    // Wakes every thread blocked in waitUntil so that it looks at its cancel flag again.
    virtual void wakeWaiters() = 0;
    // True when the clock runs on its own with real time (a thread it paces may ask for real-time
    // priority); a clock a test moves is not.
    virtual bool realTime() const { return false; }
};

// std::chrono::steady_clock.
class SteadyClock final : public Clock {
public:
    int64_t nowNs() const override;
    void waitUntil(int64_t deadlineNs, const std::atomic<bool>& cancel) override;
    void wakeWaiters() override;
    bool realTime() const override { return true; }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
};

// A clock that moves only when told to: tests and benchmarks step the null device with it.
class ManualClock final : public Clock {
public:
    explicit ManualClock(int64_t startNs = 0) : now_(startNs) {}
    int64_t nowNs() const override { return now_.load(std::memory_order_acquire); }
    void waitUntil(int64_t deadlineNs, const std::atomic<bool>& cancel) override;
    void wakeWaiters() override;
    void advanceNs(int64_t ns);
    void advanceMs(double ms) { advanceNs(static_cast<int64_t>(ms * 1e6)); }

private:
    std::atomic<int64_t> now_;
    std::mutex mutex_;
    std::condition_variable cv_;
};

// The process-wide steady clock, used when the engine is given none.
Clock& steadyClock();

} // namespace audioengine
