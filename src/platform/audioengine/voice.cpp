#include "platform/audioengine/voice.h"

#include "platform/audioengine/decoder.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mix_kernel.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/tempo_warmup.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <soundtouch/SoundTouch.h>

namespace audioengine {

namespace {

constexpr int kProduceChunk = 4096;
// Decoded at a time by an offline render short of data.
constexpr int kInPlaceChunk = 2048;
constexpr double kPauseRampMs = 5.0;
// A trigger set within this time after the start of a pass still fires when the play position already
// passed it (the program sets a stream's triggers just after starting it).
constexpr double kTriggerGraceMs = 500.0;
// A trigger taken off and set again at the place where it already fired in this pass (the program does
// so on every tempo change, the position rounded to the ms in played time) does not fire again.
constexpr double kTriggerSameSpotMs = 2.0;

// Markers a decoder leaves free for the main thread's barrier and segment markers.
constexpr uint32_t kMarkerReserve = 64;

uint64_t packStatus(StreamStatus s, uint64_t seq) {
    return (seq << 8) | uint64_t(s);
}

bool stands(StreamStatus s) {
    return s == StreamStatus::Empty || s == StreamStatus::Loaded || s == StreamStatus::Stopped ||
           s == StreamStatus::Ended;
}

float dbToGain(float db) {
    return db <= -120.0f ? 0.0f : std::pow(10.0f, db / 20.0f);
}

} // namespace

Voice::Voice(Engine& engine, Mixer& mixer, int index)
    : engine_(engine), mixer_(mixer), index_(index), ring_(kRingCapacity, 1024),
      st_(std::make_unique<soundtouch::SoundTouch>()) {
    st_->setSampleRate(uint(engine.sampleRate()));
    st_->setChannels(2);
    st_->setSetting(SETTING_USE_QUICKSEEK, 1);
    WarmUpTempo(*st_, kMaxBlock);
}

Voice::~Voice() {
    clearNetwork();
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

void Voice::issue(VoiceCommand command, StreamStatus predicted) {
    issueAt(command, predicted, rawPosition());
}

// The shadow is stored before the command goes: the render thread publishes for this count only
// after it took the command.
void Voice::issueAt(VoiceCommand command, StreamStatus predicted, int64_t position) {
    shadowPos_ = position;
    command.voice = int16_t(index_);
    command.seq = ++issuedSeq_;
    status_.store(packStatus(predicted, command.seq), std::memory_order_release);
    mixer_.sendCommand(command);
}

int64_t Voice::rawPosition() const {
    if (renderSeq_.load(std::memory_order_acquire) == issuedSeq_)
        return renderPos_.load(std::memory_order_acquire);
    return shadowPos_;
}

bool Voice::renderIdle() {
    mixer_.settleHere();
    return renderSeq_.load(std::memory_order_acquire) == issuedSeq_ && stands(status());
}

// Everything decoded so far is void. While the render thread may still read it, a barrier keeps it
// from running on into what follows until the command that goes with it is applied.
Voice::Discard Voice::discardLocked() {
    armedAt_ = UINT64_MAX;
    if (segmentUnread_ && !renderIdle()) {
        // The render stands before the current segment's start, or at it without playing, and goes no
        // further before a command tells it where to go on: the segment is taken back and what
        // follows is written in its place. Left behind it, the void data could take all the room a
        // start right after a load needs, and the start would wait a block for its sound.
        ring_.rewind(segmentStartIndex_, segmentMarker_);
        voidBefore_.store(segmentStartIndex_, std::memory_order_relaxed);
        voidMarkers_ = segmentMarker_;
        return {segmentStartIndex_, segmentMarker_, true};
    }
    const uint64_t w = ring_.writeIndex();
    const uint64_t m = ring_.markerHead();
    voidBefore_.store(w, std::memory_order_relaxed);
    voidMarkers_ = m;
    if (renderIdle()) {
        ring_.jumpTo(w, m);
        return {};
    }
    if (ring_.markerRoom() < 2) {
        engine_.log(LogLevel::Warning,
                    QStringLiteral("Stream %1 of %2: too many changes while the output does not render")
                        .arg(index_)
                        .arg(mixer_.name()));
        return {VoiceCommand::kNoJump, 0, false};
    }
    ring_.pushMarker({RingMarker::Barrier, false, 0, 0});
    return {w, m + 1, true};
}

// Frames decoded ahead that are still to be played.
uint64_t Voice::liveLocked() const {
    const uint64_t w = ring_.writeIndex();
    return w - std::min(w, std::max(ring_.readIndex(), voidBefore_.load(std::memory_order_relaxed)));
}

// Room for decoding: what the ring has free, within the read-ahead.
uint32_t Voice::roomLocked() const {
    const uint64_t live = liveLocked();
    const uint32_t ahead = live >= kRingFrames ? 0u : uint32_t(kRingFrames - live);
    return std::min(ring_.writable(), ahead);
}

void Voice::unloadLocked() {
    const Discard d = discardLocked();
    VoiceCommand c;
    c.kind = VoiceCommand::Unload;
    c.jumpRead = d.read;
    c.jumpMarker = d.marker;
    issueAt(c, StreamStatus::Empty, 0);
    segmentUnread_ = false; // no segment left to take back
    decoder_.reset();
    producerEnded_ = true;
    duration_ = -1;
    announcedLength_ = -1;
    decodedLength_ = -1;
    path_.clear();
    for (int i = 0; i < kMaxTriggers; ++i)
        clearTrigger(i);
    std::lock_guard t(titleMutex_);
    metaCache_.clear();
    lastTitle_.clear();
}

SoundLengths Voice::lengthsMs() const {
    const int64_t announced = announcedLength(), decoded = decodedLength();
    return {announced >= 0 ? engine_.framesToMs(announced) : -1.0,
            decoded >= 0 ? engine_.framesToMs(decoded) : -1.0};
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
    // A seek that reads its way through the sound on a worker gives way to the main thread at once.
    Decoder::Options options;
    options.giveWay = &mainWaiting_;
    std::unique_ptr<Decoder> d = Decoder::open(path, engine_.sampleRate(), &why, options);
    if (!d) {
        if (error) *error = why;
        return false;
    }
    decoder_ = std::move(d);
    duration_ = decoder_->durationFrames();
    announcedLength_ = duration_.load();
    {
        std::lock_guard t(titleMutex_);
        metaCache_ = decoder_->metadata();
    }
    plan_ = PlayPlan{0, -1, false, -1};
    decodePos_ = 0;
    producerEnded_ = false;
    segmentMarker_ = ring_.markerHead();
    ring_.pushMarker({RingMarker::Segment, false, 0, 0});
    segmentStartPos_ = 0;
    segmentStartIndex_ = ring_.writeIndex();
    segmentClean_ = true;
    segmentUnread_ = true;
    produce(engine_.msToFrames(kFirstDecodeMs));
    VoiceCommand c;
    c.kind = VoiceCommand::Loaded;
    issueAt(c, StreamStatus::Loaded, 0);
    mainPlayStart_ = 0;
    lock.unlock();
    engine_.wakeWorkers();
    return true;
}

bool Voice::repositionLocked(int64_t frame) {
    const StreamStatus s = status();
    const Discard d = discardLocked();
    if (!d.ok) return false;
    // Playing or not, the position heard starts again here (a seek back while playing reads the new
    // place, not the old start).
    mainPlayStart_ = frame;
    decodePos_ = frame;
    producerEnded_ = false;
    // A stream that stands (a cart armed at its start cue) whose seek would read its way through the
    // sound (an MP3 deep into a long one) is sought by the decoder workers: the caller does not wait for
    // it, and a start meanwhile waits for its first frames. Any other seek is done here, with its first
    // frames, so that a start plays at once.
    const bool byWorkers = stands(s) && decoder_->seekReadsItsWay(frame);
    if (!byWorkers && !decoder_->seek(frame))
        engine_.log(LogLevel::Warning, QStringLiteral("Seek failed in %1").arg(path_));
    segmentMarker_ = ring_.markerHead();
    ring_.pushMarker({RingMarker::Segment, false, frame, 0});
    segmentStartPos_ = frame;
    segmentStartIndex_ = ring_.writeIndex();
    segmentClean_ = true;
    segmentUnread_ = stands(s);
    if (!byWorkers) produce(engine_.msToFrames(kFirstDecodeMs));
    VoiceCommand c;
    c.kind = VoiceCommand::Reposition;
    c.frame = frame;
    c.jumpRead = d.read;
    c.jumpMarker = d.marker;
    issueAt(c, s == StreamStatus::Ended ? StreamStatus::Stopped : s, frame);
    return true;
}

// Keeps the decoded data when it already starts at `from` and nothing of it was played; trims it to
// the plan's end. False when the stream has to be decoded again from `from`.
bool Voice::keepBufferedLocked(int64_t from) {
    if (!renderIdle()) return false;
    const StreamStatus s = status();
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
    VoiceCommand c;
    c.kind = VoiceCommand::Keep;
    c.frame = from;
    issueAt(c, s == StreamStatus::Ended ? StreamStatus::Stopped : s, from);
    return true;
}

bool Voice::seek(int64_t frame) {
    if (network_) return false;
    std::unique_lock lock = lockDecoder();
    if (!decoder_ || status() == StreamStatus::Empty) return false;
    frame = std::max<int64_t>(0, frame);
    plan_.from = frame;
    if (!keepBufferedLocked(frame) && !repositionLocked(frame)) return false;
    lock.unlock();
    engine_.wakeWorkers();
    return true;
}

bool Voice::prepare(const PlayPlan& plan) {
    if (network_) return status() != StreamStatus::Empty;
    std::unique_lock lock = lockDecoder();
    if (!decoder_ || status() == StreamStatus::Empty) return false;
    // Where the stream stands: the render's own next frame while it leaves the stream alone, else the
    // last position it published.
    int64_t from = plan.from;
    if (from < 0) from = renderIdle() ? pos_ : rawPosition();
    plan_ = plan;
    plan_.from = from;
    if (plan_.to >= 0 && plan_.to <= from) plan_.to = -1;
    if (!keepBufferedLocked(from) && !repositionLocked(from)) return false;
    VoiceCommand c;
    c.kind = VoiceCommand::Range;
    c.frame = plan_.to;
    c.flag = plan_.loop;
    issue(c, status());
    lock.unlock();
    engine_.wakeWorkers();
    return true;
}

bool Voice::play(bool withFadeIn) {
    const StreamStatus s = status();
    if (s == StreamStatus::Empty) return false;
    if (s == StreamStatus::Playing || s == StreamStatus::Stopping) return true;
    if (s != StreamStatus::Paused) mainPlayStart_ = rawPosition();
    segmentUnread_ = false;
    VoiceCommand c;
    c.kind = VoiceCommand::Play;
    c.flag = withFadeIn;
    c.frame = fadeInFrames_;
    c.curve = fadeInCurve_;
    c.frame2 = endFadeFrames_;
    c.curve2 = endFadeCurve_;
    issue(c, StreamStatus::Playing);
    return true;
}

bool Voice::pause() {
    if (status() != StreamStatus::Playing) return false;
    VoiceCommand c;
    c.kind = VoiceCommand::Pause;
    issue(c, StreamStatus::Paused);
    return true;
}

bool Voice::resume() {
    if (status() != StreamStatus::Paused) return false;
    VoiceCommand c;
    c.kind = VoiceCommand::Resume;
    issue(c, StreamStatus::Playing);
    return true;
}

Voice::StopResult Voice::stop(int64_t fadeFrames, FadeCurve curve) {
    const StreamStatus s = status();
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
    VoiceCommand c;
    c.kind = VoiceCommand::Stop;
    c.frame = std::max<int64_t>(0, fadeFrames);
    c.curve = curve;
    const bool atOnce = s == StreamStatus::Paused || fadeFrames <= 0;
    issue(c, atOnce ? StreamStatus::Stopped : StreamStatus::Stopping);
    return atOnce ? StopResult::Stopped : StopResult::Fading;
}

bool Voice::finishFade() {
    if (status() != StreamStatus::Stopping) return false;
    VoiceCommand c;
    c.kind = VoiceCommand::FinishFade;
    issue(c, StreamStatus::Stopped);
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
    int64_t p = rawPosition();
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
        int(std::min<int64_t>(engine_.msToFrames(std::clamp(bufferMs, 100, 5000)), kRingFrames * 3 / 4));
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
        uint64_t live = 0;
        {
            std::lock_guard lock(decoderMutex_);
            if (roomLocked() >= kProduceChunk)
                produce(kProduceChunk);
            else
                full = true;
            live = liveLocked();
            const QString title = decoder_ ? decoder_->streamTitle() : QString();
            std::lock_guard t(titleMutex_);
            if (title != lastTitle_) {
                lastTitle_ = title;
                if (decoder_) metaCache_ = decoder_->metadata();
                deliver(StreamEvent::MetadataChanged, 0, 0);
            }
        }
        if (!buffered && (live >= uint64_t(networkBufferFrames_) || producerEnded_.load())) {
            buffered = true;
            // The render thread takes the stream once it applied the commands given so far (the ready
            // mark carries their count); the shadow says Loaded at once.
            for (uint64_t cur = status_.load(std::memory_order_acquire);
                 StreamStatus(cur & 0xff) == StreamStatus::Empty;) {
                networkReady_.store((cur >> 8) + 1, std::memory_order_release);
                if (status_.compare_exchange_weak(cur, packStatus(StreamStatus::Loaded, cur >> 8),
                                                  std::memory_order_acq_rel))
                    break;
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
        if (ring_.markerRoom() <= kMarkerReserve) break;
        const int64_t limit = plan_.to;
        if (limit >= 0 && decodePos_ >= limit) {
            handleEndOfData();
            continue;
        }
        const uint32_t room = roomLocked();
        if (room == 0) break;
        int64_t want = std::min<int64_t>({int64_t(room), maxFrames - done, int64_t(kProduceChunk)});
        if (limit >= 0) want = std::min(want, limit - decodePos_);
        if (decoder_->position() != decodePos_ && !decoder_->seek(decodePos_)) {
            // A worker's seek that gave way to the main thread is taken up again at the next chunk.
            if (decoder_->seekGaveWay()) break;
            handleEndOfData();
            continue;
        }
        // Straight into the ring, up to where its buffer wraps.
        uint32_t span = uint32_t(want);
        float* const to = ring_.writeSpan(span);
        want = span;
        const int got = decoder_->read(to, int(span));
        if (got > 0) {
            ring_.commitWrite(uint32_t(got));
            decodePos_ += got;
            done += got;
        }
        if (got < want) {
            if (!network_ && decoder_->atEnd() && growing_ && followGrowthLocked()) continue;
            if (growing_ && growing_->load(std::memory_order_acquire)) break; // more comes later
            if (!network_ && decoder_->atEnd()) {
                decodedLength_ = decodePos_;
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
    // A seek back to the loop's start that gave way is taken up again at the next chunk.
    if (plan_.loop && !network_ && end > loopStart &&
        (decoder_->seek(loopStart) || decoder_->seekGaveWay())) {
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

namespace {
constexpr uint64_t gateArmed(uint64_t at, int slot) {
    return at * 4 + uint64_t(slot) * 2;
}
constexpr uint64_t gatePassed(uint64_t at) {
    return at * 4 + 1;
}
} // namespace

// Arms the hand-over at the break marker standing at ring index `at`; false when the render thread
// already passed it (or one after it).
bool Voice::armBreak(uint64_t at, int slot) {
    uint64_t g = breakGate_.load(std::memory_order_acquire);
    do {
        if (g != UINT64_MAX && (g & 1) && g / 4 >= at) return false;
    } while (!breakGate_.compare_exchange_weak(g, gateArmed(at, slot), std::memory_order_acq_rel));
    return true;
}

// Moves the hand-over still waiting at `armedAt_` onto `slot`'s continuation; false when the render
// thread took the old one meanwhile.
bool Voice::rearmBreak(int slot) {
    uint64_t g = gateArmed(armedAt_, armedSlot_);
    return breakGate_.compare_exchange_strong(g, gateArmed(armedAt_, slot), std::memory_order_acq_rel);
}

bool Voice::extend(int64_t to) {
    std::unique_lock lock = lockDecoder();
    if (!decoder_ || network_) return false;
    const StreamStatus s = status();
    if (s != StreamStatus::Playing && s != StreamStatus::Paused) return false;
    const int64_t rangeEnd = plan_.to >= 0 ? plan_.to : duration_.load();
    const bool pending = armedAt_ != UINT64_MAX &&
                         breakGate_.load(std::memory_order_acquire) == gateArmed(armedAt_, armedSlot_);
    const uint64_t cut = ring_.firstBreakFrom(
        pending ? jumps_[size_t(armedSlot_)].marker.load(std::memory_order_relaxed) : voidMarkers_);
    if (cut == UINT64_MAX) {
        // The range is still being decoded and simply runs on past its end, unless the render thread
        // already took its end.
        if (producerEnded_.load() && !pending) return false;
    } else {
        // What follows the range is already decoded (the next pass, or the end): the render thread
        // goes on from the range's end instead when it reaches the break, if it has not passed it. A
        // continuation still waiting at its break and already decoded to its own end is dropped
        // instead, and a new one starting where it started waits there in its place.
        const int slot = 1 - armedSlot_;
        jumps_[size_t(slot)].read.store(ring_.writeIndex(), std::memory_order_relaxed);
        jumps_[size_t(slot)].marker.store(ring_.markerHead(), std::memory_order_relaxed);
        jumpEnd_.store(to, std::memory_order_relaxed);
        int64_t from = rangeEnd;
        if (pending && rearmBreak(slot))
            from = jumpFrom_;
        else if (armBreak(cut, slot))
            armedAt_ = cut;
        else
            return false;
        armedSlot_ = slot;
        jumpFrom_ = from;
        ring_.pushMarker({RingMarker::Segment, false, from, 0});
        decodePos_ = from;
    }
    jumpEnd_.store(to, std::memory_order_relaxed);
    producerEnded_ = false;
    segmentClean_ = false;
    plan_.loop = false;
    plan_.to = to;
    VoiceCommand c;
    c.kind = VoiceCommand::Extend;
    c.frame = to;
    issue(c, s);
    lock.unlock();
    engine_.wakeWorkers();
    return true;
}

bool Voice::wantsFill() const {
    // A very short loop fills the markers before the frames: nothing can be decoded until the render
    // takes some, and asking meanwhile would keep a worker going round for nothing.
    return !network_ && !producerEnded_.load(std::memory_order_relaxed) && roomLocked() >= kProduceChunk &&
           ring_.markerRoom() > kMarkerReserve;
}

bool Voice::fillSome() {
    if (mainWaiting_.load(std::memory_order_acquire) != 0) return false;
    std::unique_lock lock(decoderMutex_, std::try_to_lock);
    if (!lock.owns_lock()) return false;
    fillRequested_ = false;
    if (!decoder_ || network_) return true;
    // One chunk per call: the workers go round every stream with room, so that a stream just loaded
    // or started is topped up between the others' chunks, not after them all; and a load, seek or
    // start waits for one chunk's decoding at most, never for a whole ring's.
    produce(kProduceChunk);
    return true;
}

bool Voice::decodeInPlace() {
    std::lock_guard lock(decoderMutex_);
    // A worker may have filled the ring while this thread waited for the lock.
    if (ring_.readableBeforeMarker() > 0 || ring_.frontMarker()) return true;
    if (!decoder_ || producerEnded_.load() || network_) return false;
    // The ring is empty: a little is decoded at a time, always to the same place in the buffer, so that
    // an offline render of many streams works in the cache rather than through each whole ring.
    ring_.recentre();
    produce(kInPlaceChunk);
    return ring_.readableBeforeMarker() > 0 || ring_.frontMarker();
}

// ------------------------------------------------------------------------------------------------
// Render thread

void Voice::apply(const VoiceCommand& c) {
    takeNetworkReady();
    appliedSeq_ = c.seq;
    const bool active = rStatus_ == StreamStatus::Playing || rStatus_ == StreamStatus::Stopping ||
                        rStatus_ == StreamStatus::Paused;
    switch (c.kind) {
    case VoiceCommand::Unload:
        if (c.jumpRead != VoiceCommand::kNoJump) ring_.jumpTo(c.jumpRead, c.jumpMarker);
        rStatus_ = StreamStatus::Empty;
        resetRenderState();
        posMoved_ = true;
        break;
    case VoiceCommand::Loaded:
        pos_ = playStart_ = 0;
        rStatus_ = StreamStatus::Loaded;
        posMoved_ = true;
        break;
    case VoiceCommand::Reposition:
        if (c.jumpRead != VoiceCommand::kNoJump) ring_.jumpTo(c.jumpRead, c.jumpMarker);
        [[fallthrough]];
    case VoiceCommand::Keep:
        if (rStatus_ == StreamStatus::Empty) break;
        pos_ = c.frame;
        consumerEnded_ = false;
        if (c.kind == VoiceCommand::Reposition) {
            stEngaged_ = false;
            waitingForData_ = active;
        }
        if (!active) playStart_ = c.frame;
        if (rStatus_ == StreamStatus::Ended) rStatus_ = StreamStatus::Stopped;
        posMoved_ = true;
        break;
    case VoiceCommand::Range:
    case VoiceCommand::Extend:
        end_ = c.frame;
        loopPlan_ = c.kind == VoiceCommand::Range && c.flag;
        break;
    case VoiceCommand::Play:
        applyPlay(c);
        break;
    case VoiceCommand::Pause:
        if (rStatus_ == StreamStatus::Playing) rStatus_ = StreamStatus::Paused;
        break;
    case VoiceCommand::Resume:
        if (rStatus_ == StreamStatus::Paused) rStatus_ = StreamStatus::Playing;
        break;
    case VoiceCommand::Stop:
        applyStop(c);
        break;
    case VoiceCommand::FinishFade:
        if (rStatus_ == StreamStatus::Stopping) rStatus_ = StreamStatus::Stopped;
        break;
    }
}

void Voice::applyPlay(const VoiceCommand& c) {
    const StreamStatus s = rStatus_;
    if (s == StreamStatus::Empty || s == StreamStatus::Playing || s == StreamStatus::Stopping) return;
    if (s != StreamStatus::Paused) {
        playStart_ = pos_;
        // Its first frames may still be on their way (a seek done by the workers): not an underrun.
        waitingForData_ = true;
        rFadeInFrames_ = c.flag ? c.frame : 0;
        rFadeInDone_ = 0;
        rFadeInCurve_ = c.curve;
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
    rEndFadeFrames_ = c.frame2;
    rEndFadeCurve_ = c.curve2;
    stopTotal_ = stopDone_ = 0;
    inUnderrun_ = false;
    rStatus_ = StreamStatus::Playing;
}

void Voice::applyStop(const VoiceCommand& c) {
    const StreamStatus s = rStatus_;
    if (s != StreamStatus::Playing && s != StreamStatus::Paused && s != StreamStatus::Stopping) return;
    if (s == StreamStatus::Paused || c.frame <= 0) {
        rStatus_ = StreamStatus::Stopped;
        return;
    }
    if (s == StreamStatus::Stopping) {
        // Go on from the level reached, over the shorter of the two fades.
        const float reached = stopFrom_ * fadeOutGain(stopCurve_, float(stopDone_) / float(stopTotal_));
        if (c.frame >= stopTotal_ - stopDone_) return;
        stopFrom_ = reached;
    } else {
        stopFrom_ = 1.0f;
        rStatus_ = StreamStatus::Stopping;
    }
    stopTotal_ = c.frame;
    stopDone_ = 0;
    stopCurve_ = c.curve;
}

void Voice::takeNetworkReady() {
    uint64_t ready = networkReady_.load(std::memory_order_acquire);
    if (ready == 0 || ready - 1 > appliedSeq_ ||
        !networkReady_.compare_exchange_strong(ready, 0, std::memory_order_acq_rel))
        return;
    if (rStatus_ != StreamStatus::Empty) return;
    pos_ = playStart_ = 0;
    rStatus_ = StreamStatus::Loaded;
    posMoved_ = true;
}

// At a break marker: the main thread either armed an extension's hand-over here before the render came
// (the render goes on with the continuation) or finds the break passed.
bool Voice::takeBreak(uint64_t at) {
    uint64_t g = breakGate_.load(std::memory_order_acquire);
    for (;;) {
        const bool armedHere = g != UINT64_MAX && !(g & 1) && g / 4 == at;
        if (!armedHere) {
            if (breakGate_.compare_exchange_weak(g, gatePassed(at), std::memory_order_acq_rel)) return false;
            continue;
        }
        // Read before the exchange: the main thread never writes the slot the gate names, and a
        // successful exchange proves the gate still named it.
        const Jump& j = jumps_[size_t((g >> 1) & 1)];
        const uint64_t read = j.read.load(std::memory_order_relaxed);
        const uint64_t marker = j.marker.load(std::memory_order_relaxed);
        if (!breakGate_.compare_exchange_weak(g, g + 1, std::memory_order_acq_rel)) continue;
        ring_.jumpTo(read, marker);
        break;
    }
    end_ = jumpEnd_.load(std::memory_order_relaxed);
    loopPlan_ = false;
    waitingForData_ = true;
    return true;
}

void Voice::publish() {
    if (posMoved_) {
        posMoved_ = false;
        renderPos_.store(stEngaged_ ? tempoPositionEstimate() : pos_, std::memory_order_release);
    }
    uint64_t cur = status_.load(std::memory_order_acquire);
    if ((cur >> 8) == appliedSeq_ && StreamStatus(cur & 0xff) != rStatus_ &&
        networkReady_.load(std::memory_order_acquire) == 0)
        status_.compare_exchange_strong(cur, packStatus(rStatus_, appliedSeq_), std::memory_order_acq_rel);
    renderSeq_.store(appliedSeq_, std::memory_order_release);
}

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

int Voice::pull(float* dst, int want, RenderContext& ctx, bool& ended, bool checkTriggers, int outBase,
                MixTarget* target) {
    int got = 0;
    while (got < want) {
        if (consumerEnded_) {
            ended = true;
            break;
        }
        if (const RingMarker* m = ring_.frontMarker(); m && m->at <= ring_.readIndex()) {
            const RingMarker marker = *m;
            if (marker.kind == RingMarker::Barrier) {
                // The command that says where to go on comes at the next block.
                waitingForData_ = true;
                break;
            }
            if ((marker.kind == RingMarker::End || marker.loopWrap) && takeBreak(marker.at)) continue;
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
        uint32_t n = std::min<uint32_t>(avail, uint32_t(want - got));
        // Shaped and mixed where they lie: the frames are this thread's until skipped.
        float* out = nullptr;
        if (target) {
            out = ring_.readSpan(n);
        } else {
            out = dst + size_t(got) * 2;
            ring_.read(out, n);
        }
        const int k = int(n);
        applyEndFade(out, k, pos_);
        if (checkTriggers) fireTriggers(pos_, pos_ + k, ctx.deviceFrame + outBase + got, 1.0, ctx);
        if (target) {
            shapeAndMix(out, k, got, *target);
            ring_.skip(n);
        }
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

// One gain per frame over a span of frames.
void scaleFrames(float* frames, int count, const float* gains) {
    for (int i = 0; i < count; ++i) {
        frames[2 * i] *= gains[i];
        frames[2 * i + 1] *= gains[i];
    }
}

} // namespace

void Voice::shapeAndMix(float* frames, int count, int pulledBefore, MixTarget& target) {
    // Once a stop fade ended, the rest of the block is silence.
    if (target.kept < pulledBefore) return;
    float gain = 1.0f;
    const int kept = applyEnvelope(frames, count, gain);
    MixScaled(target.mix + size_t(pulledBefore) * 2, frames, kept, gain, target.peakL, target.peakR);
    target.kept += kept;
}

int Voice::applyEnvelope(float* frames, int count, float& gain) {
    const StreamStatus s = rStatus_;
    // A stream playing at a steady level: one gain for the whole block, applied as it is mixed.
    if (gainLeft_ == 0 && rFadeInDone_ >= rFadeInFrames_ && pauseGain_ >= 1.0f && s != StreamStatus::Paused &&
        s != StreamStatus::Stopping) {
        gain = gainCur_;
        return count;
    }
    gain = 1.0f;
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
    const StreamStatus s = rStatus_;
    const bool active = s == StreamStatus::Playing || s == StreamStatus::Stopping ||
                        (s == StreamStatus::Paused && pauseGain_ > 0.0f);
    if (!active) return;
    applyRequests();
    int want = frames;
    if (s == StreamStatus::Paused) {
        const double left = double(pauseGain_) * double(engine_.msToFrames(kPauseRampMs));
        want = std::min(frames, std::max(1, int(std::ceil(left))));
    }
    float* buf = ctx.scratch;
    bool ended = false;
    const bool direct = !stEngaged_ && tempo_.load(std::memory_order_relaxed) == 1.0;
    MixTarget target;
    target.mix = mix;
    const int got = direct ? pull(buf, want, ctx, ended, true, 0, &target) : pullTempo(buf, want, ctx, ended);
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
    if (!direct) shapeAndMix(buf, got, 0, target);
    const int kept = target.kept;
    const float pl = target.peakL, pr = target.peakR;
    if (pl > peakL_.load(std::memory_order_relaxed)) peakL_.store(pl, std::memory_order_relaxed);
    if (pr > peakR_.load(std::memory_order_relaxed)) peakR_.store(pr, std::memory_order_relaxed);

    const int64_t at = direct ? pos_ : tempoPositionEstimate();
    if (s == StreamStatus::Stopping && (kept < got || ended)) {
        rStatus_ = StreamStatus::Stopped;
        raise(StreamEvent::Stopped, 0, at, ctx.deviceFrame + kept);
    } else if (ended) {
        rStatus_ = StreamStatus::Ended;
        raise(StreamEvent::Done, 0, at, ctx.deviceFrame + got);
    }
    posMoved_ = true;
    if (!producerEnded_.load(std::memory_order_relaxed) && roomLocked() >= kRingFrames / 2 &&
        !fillRequested_.exchange(true, std::memory_order_acq_rel))
        engine_.wakeWorkers();
}

} // namespace audioengine
