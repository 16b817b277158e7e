#pragma once
// The sound card's own files, ".s48" and ".s44": MPEG-1 Layer II at 48 or 44.1 kHz, stereo, in frames
// whose header says 256 kbit/s (768 bytes a frame at 48 kHz; 835 or 836 at 44.1 kHz, the padding bit
// keeping the average), each frame ending with the levels of its audio:
//
//   bytes size-5, size-4   left peak,  16-bit big-endian, 0..65535  (763-764 in a 768-byte frame)
//   byte  size-3           0
//   bytes size-2, size-1   right peak, 16-bit big-endian, 0..65535  (766-767)
//
// A peak is the largest absolute sample of the frame's 1152 samples on that side, scaled so that full
// scale (1.0) is 65535. The audio itself is encoded by FFmpeg's Layer II encoder at 224 kbit/s, which
// uses the same allocation table as 256 kbit/s; its header is then set to 256 kbit/s and the bytes
// that frees are filled as ancillary data (zeros, then the levels), which decoders skip. Any Layer II
// decoder plays the file unchanged; the wall's waveform cache reads the levels back without decoding.

#include <QString>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace audioengine {

struct CardFrameLevels {
    uint16_t left = 0;
    uint16_t right = 0;
};

// An MPEG-1 Layer II frame header: its rate, bit rate and padding, and the frame's size in bytes.
struct LayerTwoHeader {
    bool valid = false; // the four bytes are one
    int rate = 0;
    int bitRate = 0;
    bool padding = false;
    int size = 0;
    bool fixedSize = false; // every frame of its rate and bit rate has its size (768 bytes at 48 kHz)
};
LayerTwoHeader parseLayerTwoHeader(const uint8_t* header);

class CardFileWriter {
public:
    static constexpr int kFrameSamples = 1152;
    static constexpr int kHeaderBitRate = 256000;
    static constexpr int kAudioBitRate = 224000;

    CardFileWriter();
    ~CardFileWriter();
    CardFileWriter(const CardFileWriter&) = delete;
    CardFileWriter& operator=(const CardFileWriter&) = delete;

    // `nativePath` is a path of this machine's file system; the rate is 48000 or 44100. `append`: the
    // frames go on after what the file holds (whole frames of the same format).
    bool open(const QString& nativePath, int sampleRate, QString* error, bool append = false);
    // Stereo interleaved frames at the file's rate, -1..1.
    bool write(const float* frames, int count);
    // Hands the whole frames encoded so far to the file system, so that a reader sees them (a file
    // played while it is recorded).
    bool flush();
    // Writes the last frame (completed with silence) and closes the file.
    bool close(QString* error = nullptr);
    int64_t framesWritten() const { return frames_; }
    int64_t cardFramesWritten() const { return cardFrames_; }

private:
    bool encodeBlock();
    bool drain();
    bool writeCardFrame(const uint8_t* packet, int size);
    void fail(const QString& why);

    QString error_;
    std::FILE* file_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int rate_ = 48000;
    std::vector<int16_t> block_;
    int blockFill_ = 0;
    std::deque<CardFrameLevels> pendingLevels_; // levels of the blocks the encoder has not answered yet
    uint32_t paddingRest_ = 0;
    int64_t frames_ = 0;
    int64_t cardFrames_ = 0;
    std::vector<uint8_t> out_;
};

// The levels of each frame of a card file, in order. Empty, with a reason, when the file is not one. A
// long file is better read in pieces (frame_levels.h).
std::vector<CardFrameLevels> readCardFileLevels(const QString& nativePath, QString* error = nullptr);

// Decodes any sound file the engine plays and writes it as a card file at `sampleRate`.
bool convertToCardFile(const QString& sourceNativePath, const QString& destinationNativePath, int sampleRate,
                       QString* error);

} // namespace audioengine
