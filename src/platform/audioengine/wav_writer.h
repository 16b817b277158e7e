#pragma once
// A plain RIFF/WAVE writer for what an output plays: stereo 32-bit float (the engine's own samples,
// unchanged) or 16-bit PCM. The sizes in the header are written at each flush and when the file is
// closed, so that a reader can follow a file that is still being written. It can go on at the end of a
// file that it (or the same canonical 44-byte header) began, and take its frames at another rate.

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

struct SwrContext;

namespace audioengine {

class WavWriter {
public:
    enum class Format { Float32, Pcm16 };

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // `nativePath` is a path of this machine's file system. `append`: the file holds a header of this
    // format and its data, and what is written goes on after them. `inputRate` (0: the file's) is the rate
    // of what `write` gets; it is converted to the file's.
    bool open(const QString& nativePath, int sampleRate, int channels, Format format, bool append = false,
              int inputRate = 0);
    bool isOpen() const { return file_ != nullptr; }
    // Interleaved frames of `channels` floats, at the input rate.
    void write(const float* frames, int count);
    // Hands what was written to the file system, the header's sizes first brought up to date.
    bool flush();
    void close();
    int64_t framesWritten() const { return frames_; }

private:
    void writeHeader();
    void writeSamples(const float* frames, int count);
    // Converts frames of the input rate (none: what the converter still holds) and writes them.
    void resample(const float* frames, int count);

    std::FILE* file_ = nullptr;
    int rate_ = 48000;
    int channels_ = 2;
    Format format_ = Format::Float32;
    int64_t frames_ = 0;
    SwrContext* swr_ = nullptr;
    std::vector<float> converted_;
};

} // namespace audioengine
