#pragma once
// One stream of an output: a sound file decoded ahead into a ring, played by the mixer with its
// range, loop, fades, gain, tempo and position triggers. Positions are file frames at the engine's
// rate (file time: a tempo change does not change them).
//
// Threads and who owns what:
// - The main thread calls the public operations. Those that change what plays (load, seek, prepare,
//   play, pause, resume, stop, finishFade, extend, close) send a command (VoiceCommand) through the
//   output's queue and keep a shadow of what the stream will be once it is applied: status() and
//   position() read right after a command give what it leads to. Neither thread ever waits on the
//   other. Gain, tempo and triggers are atomics that the render thread reads at the start of each block.
// - The render thread (the device's callback) applies the queued commands at the start of each block,
//   owns the render state, and publishes its status and position with the count of commands applied:
//   the shadow gives way to them once they caught up. It never blocks, allocates or locks.
// - The ring's consumer half belongs to the render thread while the stream may play. When the render
//   has applied every command and the stream stands still, the main thread drops decoded data itself;
//   otherwise it marks the old data void with a barrier the render stops at until the command says
//   where to go on. An extension of a playing range is handed over at the range's break marker
//   (`breakGate_`): the render either takes it there or has passed it, and extend() says which.
// - The decoder side (the decoder, the plan, the ring's write half) belongs to whoever holds
//   `decoderMutex_`: a decoder worker, the main thread during a load or seek, or the offline device's
//   render, which may decode in place since it is not real time.

#include "platform/audioengine/events.h"
#include "platform/audioengine/fades.h"
#include "platform/audioengine/frame_ring.h"
#include "platform/audioengine/sound_lengths.h"
#include "platform/audioengine/voice_command.h"

#include <QList>
#include <QPair>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace audioengine {

class Decoder;
class Engine;
class Mixer;

enum class StreamStatus : uint8_t { Empty, Loaded, Playing, Paused, Stopping, Stopped, Ended };

struct PlayPlan {
    int64_t from = -1;      // first frame; -1: where the stream stands
    int64_t to = -1;        // end, exclusive; -1: end of the file
    bool loop = false;      // on reaching `to`, go on from loopStart, for ever
    int64_t loopStart = -1; // -1: `from`
};

struct RenderContext {
    int64_t deviceFrame = 0;  // output frame of the block's first frame
    bool blocking = false;    // offline: a stream short of data decodes in place instead of dropping
    float* scratch = nullptr; // kMaxBlock stereo frames
    float* scratch2 = nullptr;
    int64_t latencyFrames = 0;
};

class Voice {
public:
    static constexpr int kMaxTriggers = 8;
    static constexpr int kMaxBlock = 1024;
    static constexpr uint32_t kRingFrames = 65536; // decoded ahead at most: 1.37 s at 48 kHz
    // The ring holds twice that, so that a new position or file handed over while the render still
    // holds the old data finds room for its first second at once.
    static constexpr uint32_t kRingCapacity = 2 * kRingFrames;
    // Decoded by a load or a seek before it returns, so that a start plays at once; the workers, woken
    // at its end, decode the rest of the read-ahead within a few milliseconds.
    static constexpr int kFirstDecodeMs = 500;

    Voice(Engine& engine, Mixer& mixer, int index);
    ~Voice();
    Voice(const Voice&) = delete;
    Voice& operator=(const Voice&) = delete;

    int index() const { return index_; }

    // --- Main thread ---------------------------------------------------------------------------
    // Opens the file and decodes its first second, so that a start never waits on the disk. The
    // stream then stands stopped at frame 0 with no range. Triggers are cleared.
    bool load(const QString& path, QString* error);
    // The same for a file that is still being written: while `growing` holds true, reaching the end of
    // what is there waits for more (the file is opened again) instead of ending the sound.
    bool load(const QString& path, QString* error, std::shared_ptr<const std::atomic<bool>> growing);
    // Opens an internet address on a reader thread of its own; NetworkState events follow.
    bool loadNetwork(const QString& url, int bufferMs, QString* error);
    bool seek(int64_t frame);
    // Sets what is to be played without starting it (decoding ahead accordingly).
    bool prepare(const PlayPlan& plan);
    // A playing (or paused) stream goes on past the end of the range it plays: the pass now playing
    // runs to that end (a loop's end for a loop, which then stops looping) and the sound continues from
    // there to `to` (-1: the file's end) without a gap. False when the stream is not playing or its
    // range has already run out.
    bool extend(int64_t to);
    // Starts from where the stream stands with the prepared range; withFadeIn applies the fade-in.
    bool play(bool withFadeIn = true);
    bool pause();
    bool resume();
    enum class StopResult { Stopped, Fading, NotPlaying, Empty };
    // A fade of 0 frames (or a paused stream) stops at once; otherwise the stream fades out with the
    // curve and a Stopped event follows. A second stop while fading only ever shortens the fade.
    StopResult stop(int64_t fadeFrames, FadeCurve curve = FadeCurve::Linear);
    // Ends a fade-out at once (the stream is then Stopped); false when none was running.
    bool finishFade();
    void close();

    void setGainDb(float db, int64_t rampFrames);
    float gainDb() const { return gainDb_; }
    void setFadeIn(int64_t frames, FadeCurve curve);
    void setFadeOutBeforeEnd(int64_t frames, FadeCurve curve);
    void setTempo(double ratio);
    double tempo() const { return tempo_.load(std::memory_order_relaxed); }
    bool setTrigger(int id, int64_t frame);
    bool clearTrigger(int id);
    bool hasTrigger(int id) const;

    StreamStatus status() const { return StreamStatus(status_.load(std::memory_order_acquire) & 0xff); }
    // The frame now heard: the render position less the output's latency, in file time.
    int64_t position() const;
    // The frame the render has reached, before the output's latency (benchmarks: what the back-end
    // itself takes to start a stream).
    int64_t renderedPosition() const { return rawPosition(); }
    int64_t duration() const { return duration_.load(std::memory_order_relaxed); }
    // The length the file announced when it was opened (its header, or its size at its bit rate), and the
    // length its decoding found on reaching the end (-1 until then): a file cut short of what it
    // announces tells itself apart by the two.
    int64_t announcedLength() const { return announcedLength_.load(std::memory_order_relaxed); }
    int64_t decodedLength() const { return decodedLength_.load(std::memory_order_relaxed); }
    // The two in ms.
    SoundLengths lengthsMs() const;
    QString path() const { return path_; }
    uint64_t underruns() const { return underruns_.load(std::memory_order_relaxed); }
    // Peak levels (0..1) since the last call.
    std::pair<float, float> takePeaks();
    QList<QPair<QString, QString>> metadata();
    QString streamTitle() const;

    // --- Decoder workers -------------------------------------------------------------------------
    bool wantsFill() const;
    // Decodes one chunk ahead; false when the decoder lock was busy or wanted by the main thread (which
    // wakes the workers again when it is done).
    bool fillSome();

    // --- Render thread (or the main thread when no other thread renders the output) -------------
    // Applies one queued command.
    void apply(const VoiceCommand& command);
    // Takes an internet stream done buffering once the commands given before it are applied.
    void takeNetworkReady();
    void render(float* mix, int frames, RenderContext& ctx);
    // After the block: publishes the status and position reached with the count of commands applied.
    void publish();

private:
    struct TriggerSlot {
        std::atomic<int64_t> frame{-1};
        std::atomic<uint32_t> seq{0};
    };
    struct TriggerState {
        uint32_t seq = 0;
        int64_t frame = -1;
        int64_t lowerBound = 0;
        int64_t firedAt = -1; // where this id fired in the current pass
        bool fired = false;
    };

    // The decoder lock for a main-thread operation: a worker holding it lets go at its next chunk.
    std::unique_lock<std::mutex> lockDecoder();

    // Main thread: commands and the shadow.
    void issue(VoiceCommand command, StreamStatus predicted);
    void issueAt(VoiceCommand command, StreamStatus predicted, int64_t position);
    int64_t rawPosition() const;
    // True when the render thread has applied every command and leaves the ring's consumer half
    // alone until the next one.
    bool renderIdle();
    bool armBreak(uint64_t at, int slot);
    bool rearmBreak(int slot);

    // Decoder side (decoderMutex_ held)
    struct Discard {
        uint64_t read = VoiceCommand::kNoJump;
        uint64_t marker = 0;
        bool ok = true;
    };
    Discard discardLocked();
    uint64_t liveLocked() const;
    uint32_t roomLocked() const;
    void unloadLocked();
    int produce(int64_t maxFrames);
    bool repositionLocked(int64_t frame);
    bool keepBufferedLocked(int64_t from);
    void handleEndOfData();
    bool followGrowthLocked();
    void clearNetwork();
    void networkLoop(const QString& url);
    void deliver(StreamEvent::Kind kind, int32_t value, int64_t filePos);

    // Render side
    void applyPlay(const VoiceCommand& c);
    void applyStop(const VoiceCommand& c);
    bool takeBreak(uint64_t at);
    void applyRequests();
    // Where the frames of a block go once shaped: added into the output from where they lie in the ring.
    struct MixTarget {
        float* mix = nullptr;
        int kept = 0; // frames mixed; fewer than pulled once a stop fade ended inside the block
        float peakL = 0.0f, peakR = 0.0f;
    };
    // Without a target the frames are copied into dst (a tempo stretcher's input).
    int pull(float* dst, int want, RenderContext& ctx, bool& ended, bool checkTriggers, int outBase,
             MixTarget* target = nullptr);
    void shapeAndMix(float* frames, int count, int pulledBefore, MixTarget& target);
    int pullTempo(float* dst, int want, RenderContext& ctx, bool& ended);
    bool decodeInPlace();
    void applyEndFade(float* frames, int count, int64_t firstFrame);
    void fireTriggers(int64_t from, int64_t to, int64_t deviceFrameAtFrom, double framesPerOutput,
                      RenderContext& ctx);
    // Returns the frames kept (a stop fade may end inside); a steady level is left to the mix, in gain.
    int applyEnvelope(float* frames, int count, float& gain);
    void raise(StreamEvent::Kind kind, int32_t value, int64_t filePos, int64_t deviceFrame);
    void resetRenderState();
    int64_t tempoPositionEstimate() const;

    Engine& engine_;
    Mixer& mixer_;
    const int index_;
    FrameRing ring_;

    // Shared, atomics. status_: the status in its low byte, above it the count of commands it belongs
    // to; the main thread stores its shadow with each command, the render thread replaces it with what
    // it reached once it applied that many.
    std::atomic<uint64_t> status_{uint64_t(StreamStatus::Empty)};
    std::atomic<int64_t> renderPos_{0};
    std::atomic<uint64_t> renderSeq_{0}; // commands applied when renderPos_ was published
    // An internet stream done buffering, for the render thread to take: 1 + the count of commands
    // given before it (0: none).
    std::atomic<uint64_t> networkReady_{0};
    // An extension's hand-over: 4 * index + 2 * slot armed by the main thread at that break marker (the
    // continuation is in `jumps_[slot]`), 4 * index + 1 once the render thread passed it. Two slots, so
    // that a later extension can replace a continuation still waiting at its break in one exchange.
    std::atomic<uint64_t> breakGate_{UINT64_MAX};
    std::atomic<int64_t> jumpEnd_{-1};
    struct Jump {
        std::atomic<uint64_t> read{0};   // written before the gate names the slot
        std::atomic<uint64_t> marker{0}; // written before the gate names the slot
    };
    std::array<Jump, 2> jumps_;
    std::atomic<int64_t> duration_{-1};
    std::atomic<int64_t> announcedLength_{-1};
    std::atomic<int64_t> decodedLength_{-1};
    std::atomic<float> gainTarget_{1.0f};
    std::atomic<int64_t> gainRamp_{0};
    std::atomic<uint32_t> gainSeq_{0};
    std::atomic<double> tempo_{1.0};
    std::array<TriggerSlot, kMaxTriggers> triggers_;
    std::atomic<float> peakL_{0.0f};
    std::atomic<float> peakR_{0.0f};
    std::atomic<uint64_t> underruns_{0};
    std::atomic<bool> fillRequested_{false};
    std::atomic<bool> producerEnded_{true};
    std::atomic<bool> abort_{false};

    // Main thread only.
    QString path_;
    float gainDb_ = 0.0f;
    int64_t fadeInFrames_ = 0;
    FadeCurve fadeInCurve_ = FadeCurve::Linear;
    int64_t endFadeFrames_ = 0;
    FadeCurve endFadeCurve_ = FadeCurve::Linear;
    int64_t mainPlayStart_ = 0;
    uint64_t issuedSeq_ = 0;
    int64_t shadowPos_ = 0;
    uint64_t armedAt_ = UINT64_MAX;
    int armedSlot_ = 0;
    int64_t jumpFrom_ = 0; // where the armed continuation starts in the file

    // Decoder side (decoderMutex_).
    std::mutex decoderMutex_;
    std::atomic<int> mainWaiting_{0}; // main-thread operations waiting for decoderMutex_
    // Data before this ring index is void (dropped by a command the render thread has yet to apply).
    std::atomic<uint64_t> voidBefore_{0};
    uint64_t voidMarkers_ = 0; // and markers before this sequence number
    std::unique_ptr<Decoder> decoder_;
    PlayPlan plan_;
    int64_t decodePos_ = 0;
    int64_t segmentStartPos_ = 0;
    uint64_t segmentStartIndex_ = 0;
    bool segmentClean_ = true;   // nothing but data since the segment began (no wrap, no end)
    uint64_t segmentMarker_ = 0; // sequence number of the segment's own marker
    bool segmentUnread_ = false; // begun while the stream stood, and no start given since
    std::atomic<bool> network_{false};
    std::thread networkThread_;
    std::atomic<bool> networkRunning_{false};
    int networkBufferFrames_ = 0;
    QString lastTitle_;
    std::shared_ptr<const std::atomic<bool>> growing_;
    int64_t nextGrowthCheckNs_ = 0;
    QList<QPair<QString, QString>> metaCache_;
    mutable std::mutex titleMutex_;
    std::array<bool, kMaxTriggers> triggerSet_{};

    // Render side.
    StreamStatus rStatus_ = StreamStatus::Empty;
    uint64_t appliedSeq_ = 0;
    bool posMoved_ = false;
    int64_t pos_ = 0; // file frame of the next frame taken from the ring
    int64_t playStart_ = 0;
    int64_t end_ = -1;
    bool loopPlan_ = false;
    bool consumerEnded_ = false;
    bool waitingForData_ = false;
    bool inUnderrun_ = false;
    int64_t rFadeInFrames_ = 0;
    int64_t rFadeInDone_ = 0;
    FadeCurve rFadeInCurve_ = FadeCurve::Linear;
    int64_t rEndFadeFrames_ = 0;
    FadeCurve rEndFadeCurve_ = FadeCurve::Linear;
    int64_t stopTotal_ = 0;
    float stopFrom_ = 1.0f;
    int64_t stopDone_ = 0;
    FadeCurve stopCurve_ = FadeCurve::Linear;
    float pauseGain_ = 1.0f;
    float gainCur_ = 1.0f;
    float gainTo_ = 1.0f;
    float gainStep_ = 0.0f;
    int64_t gainLeft_ = 0;
    uint32_t gainSeqSeen_ = 0;
    std::array<TriggerState, kMaxTriggers> trig_{};
    std::unique_ptr<soundtouch::SoundTouch> st_;
    bool stEngaged_ = false;
    bool stSourceEnded_ = false;
    double stTempo_ = 1.0;
    double stExpectedOut_ = 0.0;
    int64_t stOut_ = 0;
};

} // namespace audioengine
