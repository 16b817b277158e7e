#pragma once
// The program's one JACK client, through JACK's own library. A thread of the link tries to open the
// client, under the program's name and without ever starting a server, every kRetryMs until a server
// answers; the open client is a session, whose device (JackDevice) gives each output a port pair of its
// own named after what it carries ("pipe0_L"/"pipe0_R", "pair0_L"...) and each capture an input pair
// ("record_L"/"record_R"). Each port is connected by name to the destinations the settings give it,
// else to the server's physical ports at its channels, and again each time it is made (a server that
// came back included). The server's end reaches the session through JACK's shutdown callback; a server
// that stops answering is found by the engine's watchdog (no period for kStallMs). A lost session is
// closed on the link's thread before the next client is opened: there is never a second client beside
// a stuck one.
//
// Every call into the server (open, activate, ports, connections, close) runs on the link's thread, so
// that none can hold the main thread; the link's end waits kEndBoundMs at most for it, and past that
// leaves it behind (a hung server). The process callback renders the outputs as every device renders
// them: it never blocks, allocates or locks.

#include "platform/audioengine/capture.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/log_sink.h"

#include <QStringList>
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace audioengine {

class JackCapture;
class JackDevice;

// The destinations of the program's ports, by the port's own name ("pipe0_L"): ports of other clients
// ("system:playback_1", "console:in_3"). A port with an empty list is connected to nothing; a port the
// map does not name goes to the server's physical ports at its channels.
using JackConnections = std::map<QString, QStringList>;

class JackLink {
public:
    static constexpr int kRetryMs = 1500;
    static constexpr int kEndBoundMs = 1000;
    // How long the first list of devices waits for the first try to end.
    static constexpr int kFirstLookMs = 1000;
    // The name the device lists give JACK.
    static QString deviceName();

    struct Options {
        QString clientName;
        int sampleRate = 48000;
        JackConnections connections;
        // Link's thread: hands a session just opened, or a line for the log, to the main thread.
        std::function<void(std::shared_ptr<JackDevice>)> opened;
        std::function<void(LogLevel, const QString&)> log;
    };

    explicit JackLink(Options options);
    ~JackLink();
    JackLink(const JackLink&) = delete;
    JackLink& operator=(const JackLink&) = delete;

    // The open session, null while there is none (no server, or one being closed). Waits for the
    // link's first try, kFirstLookMs at most, when `firstLook`.
    std::shared_ptr<JackDevice> session(bool firstLook = false) const;

    // What the link's thread shares with the sessions and the main thread (jack_link.cpp).
    struct State;

private:
    std::shared_ptr<State> state_;
    std::thread thread_;
};

// One session of the client: the device every output on JACK plays on while the server answers.
class JackDevice final : public Device {
public:
    static constexpr int kMaxCaptures = 2;
    // Every output has ports of its own: any pair of channels fits (a card pair's channels choose only
    // which physical ports it goes to by default).
    static constexpr int kChannels = 64;
    // How long a lost session's close waits for JACK's own threads to end.
    static constexpr int kSettleMs = 1000;

    JackDevice(std::shared_ptr<JackLink::State> link, jack_client_t* client, int sampleRate, int period);
    ~JackDevice() override;

    QString name() const override { return JackLink::deviceName(); }
    bool start(QString* error) override;
    void stop() override {}
    bool running() const override { return !lost(); }
    int64_t outputLatencyFrames() const override { return latency_.load(std::memory_order_relaxed); }
    bool lost() const override { return gone_.load() || lostSeen_; }
    bool checkLost(int64_t nowMs, QString* why) override;
    // The client's name on the server ("ZQ3_Rotalier", or another the server gave).
    const QString& clientName() const { return clientName_; }

    // Main thread: a capture on an input pair of its own, from the server's ports at `first` on; false
    // when every pair is taken or the session is lost.
    bool attachCapture(JackCapture* capture, int first);
    void detachCapture(JackCapture* capture);

    // JACK's threads.
    int process(uint32_t frames);
    void serverGone(const char* reason);
    // Any thread: the server said it was gone (JACK's shutdown callback).
    bool serverGone() const { return gone_.load(); }
    // Link's thread, before the client of a server gone is closed: waits, `boundMs` at most, until the
    // threads of JACK's library that met the server's end (the process thread, the one that said it
    // was gone) have ended. They end the client's session on their own (deactivating it, calling the
    // shutdown callback): a close made while they still do can hang inside the library for good.
    void waitForJacksThreads(int boundMs) const;
    // The server's xrun callback: any client late, the server itself or its driver; the program's own
    // late periods (not done by the start of the next cycle) are counted by process().
    void xrun() { serverXruns_.fetch_add(1, std::memory_order_relaxed); }
    uint64_t serverXruns() const override { return serverXruns_.load(std::memory_order_relaxed); }
    // The link's thread, once the client is active: the latency the server's playback ports add.
    void setLatency(int64_t frames) { latency_.store(frames, std::memory_order_relaxed); }

protected:
    void outputAttached(int slot, Mixer* mixer, int firstChannel) override;
    void outputDetached(int slot) override;

private:
    struct Ports {
        std::atomic<jack_port_t*> left{nullptr};
        std::atomic<jack_port_t*> right{nullptr};
    };
    class Sink;
    // Link's thread: registers the pair `base`_L/_R, output or input, keeps it in `ports` while the
    // slot still wants it (its generation), and connects it.
    void makePorts(Ports& ports, const std::atomic<uint64_t>& generation, uint64_t wanted,
                   const QString& base, bool input, int first);
    void dropPorts(Ports& ports);
    void waitForProcess();

    std::shared_ptr<JackLink::State> link_;
    jack_client_t* client_;
    std::atomic<uint64_t> serverXruns_{0};
    QString clientName_;
    std::atomic<int64_t> latency_;
    std::atomic<bool> gone_{false};
    bool lostSeen_ = false; // main thread
    std::array<char, 256> goneReason_{};
    std::array<Ports, kMaxOutputs> outputPorts_;
    std::array<std::atomic<uint64_t>, kMaxOutputs> outputGeneration_{};
    std::array<Ports, kMaxCaptures> capturePorts_;
    std::array<std::atomic<uint64_t>, kMaxCaptures> captureGeneration_{};
    std::array<std::atomic<JackCapture*>, kMaxCaptures> captures_{};
    std::array<int, kMaxCaptures> captureFirst_{};
    std::atomic<bool> inProcess_{false};
    std::atomic<int> processThread_{0}; // its kernel id, taken on its first period
    std::atomic<int> goneThread_{0};    // the thread that said the server was gone
    std::atomic<uint64_t> processed_{0};
    std::atomic<bool> priorityAsked_{false};
    std::vector<float> captureScratch_;
    uint32_t frames_ = 0; // of the process call under way
};

// A recording's input pair on the session.
class JackCapture final : public CaptureDevice {
public:
    JackCapture(std::shared_ptr<JackDevice> device, int firstChannel, int sampleRate);
    ~JackCapture() override;

    QString name() const override { return JackLink::deviceName(); }
    bool start(QString* error) override;
    void stop() override;
    bool running() const override { return running_; }
    // Process callback: stereo frames from the pair.
    void push(const float* stereo, int frames) { captured(stereo, frames); }

private:
    std::shared_ptr<JackDevice> device_;
    int first_;
    bool running_ = false;
};

} // namespace audioengine
