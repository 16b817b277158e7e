#include "platform/audioengine/jack_link.h"

#include "platform/audioengine/mixer.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <jack/jack.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace audioengine {

namespace {

// JACK's complaints (no server, a lost connection) go to stderr; the link reports what matters itself.
void SilentJack(const char*) {}

} // namespace

// What the link's thread, the sessions and the main thread share, guarded by `mutex`; the options are
// set before the thread starts, their two functions cleared under the mutex when the link ends.
struct JackLink::State {
    Options options;
    QByteArray clientName;

    std::mutex mutex;
    std::condition_variable changed;
    bool quit = false;
    bool ended = false; // the link's thread is done
    bool firstLookDone = false;
    jack_client_t* client = nullptr;
    std::shared_ptr<JackDevice> session; // while its client is open
    bool closeWanted = false;
    std::deque<std::function<void(jack_client_t*)>> commands; // for the open client, in order
    int refusedRate = 0;                                      // the link's thread

    // Any thread but the process callback's: a line for the log, while the engine is there.
    void log(LogLevel level, const QString& text) {
        std::lock_guard lock(mutex);
        if (options.log) options.log(level, text);
    }
    // Main thread: a command for the open client of `device`'s session (dropped once it is closed).
    void send(const JackDevice* device, std::function<void(jack_client_t*)> command) {
        std::lock_guard lock(mutex);
        if (session.get() != device || closeWanted) return;
        commands.push_back(std::move(command));
        changed.notify_all();
    }
    // Main thread: the session is lost; its client is closed before another opens.
    void closeSession(const JackDevice* device) {
        std::lock_guard lock(mutex);
        if (session.get() != device) return;
        closeWanted = true;
        commands.clear();
        changed.notify_all();
    }
    QStringList destinations(const QString& port, bool* named) const {
        const auto it = options.connections.find(port);
        *named = it != options.connections.end();
        return *named ? it->second : QStringList{};
    }
};

namespace {

int ProcessCallback(jack_nframes_t frames, void* device) {
    return static_cast<JackDevice*>(device)->process(frames);
}

void ShutdownCallback(jack_status_t, const char* reason, void* device) {
    static_cast<JackDevice*>(device)->serverGone(reason);
}

int XrunCallback(void* device) {
    static_cast<JackDevice*>(device)->xrun();
    return 0;
}

// The latency the server's first physical playback port adds, in frames.
int64_t PlaybackLatency(jack_client_t* client) {
    int64_t latency = 0;
    if (const char** ports =
            jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput)) {
        if (ports[0])
            if (jack_port_t* p = jack_port_by_name(client, ports[0])) {
                jack_latency_range_t range{};
                jack_port_get_latency_range(p, JackPlaybackLatency, &range);
                latency = range.max;
            }
        jack_free(ports);
    }
    return latency;
}

// Link's thread: opens a client and makes its session; false when no server answers or it runs at
// another rate than the program.
bool OpenSession(const std::shared_ptr<JackLink::State>& state) {
    jack_status_t status{};
    jack_client_t* c = jack_client_open(state->clientName.constData(), JackNoStartServer, &status);
    if (!c) return false;
    const int rate = int(jack_get_sample_rate(c));
    if (rate != state->options.sampleRate) {
        if (state->refusedRate != rate)
            state->log(LogLevel::Error,
                       QStringLiteral("JACK: the server runs at %1 Hz and the program plays at %2 Hz: JACK "
                                      "is not used until the server runs at %2 Hz")
                           .arg(rate)
                           .arg(state->options.sampleRate));
        state->refusedRate = rate;
        jack_client_close(c);
        return false;
    }
    state->refusedRate = 0;
    auto device = std::make_shared<JackDevice>(state, c, rate, int(jack_get_buffer_size(c)));
    jack_set_process_callback(c, &ProcessCallback, device.get());
    jack_on_info_shutdown(c, &ShutdownCallback, device.get());
    jack_set_xrun_callback(c, &XrunCallback, device.get());
    if (jack_activate(c) != 0) {
        state->log(LogLevel::Error, QStringLiteral("JACK: the client %1 could not be activated")
                                        .arg(QString::fromUtf8(jack_get_client_name(c))));
        jack_client_close(c);
        return false;
    }
    // What the server says its physical ports add (the program's ports, connected to them, add
    // nothing), one period at least.
    device->setLatency(std::max<int64_t>(PlaybackLatency(c), jack_get_buffer_size(c)));
    std::function<void(std::shared_ptr<JackDevice>)> opened;
    {
        std::lock_guard lock(state->mutex);
        state->client = c;
        state->session = device;
        state->closeWanted = false;
        opened = state->options.opened;
        if (opened) opened(device);
    }
    return true;
}

// Link's thread: the session's end. The session goes once its client is closed, so that its process
// callback, which JACK may still call until then, always has its device.
void CloseSession(const std::shared_ptr<JackLink::State>& state) {
    jack_client_t* c = nullptr;
    std::shared_ptr<JackDevice> session;
    {
        std::lock_guard lock(state->mutex);
        c = state->client;
        session = state->session;
    }
    // A server gone: its end is JACK's threads' to finish first (a second at most; a thread still
    // waiting for a period of a server that stopped answering is ended by the close).
    if (c && session && session->serverGone()) session->waitForJacksThreads(JackDevice::kSettleMs);
    if (c) jack_client_close(c);
    std::lock_guard lock(state->mutex);
    state->client = nullptr;
    state->session.reset();
    state->closeWanted = false;
    state->commands.clear();
}

void Run(std::shared_ptr<JackLink::State> state) {
    std::unique_lock lock(state->mutex);
    while (!state->quit) {
        if (!state->client) {
            lock.unlock();
            const bool opened = OpenSession(state);
            lock.lock();
            if (!state->firstLookDone) {
                state->firstLookDone = true;
                state->changed.notify_all();
            }
            if (!opened)
                state->changed.wait_for(lock, std::chrono::milliseconds(JackLink::kRetryMs),
                                        [&] { return state->quit; });
            continue;
        }
        if (state->closeWanted) {
            lock.unlock();
            CloseSession(state);
            lock.lock();
            continue;
        }
        if (state->commands.empty()) {
            state->changed.wait(
                lock, [&] { return state->quit || state->closeWanted || !state->commands.empty(); });
            continue;
        }
        auto command = std::move(state->commands.front());
        state->commands.pop_front();
        jack_client_t* c = state->client;
        lock.unlock();
        command(c);
        lock.lock();
    }
    lock.unlock();
    CloseSession(state);
    lock.lock();
    state->ended = true;
    state->changed.notify_all();
}

} // namespace

QString JackLink::deviceName() {
    return QStringLiteral("JACK Audio Connection Kit: system");
}

JackLink::JackLink(Options options) : state_(std::make_shared<State>()) {
    jack_set_error_function(&SilentJack);
    jack_set_info_function(&SilentJack);
    state_->clientName = options.clientName.toUtf8();
    state_->options = std::move(options);
    thread_ = std::thread([state = state_] { Run(state); });
}

JackLink::~JackLink() {
    std::unique_lock lock(state_->mutex);
    state_->quit = true;
    // Nothing reaches the engine once it is going.
    state_->options.opened = nullptr;
    state_->options.log = nullptr;
    state_->changed.notify_all();
    // A thread stuck in a call to a hung server is left behind: it keeps the state it shares.
    const bool ended =
        state_->changed.wait_for(lock, std::chrono::milliseconds(kEndBoundMs), [&] { return state_->ended; });
    lock.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach();
}

std::shared_ptr<JackDevice> JackLink::session(bool firstLook) const {
    std::unique_lock lock(state_->mutex);
    if (firstLook)
        state_->changed.wait_for(lock, std::chrono::milliseconds(kFirstLookMs),
                                 [&] { return state_->firstLookDone; });
    return state_->closeWanted ? nullptr : state_->session;
}

// ------------------------------------------------------------------------------------------------
// The session's device

// The process callback's sink: each output's frames into its own port pair.
class JackDevice::Sink final : public Device::OutputSink {
public:
    explicit Sink(JackDevice& device) : device_(device) {}
    void deliver(int slot, int, const float* stereo, int offset, int count) override {
        const Ports& p = device_.outputPorts_[size_t(slot)];
        jack_port_t* l = p.left.load(std::memory_order_acquire);
        jack_port_t* r = p.right.load(std::memory_order_acquire);
        if (!l || !r) return; // its ports are still being made: it keeps its clock meanwhile
        auto* bl = static_cast<float*>(jack_port_get_buffer(l, device_.frames_)) + offset;
        auto* br = static_cast<float*>(jack_port_get_buffer(r, device_.frames_)) + offset;
        for (int k = 0; k < count; ++k) {
            bl[k] = stereo[2 * k];
            br[k] = stereo[2 * k + 1];
        }
    }

private:
    JackDevice& device_;
};

JackDevice::JackDevice(std::shared_ptr<JackLink::State> link, jack_client_t* client, int sampleRate,
                       int period)
    : Device(sampleRate, period, kChannels), link_(std::move(link)), client_(client),
      clientName_(QString::fromUtf8(jack_get_client_name(client))), latency_(period),
      captureScratch_(size_t(8192) * 2, 0.0f) {}

JackDevice::~JackDevice() = default;

bool JackDevice::start(QString* error) {
    if (!lost()) return true;
    if (error) *error = QStringLiteral("the JACK server is gone");
    return false;
}

bool JackDevice::checkLost(int64_t nowMs, QString* why) {
    if (lostSeen_) return false;
    if (gone_.load())
        *why =
            goneReason_[0]
                ? QStringLiteral("the JACK server went away (%1)").arg(QString::fromUtf8(goneReason_.data()))
                : QStringLiteral("the JACK server went away");
    else if (stalled(nowMs, why))
        *why = QStringLiteral("the JACK server stopped answering (%1)").arg(*why);
    else
        return false;
    lostSeen_ = true;
    link_->closeSession(this);
    return true;
}

void JackDevice::waitForJacksThreads(int boundMs) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    for (const int tid : {processThread_.load(), goneThread_.load()}) {
        if (tid == 0 || tid == int(::syscall(SYS_gettid))) continue;
        const QByteArray task = "/proc/self/task/" + QByteArray::number(tid);
        while (::access(task.constData(), F_OK) == 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void JackDevice::serverGone(const char* reason) {
    goneThread_.store(int(::syscall(SYS_gettid)));
    if (reason) {
        std::strncpy(goneReason_.data(), reason, goneReason_.size() - 1);
        goneReason_.back() = '\0';
    }
    gone_.store(true);
}

int JackDevice::process(uint32_t frames) {
    inProcess_.store(true);
    if (processThread_.load(std::memory_order_relaxed) == 0)
        processThread_.store(int(::syscall(SYS_gettid)), std::memory_order_relaxed);
    // The callback's thread is the server's: it asks once, on its first period.
    if (!priorityAsked_.exchange(true, std::memory_order_relaxed)) takeRenderPriority();
    frames_ = frames;
    // The cycle's own times, as the server keeps them: the cycle this period belongs to ends when the
    // next one starts.
    jack_nframes_t cycleFrame = 0;
    jack_time_t cycleStart = 0, nextCycle = 0;
    float cycleUs = 0.0f;
    const bool cycleKnown =
        jack_get_cycle_times(client_, &cycleFrame, &cycleStart, &nextCycle, &cycleUs) == 0;
    // A port whose output renders nothing this period (just detached, or its ports just made) is silent.
    for (const Ports& p : outputPorts_)
        for (jack_port_t* port :
             {p.left.load(std::memory_order_acquire), p.right.load(std::memory_order_acquire)})
            if (port) std::memset(jack_port_get_buffer(port, frames), 0, sizeof(float) * frames);
    Sink sink(*this);
    renderCycle(sink, int(frames), false);
    for (int c = 0; c < kMaxCaptures; ++c) {
        JackCapture* capture = captures_[size_t(c)].load();
        jack_port_t* l = capturePorts_[size_t(c)].left.load(std::memory_order_acquire);
        jack_port_t* r = capturePorts_[size_t(c)].right.load(std::memory_order_acquire);
        if (!capture || !l || !r) continue;
        const auto* bl = static_cast<const float*>(jack_port_get_buffer(l, frames));
        const auto* br = static_cast<const float*>(jack_port_get_buffer(r, frames));
        for (uint32_t done = 0; done < frames;) {
            const uint32_t n = std::min<uint32_t>(frames - done, uint32_t(captureScratch_.size() / 2));
            for (uint32_t k = 0; k < n; ++k) {
                captureScratch_[2 * k] = bl[done + k];
                captureScratch_[2 * k + 1] = br[done + k];
            }
            capture->push(captureScratch_.data(), int(n));
            done += n;
        }
    }
    // The program's own late period, counted as the server counts it: the period was not done when the
    // next cycle started, whether the callback was woken late (a load on its core, a client before it)
    // or rendered too long.
    if (cycleKnown ? jack_get_time() > nextCycle : jack_frames_since_cycle_start(client_) >= frames)
        underruns_.fetch_add(1, std::memory_order_relaxed);
    processed_.fetch_add(1);
    inProcess_.store(false);
    return 0;
}

void JackDevice::waitForProcess() {
    // As Device::waitForCycle: a process call running now may hold the old pointers; the next will not.
    if (!inProcess_.load()) return;
    const uint64_t seen = processed_.load();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (inProcess_.load() && processed_.load() == seen && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::yield();
}

void JackDevice::makePorts(Ports& ports, const std::atomic<uint64_t>& generation, uint64_t wanted,
                           const QString& base, bool input, int first) {
    const unsigned long flags = input ? JackPortIsInput : JackPortIsOutput;
    jack_port_t* made[2] = {nullptr, nullptr};
    const QString names[2] = {base + QStringLiteral("_L"), base + QStringLiteral("_R")};
    for (int side = 0; side < 2; ++side) {
        made[side] =
            jack_port_register(client_, names[side].toUtf8().constData(), JACK_DEFAULT_AUDIO_TYPE, flags, 0);
        if (!made[side])
            link_->log(
                LogLevel::Error,
                QStringLiteral("JACK: the port %1:%2 could not be made").arg(clientName_, names[side]));
    }
    if (!made[0] || !made[1] || generation.load() != wanted) {
        // Its output left meanwhile, or half a pair is no pair.
        for (jack_port_t* p : made)
            if (p) jack_port_unregister(client_, p);
        return;
    }
    // The server's physical ports on the other side, at the pair's channels.
    const char** physical = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                           JackPortIsPhysical | (input ? JackPortIsOutput : JackPortIsInput));
    int physicalCount = 0;
    while (physical && physical[physicalCount])
        ++physicalCount;
    for (int side = 0; side < 2; ++side) {
        const QString own = clientName_ + QLatin1Char(':') + names[side];
        bool named = false;
        QStringList to = link_->destinations(names[side], &named);
        if (!named && first + side < physicalCount) to << QString::fromUtf8(physical[first + side]);
        for (const QString& other : to) {
            const QByteArray a = (input ? other : own).toUtf8(), b = (input ? own : other).toUtf8();
            const int e = jack_connect(client_, a.constData(), b.constData());
            if (e == 0 || e == EEXIST)
                link_->log(LogLevel::Info, QStringLiteral("JACK: %1 connected to %2").arg(own, other));
            else
                link_->log(LogLevel::Warning,
                           QStringLiteral("JACK: %1 not connected to %2 (no such port, or it refused)")
                               .arg(own, other));
        }
    }
    if (physical) jack_free(physical);
    ports.left.store(made[0], std::memory_order_release);
    ports.right.store(made[1], std::memory_order_release);
}

void JackDevice::dropPorts(Ports& ports) {
    jack_port_t* l = ports.left.exchange(nullptr);
    jack_port_t* r = ports.right.exchange(nullptr);
    if (!l && !r) return;
    waitForProcess();
    for (jack_port_t* p : {l, r})
        if (p) jack_port_unregister(client_, p);
}

void JackDevice::outputAttached(int slot, Mixer* mixer, int firstChannel) {
    const uint64_t wanted = outputGeneration_[size_t(slot)].fetch_add(1) + 1;
    const QString base = mixer->portName();
    link_->send(this, [this, slot, wanted, base, firstChannel](jack_client_t*) {
        makePorts(outputPorts_[size_t(slot)], outputGeneration_[size_t(slot)], wanted, base, false,
                  firstChannel);
    });
}

void JackDevice::outputDetached(int slot) {
    outputGeneration_[size_t(slot)].fetch_add(1);
    link_->send(this, [this, slot](jack_client_t*) { dropPorts(outputPorts_[size_t(slot)]); });
}

bool JackDevice::attachCapture(JackCapture* capture, int first) {
    if (lost()) return false;
    for (int c = 0; c < kMaxCaptures; ++c) {
        JackCapture* expected = nullptr;
        if (!captures_[size_t(c)].compare_exchange_strong(expected, capture)) continue;
        const uint64_t wanted = captureGeneration_[size_t(c)].fetch_add(1) + 1;
        const QString base = c == 0 ? QStringLiteral("record") : QStringLiteral("record%1").arg(c + 1);
        link_->send(this, [this, c, wanted, base, first](jack_client_t*) {
            makePorts(capturePorts_[size_t(c)], captureGeneration_[size_t(c)], wanted, base, true, first);
        });
        return true;
    }
    return false;
}

void JackDevice::detachCapture(JackCapture* capture) {
    for (int c = 0; c < kMaxCaptures; ++c) {
        if (captures_[size_t(c)].load() != capture) continue;
        captures_[size_t(c)].store(nullptr);
        waitForProcess();
        captureGeneration_[size_t(c)].fetch_add(1);
        link_->send(this, [this, c](jack_client_t*) { dropPorts(capturePorts_[size_t(c)]); });
    }
}

// ------------------------------------------------------------------------------------------------
// A capture

JackCapture::JackCapture(std::shared_ptr<JackDevice> device, int firstChannel, int sampleRate)
    : CaptureDevice(sampleRate), device_(std::move(device)), first_(std::max(0, firstChannel)) {}

JackCapture::~JackCapture() {
    stop();
}

bool JackCapture::start(QString* error) {
    if (running_) return true;
    if (!device_->attachCapture(this, first_)) {
        if (error) *error = QStringLiteral("the JACK server is gone, or every input pair is taken");
        return false;
    }
    running_ = true;
    return true;
}

void JackCapture::stop() {
    if (!running_) return;
    running_ = false;
    device_->detachCapture(this);
}

} // namespace audioengine
