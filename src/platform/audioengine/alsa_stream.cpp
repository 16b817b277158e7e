#include "platform/audioengine/alsa_stream.h"

#include <QStringList>
#include <algorithm>
#include <alsa/asoundlib.h>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace audioengine {

namespace {

constexpr int kWaitMs = 100; // a wait for room or data, so that a stop is seen this soon

// What the stream's thread and its owner share. The owner's side is the main thread; once the owner
// gave up on the thread (`abandoned`), the thread alone uses it and the client is never called again.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    bool opened = false; // the open ended, one way or the other
    bool failed = false;
    QString error;
    QString lostWhy;
    bool finished = false; // the PCM is closed and the thread about to end
    bool go = false;       // the owner read what the PCM took: the stream may run
};

} // namespace

struct AlsaStream::Core {
    QByteArray pcm;
    bool capture = false;
    int wantedChannels = 2;
    int rate = 48000;
    int wantedPeriod = 128;
    Client* client = nullptr;

    std::atomic<bool> stop{false};
    std::atomic<bool> abandoned{false};
    std::atomic<bool> inClient{false};
    std::atomic<bool> lost{false};
    std::atomic<uint64_t> xruns{0};
    std::atomic<int64_t> moved{0};
    // Set by the thread before it says the open ended.
    int channels = 0;
    int period = 0;
    int64_t latency = 0;
    snd_pcm_format_t formatUsed = SND_PCM_FORMAT_FLOAT_LE;
    Shared shared;

    void run();
    bool configure(snd_pcm_t* pcm, QString* why);
    void loop(snd_pcm_t* pcm);
    bool recover(snd_pcm_t* pcm, int error);
    // The client's period, unless the owner gave up on the thread.
    bool callClient(float* samples, int frames);
    void fail(const QString& why);
    void end();
};

namespace {

// The streams whose thread was left behind, by PCM name: no new stream of that PCM opens while one is
// still there. Only weak references: an entry goes with its stream.
std::mutex gLeftMutex;
std::map<QByteArray, std::weak_ptr<AlsaStream::Core>>& LeftBehind() {
    static std::map<QByteArray, std::weak_ptr<AlsaStream::Core>> left;
    return left;
}

bool StillLeftBehind(const QByteArray& pcm) {
    std::lock_guard lock(gLeftMutex);
    auto& left = LeftBehind();
    std::erase_if(left, [](const auto& e) { return e.second.expired(); });
    return left.count(pcm) != 0;
}

void LeaveBehind(const QByteArray& pcm, const std::shared_ptr<AlsaStream::Core>& core) {
    std::lock_guard lock(gLeftMutex);
    LeftBehind()[pcm] = core;
}

size_t BytesOf(snd_pcm_format_t format) {
    switch (format) {
    case SND_PCM_FORMAT_S16_LE:
        return 2;
    case SND_PCM_FORMAT_S24_3LE:
        return 3;
    default:
        return 4;
    }
}

// Float (-1..1) to the PCM's integers of `bits` bits and back, scaled by 2^(bits - 1), so that a sound
// of as many bits or fewer comes out as it is in the file: full scale is held at the largest positive
// value.
int32_t ToInteger(float in, int bits) {
    const double scale = double(int64_t(1) << (bits - 1));
    return int32_t(std::min<int64_t>(std::lrint(double(std::clamp(in, -1.0f, 1.0f)) * scale),
                                     (int64_t(1) << (bits - 1)) - 1));
}

float FromInteger(int32_t v, int bits) {
    return float(double(v) / double(int64_t(1) << (bits - 1)));
}

// Packed 24 bits: three bytes a sample, low byte first (a USB interface's own format).
void Put24(uint8_t* at, int32_t v) {
    at[0] = uint8_t(uint32_t(v));
    at[1] = uint8_t(uint32_t(v) >> 8);
    at[2] = uint8_t(uint32_t(v) >> 16);
}

// 24 bits in the low bits of 32: shifted up and back, their sign is extended.
int32_t From24(uint32_t v) {
    return int32_t(v << 8) >> 8;
}

void ToPcm(const float* in, void* out, size_t samples, snd_pcm_format_t format) {
    auto* bytes = static_cast<uint8_t*>(out);
    auto* words = static_cast<int32_t*>(out);
    switch (format) {
    case SND_PCM_FORMAT_FLOAT_LE:
        std::memcpy(out, in, samples * sizeof(float));
        return;
    case SND_PCM_FORMAT_S32_LE:
    case SND_PCM_FORMAT_S24_LE:
        for (size_t i = 0; i < samples; ++i)
            words[i] = ToInteger(in[i], format == SND_PCM_FORMAT_S32_LE ? 32 : 24);
        return;
    case SND_PCM_FORMAT_S24_3LE:
        for (size_t i = 0; i < samples; ++i)
            Put24(bytes + 3 * i, ToInteger(in[i], 24));
        return;
    default:
        for (size_t i = 0; i < samples; ++i)
            static_cast<int16_t*>(out)[i] = int16_t(ToInteger(in[i], 16));
        return;
    }
}

void FromPcm(const void* in, float* out, size_t samples, snd_pcm_format_t format) {
    const auto* bytes = static_cast<const uint8_t*>(in);
    const auto* words = static_cast<const int32_t*>(in);
    switch (format) {
    case SND_PCM_FORMAT_FLOAT_LE:
        std::memcpy(out, in, samples * sizeof(float));
        return;
    case SND_PCM_FORMAT_S32_LE:
        for (size_t i = 0; i < samples; ++i)
            out[i] = FromInteger(words[i], 32);
        return;
    case SND_PCM_FORMAT_S24_LE:
        for (size_t i = 0; i < samples; ++i)
            out[i] = FromInteger(From24(uint32_t(words[i])), 24);
        return;
    case SND_PCM_FORMAT_S24_3LE:
        for (size_t i = 0; i < samples; ++i) {
            const uint8_t* at = bytes + 3 * i;
            out[i] = FromInteger(From24(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16), 24);
        }
        return;
    default:
        for (size_t i = 0; i < samples; ++i)
            out[i] = FromInteger(static_cast<const int16_t*>(in)[i], 16);
        return;
    }
}

// What a PCM takes, for the line that says why it was refused: its sample formats, rates and channels.
QString Takes(snd_pcm_t* pcm) {
    snd_pcm_hw_params_t* any = nullptr;
    snd_pcm_hw_params_alloca(&any);
    if (snd_pcm_hw_params_any(pcm, any) < 0) return {};
    QStringList formats;
    for (int f = 0; f <= int(SND_PCM_FORMAT_LAST); ++f)
        if (snd_pcm_hw_params_test_format(pcm, any, snd_pcm_format_t(f)) == 0)
            if (const char* name = snd_pcm_format_name(snd_pcm_format_t(f)))
                formats << QString::fromLatin1(name);
    unsigned rateMin = 0, rateMax = 0, channelsMin = 0, channelsMax = 0;
    int dir = 0;
    snd_pcm_hw_params_get_rate_min(any, &rateMin, &dir);
    snd_pcm_hw_params_get_rate_max(any, &rateMax, &dir);
    snd_pcm_hw_params_get_channels_min(any, &channelsMin);
    snd_pcm_hw_params_get_channels_max(any, &channelsMax);
    const auto range = [](unsigned a, unsigned b) {
        return a == b ? QString::number(a) : QStringLiteral("%1 to %2").arg(a).arg(b);
    };
    return QStringLiteral("it takes %1 Hz, %2, %3 channels")
        .arg(range(rateMin, rateMax), formats.join(QStringLiteral(" ")), range(channelsMin, channelsMax));
}

QString Why(int error) {
    return QString::fromLocal8Bit(snd_strerror(error));
}

} // namespace

void AlsaStream::Core::fail(const QString& why) {
    std::lock_guard lock(shared.mutex);
    shared.opened = true;
    shared.failed = true;
    shared.error = why;
    shared.changed.notify_all();
}

void AlsaStream::Core::end() {
    std::lock_guard lock(shared.mutex);
    shared.opened = true;
    shared.finished = true;
    shared.changed.notify_all();
}

bool AlsaStream::Core::callClient(float* samples, int frames) {
    // The owner sets `abandoned`, then waits for `inClient` to fall: one of the two sees the other.
    inClient.store(true);
    if (abandoned.load()) {
        inClient.store(false);
        return false;
    }
    client->alsaPeriod(samples, frames);
    inClient.store(false);
    return true;
}

bool AlsaStream::Core::configure(snd_pcm_t* pcm, QString* why) {
    snd_pcm_hw_params_t* hw = nullptr;
    snd_pcm_hw_params_alloca(&hw);
    int e = snd_pcm_hw_params_any(pcm, hw);
    if (e >= 0) e = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
    if (e < 0) {
        *why = QStringLiteral("no interleaved access (%1)").arg(Why(e));
        return false;
    }
    snd_pcm_format_t format = SND_PCM_FORMAT_UNKNOWN;
    for (const snd_pcm_format_t f : {SND_PCM_FORMAT_FLOAT_LE, SND_PCM_FORMAT_S32_LE, SND_PCM_FORMAT_S24_LE,
                                     SND_PCM_FORMAT_S24_3LE, SND_PCM_FORMAT_S16_LE})
        if (snd_pcm_hw_params_test_format(pcm, hw, f) == 0) {
            format = f;
            break;
        }
    if (format == SND_PCM_FORMAT_UNKNOWN || (e = snd_pcm_hw_params_set_format(pcm, hw, format)) < 0) {
        *why = QStringLiteral(
                   "none of the sample formats float, 32, 24 (in 4 bytes or 3) or 16-bit is taken (%1)")
                   .arg(Takes(pcm));
        return false;
    }
    unsigned c = unsigned(std::max(1, wantedChannels));
    if ((e = snd_pcm_hw_params_set_channels_near(pcm, hw, &c)) < 0) {
        *why = QStringLiteral("no channel count taken (%1)").arg(Why(e));
        return false;
    }
    unsigned r = unsigned(rate);
    if ((e = snd_pcm_hw_params_set_rate_near(pcm, hw, &r, nullptr)) < 0 || r != unsigned(rate)) {
        *why = e < 0 ? QStringLiteral("no sample rate taken (%1; %2)").arg(Why(e), Takes(pcm))
                     : QStringLiteral("it plays at %1 Hz, not %2 Hz (%3)").arg(r).arg(rate).arg(Takes(pcm));
        return false;
    }
    snd_pcm_uframes_t p = snd_pcm_uframes_t(wantedPeriod);
    e = snd_pcm_hw_params_set_period_size_near(pcm, hw, &p, nullptr);
    snd_pcm_uframes_t b = p * kPeriods;
    if (e >= 0) e = snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &b);
    if (e >= 0) e = snd_pcm_hw_params(pcm, hw);
    if (e < 0) {
        *why = QStringLiteral("its buffer is not set (%1)").arg(Why(e));
        return false;
    }
    snd_pcm_hw_params_get_period_size(hw, &p, nullptr);
    snd_pcm_hw_params_get_buffer_size(hw, &b);
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    snd_pcm_uframes_t boundary = 0;
    e = snd_pcm_sw_params_current(pcm, sw);
    if (e >= 0) e = snd_pcm_sw_params_get_boundary(sw, &boundary);
    if (e >= 0) e = snd_pcm_sw_params_set_avail_min(pcm, sw, p);
    // Started by the loop itself once its buffer is full (playback) or at once (capture).
    if (e >= 0) e = snd_pcm_sw_params_set_start_threshold(pcm, sw, boundary);
    if (e >= 0) e = snd_pcm_sw_params(pcm, sw);
    if (e >= 0) e = snd_pcm_prepare(pcm);
    if (e < 0) {
        *why = QStringLiteral("it is not prepared (%1)").arg(Why(e));
        return false;
    }
    channels = int(c);
    period = int(p);
    latency = int64_t(b);
    formatUsed = format;
    return true;
}

bool AlsaStream::Core::recover(snd_pcm_t* pcm, int error) {
    if (error == -EAGAIN) return true;
    if (error == -EPIPE) {
        xruns.fetch_add(1, std::memory_order_relaxed);
        error = snd_pcm_prepare(pcm);
        if (error >= 0 && capture) error = snd_pcm_start(pcm);
        if (error >= 0) return true;
    } else if (error == -ESTRPIPE) {
        int e = -EAGAIN;
        while (!stop.load() && (e = snd_pcm_resume(pcm)) == -EAGAIN)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (e < 0) e = snd_pcm_prepare(pcm);
        if (e >= 0) return true;
        error = e;
    }
    {
        std::lock_guard lock(shared.mutex);
        shared.lostWhy =
            error == -ENODEV ? QStringLiteral("the device is gone (%1)").arg(Why(error)) : Why(error);
    }
    lost.store(true);
    return false;
}

void AlsaStream::Core::loop(snd_pcm_t* pcm) {
    const size_t samples = size_t(period) * size_t(channels);
    std::vector<float> floats(samples, 0.0f);
    std::vector<char> raw(samples * BytesOf(formatUsed), 0);
    if (capture && snd_pcm_start(pcm) < 0) return;
    while (!stop.load()) {
        const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm);
        if (avail < 0) {
            if (!recover(pcm, int(avail))) return;
            continue;
        }
        if (avail < period) {
            // A playback whose buffer is full and not yet running starts now.
            if (!capture && snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) {
                if (const int e = snd_pcm_start(pcm); e < 0 && !recover(pcm, e)) return;
                continue;
            }
            if (const int w = snd_pcm_wait(pcm, kWaitMs); w < 0 && !recover(pcm, w)) return;
            continue;
        }
        if (!capture) {
            if (!callClient(floats.data(), period)) return;
            ToPcm(floats.data(), raw.data(), samples, formatUsed);
        }
        for (int done = 0; done < period && !stop.load();) {
            const size_t at = size_t(done) * size_t(channels) * BytesOf(formatUsed);
            const snd_pcm_sframes_t n =
                capture ? snd_pcm_readi(pcm, raw.data() + at, snd_pcm_uframes_t(period - done))
                        : snd_pcm_writei(pcm, raw.data() + at, snd_pcm_uframes_t(period - done));
            if (n == -EAGAIN) {
                if (const int w = snd_pcm_wait(pcm, kWaitMs); w < 0 && !recover(pcm, w)) return;
                continue;
            }
            if (n < 0) {
                if (!recover(pcm, int(n))) return;
                break; // the period is given up: the stream starts again with a fresh buffer
            }
            done += int(n);
            moved.fetch_add(n, std::memory_order_release);
            if (capture && done == period) {
                FromPcm(raw.data(), floats.data(), samples, formatUsed);
                if (!callClient(floats.data(), period)) return;
            }
        }
    }
}

void AlsaStream::Core::run() {
    snd_pcm_t* handle = nullptr;
    const int e = snd_pcm_open(&handle, pcm.constData(),
                               capture ? SND_PCM_STREAM_CAPTURE : SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (e < 0) {
        fail(Why(e));
        end();
        return;
    }
    QString why;
    if (abandoned.load() || !configure(handle, &why)) {
        fail(why.isEmpty() ? QStringLiteral("the open was given up") : why);
        snd_pcm_close(handle);
        end();
        return;
    }
    {
        std::unique_lock lock(shared.mutex);
        shared.opened = true;
        shared.changed.notify_all();
        shared.changed.wait(lock, [&] { return shared.go || abandoned.load() || stop.load(); });
    }
    loop(handle);
    if (!lost.load()) snd_pcm_drop(handle);
    snd_pcm_close(handle);
    end();
}

AlsaStream::AlsaStream(Client& client, const QString& pcm, bool capture)
    : client_(client), pcm_(pcm), capture_(capture) {}

AlsaStream::~AlsaStream() {
    stop();
}

bool AlsaStream::start(int channels, int rate, int period, QString* error) {
    if (running()) return true;
    const QByteArray name = pcm_.toUtf8();
    if (StillLeftBehind(name)) {
        if (error) *error = QStringLiteral("its earlier stream has not ended yet");
        return false;
    }
    auto core = std::make_shared<Core>();
    core->pcm = name;
    core->capture = capture_;
    core->wantedChannels = channels;
    core->rate = rate;
    core->wantedPeriod = period;
    core->client = &client_;
    thread_ = std::thread([core] { core->run(); });
    std::unique_lock lock(core->shared.mutex);
    const bool answered = core->shared.changed.wait_for(lock, std::chrono::milliseconds(kOpenBoundMs),
                                                        [&] { return core->shared.opened; });
    if (answered && !core->shared.failed) {
        lock.unlock();
        core_ = std::move(core);
        return true;
    }
    const QString why =
        answered ? core->shared.error : QStringLiteral("it did not answer within %1 ms").arg(kOpenBoundMs);
    core->abandoned.store(true);
    core->shared.changed.notify_all();
    lock.unlock();
    if (error) *error = why;
    if (answered) {
        thread_.join();
    } else {
        LeaveBehind(name, core);
        thread_.detach();
    }
    return false;
}

void AlsaStream::go() {
    if (!core_) return;
    std::lock_guard lock(core_->shared.mutex);
    core_->shared.go = true;
    core_->shared.changed.notify_all();
}

void AlsaStream::stop() {
    if (!core_) return;
    std::shared_ptr<Core> core = std::move(core_);
    std::unique_lock lock(core->shared.mutex);
    // Under the lock, so that a thread waiting to be told to go sees it.
    core->stop.store(true);
    core->shared.changed.notify_all();
    const bool ended = core->shared.changed.wait_for(lock, std::chrono::milliseconds(kEndBoundMs),
                                                     [&] { return core->shared.finished; });
    lock.unlock();
    if (ended) {
        thread_.join();
        return;
    }
    // The thread is stuck in a call to the PCM: it goes on alone, and never reaches the client again.
    core->abandoned.store(true);
    while (core->inClient.load())
        std::this_thread::yield();
    LeaveBehind(core->pcm, core);
    thread_.detach();
}

bool AlsaStream::running() const {
    return core_ != nullptr;
}

bool AlsaStream::lost() const {
    return core_ && core_->lost.load();
}

QString AlsaStream::lostWhy() const {
    if (!core_) return {};
    std::lock_guard lock(core_->shared.mutex);
    return core_->shared.lostWhy;
}

int AlsaStream::channels() const {
    return core_ ? core_->channels : 0;
}

int AlsaStream::period() const {
    return core_ ? core_->period : 0;
}

int64_t AlsaStream::latencyFrames() const {
    return core_ ? core_->latency : 0;
}

uint64_t AlsaStream::xruns() const {
    return core_ ? core_->xruns.load(std::memory_order_relaxed) : 0;
}

int64_t AlsaStream::framesMoved() const {
    return core_ ? core_->moved.load(std::memory_order_acquire) : 0;
}

} // namespace audioengine
