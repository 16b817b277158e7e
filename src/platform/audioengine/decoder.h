#pragma once
// One sound file (or internet stream) decoded with FFmpeg and resampled to the engine's rate: stereo
// interleaved float frames, counted in frames of the engine's rate from the first decoded sample
// (file position 0). Not thread-safe: one user at a time (the stream's decoder lock).
//
// Seeks are sample-accurate wherever the container's seek is (WAV and other PCM files, the card's
// Layer II files, constant-bit-rate MP3): the decoder seeks a little before the target, decodes and
// drops what lies before it. A 16-bit WAV at the engine's rate needs neither codec nor resampler: its
// data are read in large blocks and scaled, to the same floats. A Layer II file of fixed frames (the
// card's ".s48": 768 bytes, no padding) is sought by the frame's byte position, whatever its length;
// other raw MPEG audio has no seek table, and its first seek deep into it reads every packet before
// the target (seekReadsItsWay says so beforehand, and such a seek can give way to another thread).
//
// A sound's pictures (an MP3's cover in its ID3 tag) are never decoded: only its sound is looked at.

#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwrContext;

namespace audioengine {

class Decoder {
public:
    // The decoders of the sounds a station plays (the card's Layer II, MP3, PCM, and the other common
    // ones), opened once with a resampler beside them: what each builds at its first use in a run (its
    // tables) is built now, so that the first sound loaded costs what the next ones cost.
    static void WarmUp();
    // The same in pieces, one a sound kind then one for the other decoders, for a caller that runs
    // them one at a time (the program, in the idle turns once its window is drawn); each runs once a
    // process.
    static constexpr int kWarmUpPieces = 4;
    static void WarmUpPiece(int piece);

    struct Options {
        bool network = false;                     // an address: no seeking, icy metadata asked
        const std::atomic<bool>* abort = nullptr; // set to make a blocking read give up at once
        int networkTimeoutMs = 10000;
        // A seek that reads its way gives up as soon as this is above 0 (another thread waits for the
        // decoder): seek() then returns false with seekGaveWay() true, and the next seek starts over.
        const std::atomic<int>* giveWay = nullptr;
    };

    static std::unique_ptr<Decoder> open(const QString& path, int outRate, QString* error,
                                         const Options& options);
    static std::unique_ptr<Decoder> open(const QString& path, int outRate, QString* error) {
        return open(path, outRate, error, Options{});
    }
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Length in frames of the engine's rate as the container announces it, -1 when unknown.
    int64_t durationFrames() const { return duration_; }
    int sourceRate() const { return srcRate_; }
    int sourceChannels() const { return srcChannels_; }
    QString codecName() const { return codecName_; }
    bool seekable() const { return seekable_; }

    bool seek(int64_t frame);
    // True when the last seek gave way (Options::giveWay) before it ended: where the decoder stands
    // is then unknown (position() is -1) until the next seek.
    bool seekGaveWay() const { return gaveWay_; }
    // True when a seek to `frame` has to read the packets before it (raw MPEG audio other than fixed
    // frames, beyond what was read so far): a long sound's deep seek then costs its whole length.
    bool seekReadsItsWay(int64_t frame)
        const; // Up to maxFrames frames into out (2 floats a frame); fewer only at the end of the data.
    int read(float* out, int maxFrames);
    int64_t position() const { return outPos_; }
    bool atEnd() const { return ended_; }

    // Tags of the container and the stream, and for an internet stream its icy headers and the last
    // in-band title ("StreamTitle").
    QList<QPair<QString, QString>> metadata() const;
    QString streamTitle() const;

private:
    Decoder() = default;
    bool openInput(const QString& path, QString* error, const Options& options);
    bool decodeMore();
    bool takeStraightPcm(bool hinted);
    int readStraight(float* out, int maxFrames);
    bool handleFrame();
    bool configureResampler();
    void noteFirstPacket();
    // The byte position of the Layer II frame that holds `sourceSample`, or -1 when the file's frames
    // are not fixed or the frame found there is not one of them.
    int64_t fixedFramePosition(int64_t sourceSample);
    static int interrupted(void* decoder);
    void flushResampler();
    int64_t framePtsInSamples() const;

    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* pkt_ = nullptr;
    AVFrame* frame_ = nullptr;
    int streamIndex_ = -1;
    int outRate_ = 48000;
    int srcRate_ = 0;
    int srcChannels_ = 0;
    int swrInRate_ = 0;
    int swrInFormat_ = -1;
    uint64_t swrInLayoutMask_ = 0;
    int swrInChannels_ = 0;
    QString codecName_;
    bool seekable_ = true;
    bool pcm_ = false;
    // A 16-bit WAV at the engine's rate is read from its data as it lies, without the codec: its
    // samples scaled as the resampler scales them.
    bool straight_ = false;
    int64_t dataStart_ = 0;  // byte offset of the first frame
    int64_t dataFrames_ = 0; // frames of the data chunk
    int64_t straightPos_ = 0;
    std::vector<int16_t> straightBuffer_;
    const std::atomic<bool>* abort_ = nullptr;
    const std::atomic<int>* giveWay_ = nullptr;
    bool seeking_ = false; // a seek is under way: the interrupt may give way
    bool gaveWay_ = false;
    // Fixed frames (the card's Layer II): where the first frame lies, its size and header; the frame a
    // byte seek landed on, in source samples from the origin (-1: none).
    int64_t firstFramePos_ = -1;
    int fixedFrameBytes_ = 0;
    uint8_t firstHeader_[3] = {};
    int64_t byteSeekLanded_ = -1;

    int64_t duration_ = -1;
    std::vector<float> pending_; // converted frames not yet read
    size_t pendingStart_ = 0;    // in frames
    size_t pendingEnd_ = 0;
    int64_t outPos_ = 0;
    int64_t originSamples_ = INT64_MIN; // source-rate pts of file position 0
    int64_t seekTargetSamples_ = -1;    // source samples from the origin, until the first frame after a seek
    int64_t skipSamples_ = 0;
    bool inputEnded_ = false;
    bool decoderDrained_ = false;
    bool ended_ = false;
};

} // namespace audioengine
