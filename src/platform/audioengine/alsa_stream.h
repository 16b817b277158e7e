#pragma once
// One ALSA PCM opened by its name ("hw:CARD=PCH,DEV=0", "default", a plugin of the configuration), on a
// thread of its own that moves one period at a time between the PCM and its client: a playback asks
// the client to render each period, a capture hands it each period read. Samples are float on the
// client's side, in whichever of float, 32, 24 or 16-bit integer the PCM takes on the other.
//
// Nothing here waits without bound on the PCM. The open and the parameters are set on the stream's
// thread while the caller waits kOpenBoundMs at most; the stream waits for room (or data) a tenth of a
// second at a time, so that a stop is seen; an xrun is counted and recovered; a PCM that is gone
// (-ENODEV: a USB card unplugged) or fails for good is "lost". A stop that does not end within
// kEndBoundMs (a plugin whose server hangs) leaves the thread behind: it closes the PCM whenever the
// call it is stuck in returns, and never calls its client again. Until then no new stream of that PCM
// opens beside it.
//
// Main thread, except the client's calls, which come on the stream's thread.

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

namespace audioengine {

class AlsaStream {
public:
    class Client {
    public:
        // Stream's thread, once a period: fill (playback) or take (capture) `frames` interleaved frames
        // of the stream's channels. Never blocks, allocates or locks.
        virtual void alsaPeriod(float* samples, int frames) = 0;

    protected:
        ~Client() = default;
    };

    static constexpr int kOpenBoundMs = 1000;
    static constexpr int kEndBoundMs = 1000;
    // Periods in the PCM's buffer: the output latency is this many periods.
    static constexpr int kPeriods = 3;

    AlsaStream(Client& client, const QString& pcm, bool capture);
    ~AlsaStream();
    AlsaStream(const AlsaStream&) = delete;
    AlsaStream& operator=(const AlsaStream&) = delete;

    // Opens the PCM with `channels` (or the nearest count it takes), at `rate`, with a period of
    // `period` frames (or the nearest it takes). False with why. The client is called once the owner,
    // having read what the PCM took, says go.
    bool start(int channels, int rate, int period, QString* error);
    void go();
    void stop();
    bool running() const;
    // Gone from under its client, with why (said once by the caller).
    bool lost() const;
    QString lostWhy() const;
    // What the PCM opened with.
    int channels() const;
    int period() const;
    int64_t latencyFrames() const;
    uint64_t xruns() const;
    // Frames moved since the start (the watchdog's measure of progress).
    int64_t framesMoved() const;

    // What the stream's thread shares with its owner (alsa_stream.cpp).
    struct Core;

private:
    Client& client_;
    QString pcm_;
    bool capture_;
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

} // namespace audioengine
