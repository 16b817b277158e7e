#pragma once
// A recording written with FFmpeg's encoders: stereo float frames at the engine's rate come in; they
// are converted to the recording's rate, channel count and sample format and encoded into a WAV
// (8- or 16-bit PCM), MP3 (LAME), WMA (version 2, in ASF), Ogg Vorbis or AAC (ADTS) file. The file is
// complete and closed when `close` returns.

#include <QString>
#include <cstdint>
#include <vector>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;

namespace recorder {

// Memory: no file; 16-bit samples kept for `takeMemory`.
enum class Codec { Wav, Mp3, Wma, Ogg, Aac, Memory };

struct EncodeSettings {
    Codec codec = Codec::Wav;
    int sampleRate = 44100;
    int channels = 2;
    int bits = 16; // WAV only: 8 or 16
    // MP3: a VBR quality 0 (best) to 9, or -1 for constant 320 kbit/s. Ogg: quality 0 to 10.
    // WMA and AAC: the bit rate in bit/s.
    double quality = 4;
    // MP3: a constant bit rate in bit/s when above 0, in place of the quality.
    int bitRate = 0;
    // MP3: the frames go on at the end of the file as it is, with no tag or Xing frame of their own.
    bool append = false;
};

class EncodedFile {
public:
    EncodedFile() = default;
    ~EncodedFile();
    EncodedFile(const EncodedFile&) = delete;
    EncodedFile& operator=(const EncodedFile&) = delete;

    // `nativePath` is a path of this machine's file system; `inputRate` the rate of what `write` gets.
    bool open(const QString& nativePath, const EncodeSettings& settings, int inputRate, QString* error);
    bool isOpen() const { return format_ != nullptr || memoryOpen_; }
    // Stereo interleaved frames at the input rate, -1..1.
    bool write(const float* frames, int count);
    // Encodes what is left, writes the trailer and closes the file.
    bool close(QString* error = nullptr);
    // Frames of the recording's rate handed to the encoder so far.
    int64_t framesEncoded() const { return encoded_; }
    // Memory: the interleaved samples recorded (after close), handed over once.
    std::vector<int16_t> takeMemory() { return std::move(memory_); }

private:
    bool openConverter(int outRate, int outChannels, int outFormat);
    int convert(const float* frames, int count, uint8_t*** out);
    bool encodePending(bool final);
    bool sendFrame(AVFrame* frame);
    void release();
    bool fail(const QString& why);

    QString error_;
    AVFormatContext* format_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int frameSize_ = 1024;
    int inputRate_ = 48000;
    int64_t encoded_ = 0;
    bool headerWritten_ = false;
    bool memoryOpen_ = false;
    int channels_ = 2;
    std::vector<int16_t> memory_;
};

} // namespace recorder
