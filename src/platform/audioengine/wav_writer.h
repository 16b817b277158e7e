#pragma once
// A plain RIFF/WAVE writer for what an output plays: stereo 32-bit float (the engine's own samples,
// unchanged) or 16-bit PCM. The sizes in the header are written at each flush and when the file is
// closed, so that a reader can follow a file that is still being written.

#include <QString>
#include <cstdint>
#include <cstdio>

namespace audioengine {

class WavWriter {
public:
    enum class Format { Float32, Pcm16 };

    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // `nativePath` is a path of this machine's file system.
    bool open(const QString& nativePath, int sampleRate, int channels, Format format);
    bool isOpen() const { return file_ != nullptr; }
    // Interleaved frames of `channels` floats.
    void write(const float* frames, int count);
    // Hands what was written to the file system, the header's sizes first brought up to date.
    bool flush();
    void close();
    int64_t framesWritten() const { return frames_; }

private:
    void writeHeader();

    std::FILE* file_ = nullptr;
    int rate_ = 48000;
    int channels_ = 2;
    Format format_ = Format::Float32;
    int64_t frames_ = 0;
};

} // namespace audioengine
