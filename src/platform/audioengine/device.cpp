#include "platform/audioengine/device.h"

#include "platform/audioengine/mix_kernel.h"
#include "platform/audioengine/mixer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace audioengine {

Device::Device(int sampleRate, int framesPerBuffer, int channels)
    : sampleRate_(sampleRate), framesPerBuffer_(framesPerBuffer), channels_(std::max(1, channels)),
      mixBuffer_(size_t(std::max(framesPerBuffer, 4096)) * 2, 0.0f) {}

Device::~Device() {
    // Outputs still attached forget this device (their render stopped with it).
    for (auto& o : outputs_)
        if (Mixer* m = o.load(); m && m->device_.load() == this) m->device_.store(nullptr);
}

bool Device::widen(int channels, QString* error) {
    if (channels <= channels_) return true;
    const bool wasRunning = running();
    if (wasRunning) stop();
    const int before = channels_;
    channels_ = channels;
    if (!wasRunning || start(error)) return true;
    // Back to what it gave before, so that the outputs already there keep playing.
    channels_ = before;
    start(nullptr);
    return false;
}

bool Device::attach(Mixer* mixer, const QString& capturePath, int firstChannel) {
    if (!mixer || !fitsOutputAt(firstChannel)) return false;
    for (int i = 0; i < kMaxOutputs; ++i) {
        if (outputs_[size_t(i)].load() == mixer) return true;
    }
    for (int i = 0; i < kMaxOutputs; ++i) {
        Mixer* expected = nullptr;
        if (outputs_[size_t(i)].load() != nullptr) continue;
        if (!capturePath.isEmpty()) captureOpened(i, capturePath);
        mixer->latency_.store(outputLatencyFrames(), std::memory_order_relaxed);
        mixer->device_.store(this, std::memory_order_release);
        firstChannels_[size_t(i)].store(firstChannel, std::memory_order_relaxed);
        if (outputs_[size_t(i)].compare_exchange_strong(expected, mixer)) {
            outputAttached(i, mixer, firstChannel);
            return true;
        }
    }
    return false;
}

void Device::detach(Mixer* mixer) {
    for (int i = 0; i < kMaxOutputs; ++i) {
        if (outputs_[size_t(i)].load() != mixer) continue;
        outputs_[size_t(i)].store(nullptr); // sequentially consistent with the cycle's flag, see waitForCycle
        waitForCycle();
        captureClosed(i);
        outputDetached(i);
    }
    if (mixer && mixer->device_.load() == this) mixer->device_.store(nullptr, std::memory_order_release);
}

std::vector<std::pair<Mixer*, int>> Device::attachedOutputs() const {
    std::vector<std::pair<Mixer*, int>> list;
    for (int i = 0; i < kMaxOutputs; ++i)
        if (Mixer* m = outputs_[size_t(i)].load())
            list.emplace_back(m, firstChannels_[size_t(i)].load(std::memory_order_relaxed));
    return list;
}

int Device::attachedCount() const {
    int n = 0;
    for (const auto& o : outputs_)
        n += o.load() != nullptr;
    return n;
}

void Device::takeRenderPriority() {
    const int refusal = raiseRenderThreadPriority();
    priorityRefusal_.store(refusal, std::memory_order_relaxed);
    priority_.store(int(refusal == 0 ? RenderPriority::RealTime : RenderPriority::Normal),
                    std::memory_order_release);
}

void Device::waitForCycle() {
    // A cycle running now may still hold the old pointer; the next one will not.
    if (!inCycle_.load()) return;
    const uint64_t seen = cycles_.load();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (inCycle_.load() && cycles_.load() == seen)
        if (lost() && std::chrono::steady_clock::now() > giveUp)
            return;
        else
            std::this_thread::yield();
}

void Device::setRenderWork(RenderWork* work) {
    renderWork_.store(work, std::memory_order_relaxed);
    // The render reads the work relaxed, so that a render without any costs no more than that read. The
    // count's next step on the render thread reads this one and so every cycle after it sees `work`;
    // the cycle running now may still do the old work: it is done once the count moves on.
    const uint64_t seen = cycles_.fetch_add(0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (cycles_.load() == seen &&
           ((inCycle_.load() && !lost()) || std::chrono::steady_clock::now() < giveUp))
        std::this_thread::yield();
}

bool Device::stalled(int64_t nowMs, QString* why) {
    const int64_t frames = framesRendered();
    if (frames != lastFrames_) {
        lastFrames_ = frames;
        lastProgressMs_ = nowMs;
        return false;
    }
    if (nowMs - lastProgressMs_ < kStallMs) return false;
    *why = QStringLiteral("no period rendered for %1 ms").arg(nowMs - lastProgressMs_);
    return true;
}

template <typename Deliver> void Device::renderEach(int frames, bool blocking, Deliver&& deliver) {
    inCycle_.store(true);
    const int64_t base = framesRendered_.load(std::memory_order_relaxed);
    for (int done = 0; done < frames;) {
        const int n = std::min(frames - done, int(mixBuffer_.size() / 2));
        for (int i = 0; i < kMaxOutputs; ++i) {
            Mixer* m = outputs_[size_t(i)].load();
            if (!m) continue;
            m->render(mixBuffer_.data(), n, base + done, blocking);
            outputRendered(i, mixBuffer_.data(), n);
            deliver(i, firstChannels_[size_t(i)].load(std::memory_order_relaxed), mixBuffer_.data(), done, n);
        }
        done += n;
    }
    if (RenderWork* work = renderWork_.load(std::memory_order_relaxed)) work->rendered(frames);
    framesRendered_.store(base + frames, std::memory_order_release);
    cycles_.fetch_add(1);
    inCycle_.store(false);
}

void Device::renderCycle(float* out, int frames, bool blocking) {
    const int channels = channels_;
    std::fill(out, out + size_t(frames) * size_t(channels), 0.0f);
    renderEach(frames, blocking, [&](int, int first, const float* src, int offset, int n) {
        float* dst = out + size_t(offset) * size_t(channels);
        if (channels == 1) {
            for (int k = 0; k < n; ++k)
                dst[k] += 0.5f * (src[2 * k] + src[2 * k + 1]);
            return;
        }
        for (int k = 0; k < n; ++k) {
            dst[size_t(k) * size_t(channels) + size_t(first)] += src[2 * k];
            dst[size_t(k) * size_t(channels) + size_t(first) + 1] += src[2 * k + 1];
        }
    });
    // Overs clip: past full scale an integer device would wrap round to the opposite sign, and the
    // programs behind a float one would each clip as they will.
    if (clip_.load(std::memory_order_relaxed)) ClipToFullScale(out, size_t(frames) * size_t(channels));
}

void Device::renderCycle(OutputSink& sink, int frames, bool blocking) {
    const bool clip = clip_.load(std::memory_order_relaxed);
    renderEach(frames, blocking, [&](int slot, int first, float* src, int offset, int n) {
        if (clip) ClipToFullScale(src, size_t(n) * 2);
        sink.deliver(slot, first, src, offset, n);
    });
}

} // namespace audioengine
