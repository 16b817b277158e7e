#include "platform/audioengine/voice.h"

#include "platform/audioengine/decoder.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <soundtouch/SoundTouch.h>

namespace audioengine {

namespace {

constexpr int kProduceChunk = 4096;
constexpr double kPauseRampMs = 5.0;
// A trigger set within this time after the start of a pass still fires when the play position already
// passed it (the program sets a stream's triggers just after starting it).
constexpr double kTriggerGraceMs = 500.0;
// A trigger taken off and set again at the place where it already fired in this pass (the program does
// so on every tempo change, the position rounded to the ms in played time) does not fire again.
constexpr double kTriggerSameSpotMs = 2.0;

struct GuardHold {
    explicit GuardHold(std::atomic_flag& flag) : flag_(flag) {
        while (flag_.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    ~GuardHold() { flag_.clear(std::memory_order_release); }
    std::atomic_flag& flag_;
};

float dbToGain(float db) {
    return db <= -120.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

} // namespace

Voice::Voice(Engine& engine, Mixer& mixer, int index)
    : engine_(engine), mixer_(mixer), index_(index), ring_(kRingFrames, 512),
      st_(std::make_unique<soundtouch::SoundTouch>()) {
    produceScratch_.resize(size_t(kProduceChunk) * 2);
    st_->setSampleRate(uint(engine.sampleRate()));
    st_->setChannels(2);
    st_->setSetting(SETTING_USE_QUICKSEEK, 1);
    // Run the tempo path once at both ends of its range, so that its buffers have grown to their
    // working size here and not in the audio callback.
    std::vector<float> silence(size_t(kMaxBlock) * 2, 0.0f);
    for (double t : {0.8, 1.2, 0.8}) {
        st_->setTempo(t);
        for (int i = 0; i < 48; ++i) {
            st_->putSamples(silence.data(), kMaxBlock / 2);
            st_->receiveSamples(silence.data(), kMaxBlock);
        }
    }
    st_->clear();
    st_->setTempo(1.0);
}

Voice::~Voice() {
    clearNetwork();
}

bool Voice::tryGuard() {
    // The main thread holds the guard for a handful of stores; a few tries cover that.
    for (int i = 0; i < 64; ++i)
        if (!guard_.test_and_set(std::memory_order_acquire)) return true;
    return false;
}

void Voice::lockGuard() {
    while (guard_.test_and_set(std::memory_order_acquire))
        std::this_thread::yield();
}

void Voice::unlockGuard() {
    guard_.clear(std::memory_order_release);
}

std::unique_lock<std::mutex> Voice::lockDecoder() {
    // A worker decoding ahead sees the flag between two chunks and lets go.
    mainWaiting_.fetch_add(1, std::memory_order_acq_rel);
    std::unique_lock lock(decoderMutex_);
    mainWaiting_.fetch_sub(1, std::memory_order_acq_rel);
    return lock;
}

// ------------------------------------------------------------------------------------------------
// Main thread

void Voice::resetRenderState() {
    pos_ = 0;
    playStart_ = 0;
    end_ = -1;
    loopPlan_ = false;
    consumerEnded_ = false;
    waitingForData_ = false;
    inUnderrun_ = false;
    rFadeInFrames_ = rFadeInDone_ = 0;
    rEndFadeFrames_ = 0;
    stopTotal_ = stopDone_ = 0;
    stopFrom_ = 1.0f;
    pauseGain_ = 1.0f;
    stEngaged_ = false;
    for (auto& t : trig_) {
        t.fired = false;
        t.firedAt = -1;
    }
}

void Voice::unloadLocked() {
    {
        GuardHold g(guard_);
        status_.store(StreamStatus::Empty, std::memory_order_release);
        ring_.reset();
        resetRenderState();
    }
    decoder_.reset();
    producerEnded_ = true;
    duration_ = -1;
    path_.clear();
    for (int i = 0; i < kMaxTriggers; ++i)
        clearTrigger(i);
    std::lock_guard t(titleMutex_);
    metaCache_.clear();
    lastTitle_.clear();
}

bool Voice::load(const QString& path, QString* error) {
    return load(path, error, nullptr);
}

bool Voice::load(const QString& path, QString* error, std::shared_ptr<const std::atomic<bool>> growing) {
    clearNetwork();
    std::unique_lock lock = lockDecoder();
    unloadLocked();
    path_ = path;
    growing_ = std::move(growing);
    nextGrowthCheckNs_ = 0;
    QString why;
    std::unique_ptr<Decoder> d = Decoder::open(path, engine_.sampleRate(), &why);
    if (!d) {
        if (error) *error = why;
        return false;
    }
    decoder_ = std::move(d);
    duration_ = decoder_->durationFrames();
    {
        std::lock_guard t(titleMutex_);
        metaCache_ = decoder_->metadata();
    }
    plan_ = PlayPlan{0, -1, false, -1};
    decodePos_ = 0;
    producerEnded_ = false;
    ring_.pushMarker({RingMarker::Segment, false, 0, 0});
    segmentStartPos_ = 0;
    segmentStartIndex_ = ring_.writeIndex();
    segmentClean_ = true;
    produce(engine_.msToFrames(kFirstDecodeMs));
    {
        GuardHold g(guard_);
        pos_ = 0;
        playStart_ = 0;
        publishedPos_ = 0;
        status_.store(StreamStatus::Loaded, std::memory_order_release);
    }
    mainPlayStart_ = 0;
    lock.unlock();
    engine_.wakeWorkers();
    return true;
}

void Voice::repositionLocked(int64_t frame) {
    const StreamStatus s = status();
    const bool playing =
        s == StreamStatus::Playing || s == StreamStatus::Stopping || s == StreamStatus::Paused;
    {
        GuardHold g(guard_);
        ring_.reset();
        pos_ = frame;
        consumerEnded_ = false;
        stEngaged_ = false;
        waitingForData_ = playing;
        if (!playing) playStart_ = frame;
        publishedPos_ = frame;
        if (s == StreamStatus::Ended) status_.store(StreamStatus::Stopped, std::memory_order_release);
    }
    if (!playing) mainPlayStart_ = frame;
    decodePos_ = frame;
    producerEnded_ = false;
    if (!decoder_->seek(frame))
        engine_.log(LogLevel::Warning, QStringLiteral("Seek failed in %1").arg(path_));
    ring_.pushMarker({RingMarker::Segment, false, frame, 0});
    segmentStartPos_ = frame;
    segmentStartIndex_ = ring_.writeIndex();
    segmentClean_ = true;
    produce(engine_.msToFrames(kFirstDecodeMs));
}

// Keeps the decoded data when it already starts at `from` and nothing of it was played; trims it to
// the plan's end. False when the stream has to be decoded again from `from`.
bool Voice::keepBufferedLocked(int64_t from) {
    const StreamStatus s = status();
    if (s == StreamStatus::Playing || s == StreamStatus::Stopping || s == StreamStatus::Paused) return false;
    GuardHold g(guard_);
    if (segmentStartPos_ != from || ring_.readIndex() != segmentStartIndex_) return false;
    RingMarker::Kind kind = RingMarker::Segment;
    const uint64_t marker = ring_.firstMarkerAfter(segmentStartIndex_, &kind);
    const uint64_t contiguousEnd = std::min(marker, ring_.writeIndex());
    const int64_t limit = plan_.to;
    if (limit >= 0 && limit >= from && segmentStartIndex_ + uint64_t(limit - from) <= contiguousEnd) {
        ring_.truncate(segmentStartIndex_ + uint64_t(limit - from));
        decodePos_ = limit;
        producerEnded_ = false;
        segmentClean_ = true;
    } else if (marker == UINT64_MAX) {
        // Clean data that stops short of the end: decoding goes on from there.
    } else if (kind == RingMarker::End && marker == ring_.writeIndex()) {
        // The file ended inside the buffered data.
        if (plan_.loop || (limit >= 0 && limit > decodePos_)) {
            ring_.truncate(ring_.writeIndex());
            producerEnded_ = false;
            segmentClean_ = true;
        }
    } else {
        return false;
    }
    pos_ = from;
    consumerEnded_ = false;
    publishedPos_ = from;
    if (s == StreamStatus::Ended) status_.store(StreamStatus::Stopped, std::memory_order_release);
    return true;
}

bool Voice::seek(int64_t frame) {
    if (network_) return false;
    std::unique_lock lock = lockDecoder();
    if (!decoder_ || status() == StreamStatus::Empty) return false;
    frame = std::max<int64_t>(0, frame);
    plan_.from = frame;
    if (!keepBufferedLocked(frame)) repositionLocked(frame);
    lock.unlock();
    engine_.wakeWorkers();
    return true;
}

bool Voice::prepare(const PlayPlan& plan) {
    if (network_) return status() != StreamStatus::Empty;
    std::unique_lock lock = lockDecoder();
    if (!decoder_ || status() == StreamStatus::Empty) return false;
    int64_t from = plan.from;
    if (from < 0) {
        GuardHold g(guard_);
        from = pos_;
    }
    plan_ = plan;
    plan_.from = from;
    if (plan_.to >= 0 && plan_.to <= from) plan_.to = -1;
    if (!keepBufferedLocked(from)) repositionLocked(from);
    {
        GuardHold g(guard_);
        end_ = plan_.to;
        loopPlan_ = plan_.loop;
    }
    lock.unlock();
    engine_.wakeWorkers();
    return true;
}

bool Voice::play(bool withFadeIn) {
    const StreamStatus s = status();
    if (s == StreamStatus::Empty) return false;
    if (s == StreamStatus::Playing || s == StreamStatus::Stopping) return true;
    GuardHold g(guard_);
    if (s != StreamStatus::Paused) {
        playStart_ = pos_;
        mainPlayStart_ = pos_;
        rFadeInFrames_ = withFadeIn ? fadeInFrames_ : 0;
        rFadeInDone_ = 0;
        rFadeInCurve_ = fadeInCurve_;
        pauseGain_ = 1.0f;
        gainTo_ = gainCur_ = gainTarget_.load(std::memory_order_acquire);
        gainLeft_ = 0;
        gainSeqSeen_ = gainSeq_.load(std::memory_order_acquire);
        for (auto& t : trig_) {
            t.fired = false;
            t.firedAt = -1;
            t.lowerBound = playStart_;
        }
    }
    rEndFadeFrames_ = endFadeFrames_;
    rEndFadeCurve_ = endFadeCurve_;
    stopTotal_ = stopDone_ = 0;
    inUnderrun_ = false;
    status_.store(StreamStatus::Playing, std::memory_order_release);
    return true;
}

bool Voice::pause() {
    if (status() != StreamStatus::Playing) return false;
    GuardHold g(guard_);
    status_.store(StreamStatus::Paused, std::memory_order_release);
    return true;
}

bool Voice::resume() {
    if (status() != StreamStatus::Paused) return false;
    GuardHold g(guard_);
    status_.store(StreamStatus::Playing, std::memory_order_release);
    return true;
}

Voice::StopResult Voice::stop(int64_t fadeFrames, FadeCurve curve) {
    GuardHold g(guard_);
    const StreamStatus s = status_.load(std::memory_order_relaxed);
    switch (s) {
    case StreamStatus::Empty:
        return StopResult::Empty;
    case StreamStatus::Loaded:
    case StreamStatus::Stopped:
    case StreamStatus::Ended:
        return StopResult::NotPlaying;
    default:
        break;
    }
    if (s == StreamStatus::Paused || fadeFrames <= 0) {
        status_.store(StreamStatus::Stopped, std::memory_order_release);
        return StopResult::Stopped;
    }
    if (s == StreamStatus::Stopping) {
        // Go on from the level reached, over the shorter of the two fades.
        const float reached = stopFrom_ * fadeOutGain(stopCurve_, float(stopDone_) / float(stopTotal_));
        if (fadeFrames >= stopTotal_ - stopDone_) return StopResult::Fading;
        stopFrom_ = reached;
    } else {
        stopFrom_ = 1.0f;
        status_.store(StreamStatus::Stopping, std::memory_order_release);
    }
    stopTotal_ = fadeFrames;
    stopDone_ = 0;
    stopCurve_ = curve;
    return StopResult::Fading;
}

bool Voice::finishFade() {
    GuardHold g(guard_);
    if (status_.load(std::memory_order_relaxed) != StreamStatus::Stopping) return false;
    status_.store(StreamStatus::Stopped, std::memory_order_release);
    return true;
}

void Voice::close() {
    clearNetwork();
    std::unique_lock lock = lockDecoder();
    unloadLocked();
}

void Voice::setGainDb(float db, int64_t rampFrames) {
    gainDb_ = db;
    gainTarget_.store(dbToGain(db), std::memory_order_relaxed);
    gainRamp_.store(rampFrames, std::memory_order_relaxed);
    gainSeq_.fetch_add(1, std::memory_order_release);
}

void Voice::setFadeIn(int64_t frames, FadeCurve curve) {
    fadeInFrames_ = std::max<int64_t>(0, frames);
    fadeInCurve_ = curve;
}

void Voice::setFadeOutBeforeEnd(int64_t frames, FadeCurve curve) {
    endFadeFrames_ = std::max<int64_t>(0, frames);
    endFadeCurve_ = curve;
}

void Voice::setTempo(double ratio) {
    tempo_.store(ratio, std::memory_order_relaxed);
}

bool Voice::setTrigger(int id, int64_t frame) {
    if (id < 0 || id >= kMaxTriggers) return false;
    triggers_[size_t(id)].frame.store(frame, std::memory_order_relaxed);
    triggers_[size_t(id)].seq.fetch_add(1, std::memory_order_release);
    triggerSet_[size_t(id)] = true;
    return true;
}

bool Voice::clearTrigger(int id) {
    if (id < 0 || id >= kMaxTriggers) return false;
    const bool was = triggerSet_[size_t(id)];
    triggers_[size_t(id)].frame.store(-1, std::memory_order_relaxed);
    triggers_[size_t(id)].seq.fetch_add(1, std::memory_order_release);
    triggerSet_[size_t(id)] = false;
    return was;
}

bool Voice::hasTrigger(int id) const {
    return id >= 0 && id < kMaxTriggers && triggerSet_[size_t(id)];
}

int64_t Voice::position() const {
    const StreamStatus s = status();
    if (s == StreamStatus::Empty) return 0;
    int64_t p = publishedPos_.load(std::memory_order_acquire);
    if (s == StreamStatus::Playing || s == StreamStatus::Stopping) {
        p -= std::llround(double(mixer_.latencyFrames()) * tempo());
        p = std::max(p, mainPlayStart_);
    }
    return std::max<int64_t>(0, p);
}

std::pair<float, float> Voice::takePeaks() {
    return {peakL_.exchange(0.0f, std::memory_order_relaxed),
            peakR_.exchange(0.0f, std::memory_order_relaxed)};
}

QList<QPair<QString, QString>> Voice::metadata() {
    std::lock_guard t(titleMutex_);
    return metaCache_;
}

QString Voice::streamTitle() const {
    std::lock_guard t(titleMutex_);
    return lastTitle_;
}

// ------------------------------------------------------------------------------------------------
// Internet streams

bool Voice::loadNetwork(const QString& url, int bufferMs, QString* error) {
    close();
    if (url.trimmed().isEmpty()) {
        if (error) *error = QStringLiteral("empty address");
        return false;
    }
    const QString scheme = url.trimmed().section(QLatin1Char(':'), 0, 0).toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        if (error) *error = QStringLiteral("only http and https addresses are opened");
        engine_.log(LogLevel::Warning,
                    QStringLiteral("Internet stream refused: %1 (not http or https)").arg(url));
        return false;
    }
    network_ = true;
    path_ = url;
    networkBufferFrames_ =
        int(std::min<int64_t>(engine_.msToFrames(std::clamp(bufferMs, 100, 5000)), ring_.capacity() * 3 / 4));
    abort_ = false;
    networkRunning_ = true;
    networkThread_ = std::thread([this, url] { networkLoop(url); });
    return true;
}

void Voice::deliver(StreamEvent::Kind kind, int32_t value, int64_t filePos) {
    StreamEvent e;
    e.kind = kind;
    e.stream = int16_t(index_);
    e.value = value;
    e.filePos = filePos;
    mixer_.deliverLater(e);
}

void Voice::networkLoop(const QString& url) {
    deliver(StreamEvent::NetworkState, 0, 0);
    Decoder::Options options;
    options.network = true;
    options.abort = &abort_;
    QString why;
    std::unique_ptr<Decoder> d = Decoder::open(url, engine_.sampleRate(), &why, options);
    if (!d) {
        if (!abort_) {
            engine_.log(LogLevel::Warning,
                        QStringLiteral("Internet stream not opened: %1 (%2)").arg(url, why));
            deliver(StreamEvent::NetworkState, -1, 0);
        }
        networkRunning_ = false;
        return;
    }
    {
        std::lock_guard lock(decoderMutex_);
        decoder_ = std::move(d);
        plan_ = PlayPlan{0, -1, false, -1};
        decodePos_ = 0;
        producerEnded_ = false;
        ring_.pushMarker({RingMarker::Segment, false, 0, 0});
        std::lock_guard t(titleMutex_);
        metaCache_ = decoder_->metadata();
        lastTitle_ = decoder_->streamTitle();
    }
    bool buffered = false;
    while (!abort_) {
        bool full = false;
        {
            std::lock_guard lock(decoderMutex_);
            if (ring_.writable() >= kProduceChunk)
                produce(kProduceChunk);
            else
                full = true;
            const QString title = decoder_ ? decoder_->streamTitle() : QString();
            std::lock_guard t(titleMutex_);
            if (title != lastTitle_) {
                lastTitle_ = title;
                if (decoder_) metaCache_ = decoder_->metadata();
                deliver(StreamEvent::MetadataChanged, 0, 0);
            }
        }
        if (!buffered && (ring_.capacity() - ring_.writable() >= uint32_t(networkBufferFrames_) ||
                          producerEnded_.load())) {
            buffered = true;
            {
                GuardHold g(guard_);
                pos_ = 0;
                publishedPos_ = 0;
                status_.store(StreamStatus::Loaded, std::memory_order_release);
            }
            deliver(StreamEvent::NetworkState, 1, 0);
        }
        if (producerEnded_.load()) break;
        if (full) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    networkRunning_ = false;
}

void Voice::clearNetwork() {
    if (networkThread_.joinable()) {
        abort_ = true;
        networkThread_.join();
    }
    network_ = false;
    abort_ = false;
}

// ------------------------------------------------------------------------------------------------
// Decoder side

int Voice::produce(int64_t maxFrames) {
    if (!decoder_) return 0;
    int64_t done = 0;
    while (done < maxFrames && !producerEnded_.load(std::memory_order_relaxed)) {
        if (!ring_.markerSpace()) break;
        const int64_t limit = plan_.to;
        if (limit >= 0 && decodePos_ >= limit) {
            handleEndOfData();
            continue;
        }
        const uint32_t room = ring_.writable();
        if (room == 0) break;
        int64_t want = std::min<int64_t>({int64_t(room), maxFrames - done, int64_t(kProduceChunk)});
        if (limit >= 0) want = std::min(want, limit - decodePos_);
        if (decoder_->position() != decodePos_ && !decoder_->seek(decodePos_)) {
            handleEndOfData();
            continue;
        }
        const int got = decoder_->read(produceScratch_.data(), int(want));
        if (got > 0) {
            ring_.write(produceScratch_.data(), uint32_t(got));
            decodePos_ += got;
            done += got;
        }
        if (got < want) {
            if (!network_ && decoder_->atEnd() && growing_ && followGrowthLocked()) continue;
            if (growing_ && growing_->load(std::memory_order_acquire)) break; // more comes later
            if (!network_ && decoder_->atEnd()) {
                const int64_t announced = duration_.load();
                if (announced < 0 || std::llabs(announced - decodePos_) > engine_.msToFrames(5)) {
                    duration_ = decodePos_;
                    deliver(StreamEvent::DurationChanged, 0, decodePos_);
                }
            }
            handleEndOfData();
        }
    }
    return int(done);
}

void Voice::handleEndOfData() {
    const int64_t loopStart = plan_.loopStart >= 0 ? plan_.loopStart : plan_.from;
    const int64_t end = plan_.to >= 0 ? std::min(plan_.to, decodePos_) : decodePos_;
    segmentClean_ = false;
    if (plan_.loop && !network_ && end > loopStart && decoder_->seek(loopStart)) {
        decodePos_ = loopStart;
        ring_.pushMarker({RingMarker::Segment, true, loopStart, 0});
        return;
    }
    ring_.pushMarker({RingMarker::End, false, decodePos_, 0});
    producerEnded_ = true;
}

// At the end of a file still being written: opens it again and goes on where decoding stood, at most
// every 100 ms of the engine's clock. False when nothing new can be read now.
bool Voice::followGrowthLocked() {
    if (!growing_->load(std::memory_order_acquire)) {
        // The recording is over: read what it added since the last look, then end.
        if (nextGrowthCheckNs_ < 0) return false;
        nextGrowthCheckNs_ = -1;
    } else {
        const int64_t now = engine_.clock().nowNs();
        if (now < nextGrowthCheckNs_) return false;
        nextGrowthCheckNs_ = now + 100'000'000;
    }
    QString why;
    std::unique_ptr<Decoder> d = Decoder::open(path_, engine_.sampleRate(), &why);
    if (!d || !d->seek(decodePos_)) return false;
    if (d->atEnd()) return false;
    decoder_ = std::move(d);
    duration_ = decoder_->durationFrames();
    return true;
}

bool Voice::extend(int64_t to) {
    std::unique_lock lock = lockDecoder();
    if (!decoder_ || network_) return false;
    const StreamStatus s = status();
    if (s != StreamStatus::Playing && s != StreamStatus::Paused) return false;
    const int64_t rangeEnd = plan_.to >= 0 ? plan_.to : duration_.load();
    {
        GuardHold g(guard_);
        if (consumerEnded_) return false;
        const uint64_t cut = ring_.firstBreakFromRead();
        if (cut != UINT64_MAX) {
            // What follows the range is already decoded (the next pass, or the end): drop it and go on
            // from the range's end instead.
            ring_.cutFrom(cut);
            ring_.pushMarker({RingMarker::Segment, false, rangeEnd, 0});
            decodePos_ = rangeEnd;
        }
        // Otherwise the range is still being decoded and simply runs on past its end.
        producerEnded_ = false;
        segmentClean_ = false;
        plan_.loop = false;
        plan_.to = to;
        end_ = to;
        loopPlan_ = false;
    }
    lock.unlock();
    engine_.wakeWorkers();
    return true;
}

bool Voice::wantsFill() const {
    return !network_ && !producerEnded_.load(std::memory_order_relaxed) && ring_.writable() >= kProduceChunk;
}

bool Voice::fillSome() {
    if (mainWaiting_.load(std::memory_order_acquire) != 0) return false;
    std::unique_lock lock(decoderMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    fillRequested_ = false;
    if (!decoder_ || network_) return true;
    // One chunk at a time, and the lock handed over as soon as the main thread asks for it: a load,
    // seek or start then waits for one chunk's decoding at most, never for a whole ring's.
    while (produce(kProduceChunk) > 0)
        if (mainWaiting_.load(std::memory_order_acquire) != 0) return false;
    return true;
}

bool Voice::decodeInPlace() {
    std::lock_guard lock(decoderMutex_);
    // A worker may have filled the ring while this thread waited for the lock.
    if (ring_.readableBeforeMarker() > 0 || ring_.frontMarker()) return true;
    if (!decoder_ || producerEnded_.load() || network_) return false;
    produce(std::max<int64_t>(kProduceChunk * 2, ring_.writable() / 2));
    return ring_.readableBeforeMarker() > 0 || ring_.frontMarker();
}

// ------------------------------------------------------------------------------------------------
// Render thread

void Voice::raise(StreamEvent::Kind kind, int32_t value, int64_t filePos, int64_t deviceFrame) {
    StreamEvent e;
    e.kind = kind;
    e.stream = int16_t(index_);
    e.value = value;
    e.filePos = filePos;
    e.deviceFrame = deviceFrame;
    mixer_.pushEvent(e);
}

void Voice::applyRequests() {
    const uint32_t gs = gainSeq_.load(std::memory_order_acquire);
    if (gs != gainSeqSeen_) {
        gainSeqSeen_ = gs;
        gainTo_ = gainTarget_.load(std::memory_order_relaxed);
        const int64_t ramp = gainRamp_.load(std::memory_order_relaxed);
        if (ramp <= 0) {
            gainCur_ = gainTo_;
            gainLeft_ = 0;
        } else {
            gainStep_ = (gainTo_ - gainCur_) / float(ramp);
            gainLeft_ = ramp;
        }
    }
    const int64_t now = stEngaged_ ? tempoPositionEstimate() : pos_;
    const int64_t grace = engine_.msToFrames(kTriggerGraceMs);
    const int64_t sameSpot = engine_.msToFrames(kTriggerSameSpotMs);
    for (size_t i = 0; i < trig_.size(); ++i) {
        const uint32_t s = triggers_[i].seq.load(std::memory_order_acquire);
        if (s == trig_[i].seq) continue;
        TriggerState& t = trig_[i];
        t.seq = s;
        t.frame = triggers_[i].frame.load(std::memory_order_relaxed);
        t.fired = t.frame >= 0 && t.firedAt >= 0 && std::llabs(t.frame - t.firedAt) <= sameSpot;
        t.lowerBound = now - playStart_ < grace ? playStart_ : now;
    }
}

void Voice::fireTriggers(int64_t from, int64_t to, int64_t deviceFrameAtFrom, double framesPerOutput,
                         RenderContext& ctx) {
    for (size_t i = 0; i < trig_.size(); ++i) {
        TriggerState& t = trig_[i];
        if (t.frame < 0 || t.fired || t.frame < t.lowerBound || t.frame >= to) continue;
        t.fired = true;
        t.firedAt = t.frame;
        const int64_t offset = t.frame > from ? std::llround(double(t.frame - from) / framesPerOutput) : 0;
        raise(StreamEvent::Trigger, int32_t(i), t.frame, deviceFrameAtFrom + offset);
    }
}

void Voice::applyEndFade(float* frames, int count, int64_t firstFrame) {
    if (rEndFadeFrames_ <= 0 || loopPlan_) return;
    const int64_t end = end_ >= 0 ? end_ : duration_.load(std::memory_order_relaxed);
    if (end <= 0) return;
    const int64_t fadeStart = end - rEndFadeFrames_;
    if (firstFrame + count <= fadeStart) return;
    for (int j = 0; j < count; ++j) {
        const int64_t f = firstFrame + j;
        if (f < fadeStart) continue;
        const float g = fadeOutGain(rEndFadeCurve_, float(f - fadeStart) / float(rEndFadeFrames_));
        frames[2 * j] *= g;
        frames[2 * j + 1] *= g;
    }
}

int Voice::pull(float* dst, int want, RenderContext& ctx, bool& ended, bool checkTriggers, int outBase) {
    int got = 0;
    while (got < want) {
        if (consumerEnded_) {
            ended = true;
            break;
        }
        if (const RingMarker* m = ring_.frontMarker(); m && m->at <= ring_.readIndex()) {
            const RingMarker marker = *m;
            ring_.popMarker();
            if (marker.kind == RingMarker::End) {
                consumerEnded_ = true;
                continue;
            }
            if (marker.loopWrap) raise(StreamEvent::LoopDone, 0, pos_, ctx.deviceFrame + outBase + got);
            pos_ = marker.filePos;
            continue;
        }
        const uint32_t avail = ring_.readableBeforeMarker();
        if (avail == 0) {
            if (ctx.blocking && decodeInPlace()) continue;
            break;
        }
        const int k = int(std::min<uint32_t>(avail, uint32_t(want - got)));
        float* out = dst + size_t(got) * 2;
        ring_.read(out, uint32_t(k));
        applyEndFade(out, k, pos_);
        if (checkTriggers) fireTriggers(pos_, pos_ + k, ctx.deviceFrame + outBase + got, 1.0, ctx);
        pos_ += k;
        got += k;
    }
    return got;
}

int64_t Voice::tempoPositionEstimate() const {
    const int64_t held = int64_t(st_->numUnprocessedSamples()) + std::llround(st_->numSamples() * stTempo_);
    return std::max(playStart_, pos_ - held);
}

int Voice::pullTempo(float* dst, int want, RenderContext& ctx, bool& ended) {
    const double r = tempo_.load(std::memory_order_relaxed);
    if (!stEngaged_) {
        st_->clear();
        stEngaged_ = true;
        stSourceEnded_ = false;
        stExpectedOut_ = 0.0;
        stOut_ = 0;
        stTempo_ = 0.0;
    }
    if (r != stTempo_) {
        st_->setTempo(r);
        stTempo_ = r;
    }
    const int64_t before = tempoPositionEstimate();
    float* in = ctx.scratch2;
    constexpr int kFeed = 512;
    for (int rounds = 0; int(st_->numSamples()) < want && rounds < 64; ++rounds) {
        if (stSourceEnded_) {
            if (double(stOut_ + int64_t(st_->numSamples())) >= stExpectedOut_) break;
            std::memset(in, 0, sizeof(float) * 2 * kFeed);
            st_->putSamples(in, kFeed);
            continue;
        }
        bool sourceEnd = false;
        const int got = pull(in, kFeed, ctx, sourceEnd, false, 0);
        if (got > 0) {
            st_->putSamples(in, uint(got));
            stExpectedOut_ += double(got) / r;
        }
        if (sourceEnd) {
            stSourceEnded_ = true;
            continue;
        }
        if (got == 0) break;
    }
    int take = std::min(want, int(st_->numSamples()));
    if (stSourceEnded_) take = int(std::clamp<int64_t>(std::llround(stExpectedOut_) - stOut_, 0, take));
    const int received = take > 0 ? int(st_->receiveSamples(dst, uint(take))) : 0;
    stOut_ += received;
    if (stSourceEnded_ && stOut_ >= std::llround(stExpectedOut_)) ended = true;
    fireTriggers(before, tempoPositionEstimate(), ctx.deviceFrame, r, ctx);
    return received;
}

namespace {

// Frames of the envelope worked out at a time: their gains sit on the render thread's stack.
constexpr int kEnvelopeChunk = 256;

// One gain over a span of frames: a loop the compiler turns into vector multiplies.
void scaleFrames(float* frames, int count, float gain) {
    if (gain == 1.0f) return;
    float* const end = frames + 2 * count;
    for (float* f = frames; f < end; ++f)
        *f *= gain;
}

// One gain per frame over a span of frames.
void scaleFrames(float* frames, int count, const float* gains) {
    for (int i = 0; i < count; ++i) {
        frames[2 * i] *= gains[i];
        frames[2 * i + 1] *= gains[i];
    }
}

} // namespace

int Voice::applyEnvelope(float* frames, int count) {
    const StreamStatus s = status_.load(std::memory_order_relaxed);
    // A stream playing at a steady level: one gain for the whole block.
    if (gainLeft_ == 0 && rFadeInDone_ >= rFadeInFrames_ && pauseGain_ >= 1.0f && s != StreamStatus::Paused &&
        s != StreamStatus::Stopping) {
        scaleFrames(frames, count, gainCur_);
        return count;
    }
    const float pauseStep = float(1.0 / double(std::max<int64_t>(1, engine_.msToFrames(kPauseRampMs))));
    float gains[kEnvelopeChunk];
    for (int done = 0; done < count; done += kEnvelopeChunk) {
        const int n = std::min(kEnvelopeChunk, count - done);
        int kept = n;
        for (int i = 0; i < n; ++i) {
            if (gainLeft_ > 0) {
                gainCur_ += gainStep_;
                if (--gainLeft_ == 0) gainCur_ = gainTo_;
            }
            float g = gainCur_;
            if (rFadeInDone_ < rFadeInFrames_) {
                g *= fadeInGain(rFadeInCurve_, float(rFadeInDone_) / float(rFadeInFrames_));
                ++rFadeInDone_;
            }
            if (s == StreamStatus::Paused)
                pauseGain_ = std::max(0.0f, pauseGain_ - pauseStep);
            else if (pauseGain_ < 1.0f)
                pauseGain_ = std::min(1.0f, pauseGain_ + pauseStep);
            g *= pauseGain_;
            if (s == StreamStatus::Stopping) {
                if (stopDone_ >= stopTotal_) {
                    kept = i;
                    break;
                }
                g *= stopFrom_ * fadeOutGain(stopCurve_, float(stopDone_) / float(stopTotal_));
                ++stopDone_;
            }
            gains[i] = g;
        }
        scaleFrames(frames + 2 * done, kept, gains);
        if (kept < n) return done + kept;
    }
    return count;
}

void Voice::render(float* mix, int frames, RenderContext& ctx) {
    if (status_.load(std::memory_order_acquire) == StreamStatus::Empty) return;
    if (!tryGuard()) return;
    const StreamStatus s = status_.load(std::memory_order_relaxed);
    const bool active = s == StreamStatus::Playing || s == StreamStatus::Stopping ||
                        (s == StreamStatus::Paused && pauseGain_ > 0.0f);
    if (!active) {
        unlockGuard();
        return;
    }
    applyRequests();
    int want = frames;
    if (s == StreamStatus::Paused) {
        const double left = double(pauseGain_) * double(engine_.msToFrames(kPauseRampMs));
        want = std::min(frames, std::max(1, int(std::ceil(left))));
    }
    float* buf = ctx.scratch;
    bool ended = false;
    const bool direct = !stEngaged_ && tempo_.load(std::memory_order_relaxed) == 1.0;
    const int got = direct ? pull(buf, want, ctx, ended, true, 0) : pullTempo(buf, want, ctx, ended);
    if (got < want && !ended && s != StreamStatus::Paused) {
        if (!waitingForData_ && !inUnderrun_) {
            inUnderrun_ = true;
            const uint64_t n = underruns_.fetch_add(1, std::memory_order_relaxed) + 1;
            raise(StreamEvent::Underrun, int32_t(n), pos_, ctx.deviceFrame + got);
        }
    } else if (got == want) {
        inUnderrun_ = false;
    }
    if (got > 0) waitingForData_ = false;
    const int kept = applyEnvelope(buf, got);
    float pl = 0.0f, pr = 0.0f;
    for (int i = 0; i < kept; ++i) {
        const float l = buf[2 * i], r = buf[2 * i + 1];
        mix[2 * i] += l;
        mix[2 * i + 1] += r;
        pl = std::max(pl, std::fabs(l));
        pr = std::max(pr, std::fabs(r));
    }
    if (pl > peakL_.load(std::memory_order_relaxed)) peakL_.store(pl, std::memory_order_relaxed);
    if (pr > peakR_.load(std::memory_order_relaxed)) peakR_.store(pr, std::memory_order_relaxed);

    const int64_t at = direct ? pos_ : tempoPositionEstimate();
    if (s == StreamStatus::Stopping && (kept < got || ended)) {
        status_.store(StreamStatus::Stopped, std::memory_order_release);
        raise(StreamEvent::Stopped, 0, at, ctx.deviceFrame + kept);
    } else if (ended) {
        status_.store(StreamStatus::Ended, std::memory_order_release);
        raise(StreamEvent::Done, 0, at, ctx.deviceFrame + got);
    }
    publishedPos_.store(at, std::memory_order_release);
    if (!producerEnded_.load(std::memory_order_relaxed) && ring_.writable() >= ring_.capacity() / 2 &&
        !fillRequested_.exchange(true, std::memory_order_acq_rel))
        engine_.wakeWorkers();
    unlockGuard();
}

} // namespace audioengine
