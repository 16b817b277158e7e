/*
 * Streams interleaved float frames into a WAV file whose header is rewritten in place as the data
 * grows. A block passes from write either straight to writeSamples or first through the resampler,
 * and writeSamples alone puts samples in the file and advances frames_. The header's sizes are
 * computed from frames_, so every path that adds data must go through it. Between calls the file
 * position stands at the end of the data, where the next block goes.
 */
#include "platform/audioengine/wav_writer.h"

#include <QFile>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace audioengine {

namespace {
void put16(std::FILE* f, uint16_t v) {
    const unsigned char b[2] = {uint8_t(v), uint8_t(v >> 8)};
    std::fwrite(b, 1, 2, f);
}
void put32(std::FILE* f, uint32_t v) {
    const unsigned char b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    std::fwrite(b, 1, 4, f);
}
} // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const QString& nativePath, int sampleRate, int channels, Format format, bool append,
                     int inputRate) {
    close();
    file_ = std::fopen(QFile::encodeName(nativePath).constData(), append ? "r+b" : "wb");
    if (!file_) return false;
    rate_ = sampleRate;
    channels_ = channels;
    format_ = format;
    frames_ = 0;
    // The seek also places the next write after the existing data. frames_ starts from what is
    // already there: a 16-bit stereo file of 4044 bytes gives (4044 - 44) / 4 = 1000 frames.
    if (append && fseeko(file_, 0, SEEK_END) == 0) {
        const int64_t frameBytes = int64_t(channels_) * (format_ == Format::Float32 ? 4 : 2);
        frames_ = std::max<int64_t>(0, int64_t(ftello(file_)) - 44) / frameBytes;
    } else {
        writeHeader();
    }
    if (inputRate > 0 && inputRate != sampleRate) {
        AVChannelLayout layout{};
        av_channel_layout_default(&layout, channels);
        if (swr_alloc_set_opts2(&swr_, &layout, AV_SAMPLE_FMT_FLT, sampleRate, &layout, AV_SAMPLE_FMT_FLT,
                                inputRate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0) {
            close();
            return false;
        }
    }
    return true;
}

// Leaves the file position at byte 44, where the samples begin: right for a new file, but a caller
// in mid-stream must seek back to the end. For 48000 Hz stereo float the byte rate is 384000, the
// frame size 8 and the sample width 32.
void WavWriter::writeHeader() {
    const int bytes = format_ == Format::Float32 ? 4 : 2;
    const uint64_t data = uint64_t(frames_) * uint64_t(channels_) * uint64_t(bytes);
    // Capped so that 36 + dataSize still fits the 32-bit RIFF size instead of wrapping round.
    const uint32_t dataSize = uint32_t(std::min<uint64_t>(data, 0xFFFFFFFFull - 36));
    std::fseek(file_, 0, SEEK_SET);
    std::fwrite("RIFF", 1, 4, file_);
    put32(file_, 36 + dataSize);
    std::fwrite("WAVEfmt ", 1, 8, file_);
    put32(file_, 16);
    put16(file_, format_ == Format::Float32 ? 3 : 1);
    put16(file_, uint16_t(channels_));
    put32(file_, uint32_t(rate_));
    put32(file_, uint32_t(rate_ * channels_ * bytes));
    put16(file_, uint16_t(channels_ * bytes));
    put16(file_, uint16_t(bytes * 8));
    std::fwrite("data", 1, 4, file_);
    put32(file_, dataSize);
}

void WavWriter::write(const float* frames, int count) {
    if (!file_ || count <= 0) return;
    if (swr_)
        resample(frames, count);
    else
        writeSamples(frames, count);
}

void WavWriter::resample(const float* frames, int count) {
    // An upper bound that includes what the converter has buffered; got is the count really
    // produced.
    const int room = std::max(swr_get_out_samples(swr_, count), 1);
    converted_.resize(size_t(room) * size_t(channels_));
    auto* out = reinterpret_cast<uint8_t*>(converted_.data());
    const auto* in = reinterpret_cast<const uint8_t*>(frames);
    const int got = swr_convert(swr_, &out, room, frames ? &in : nullptr, frames ? count : 0);
    if (got > 0) writeSamples(converted_.data(), got);
}

void WavWriter::writeSamples(const float* frames, int count) {
    const size_t n = size_t(count) * size_t(channels_);
    if (format_ == Format::Float32) {
        std::fwrite(frames, sizeof(float), n, file_);
    } else {
        int16_t buf[1024];
        for (size_t done = 0; done < n;) {
            const size_t k = std::min<size_t>(1024, n - done);
            for (size_t i = 0; i < k; ++i)
                buf[i] = int16_t(std::lrint(std::clamp(frames[done + i], -1.0f, 1.0f) * 32767.0f));
            std::fwrite(buf, sizeof(int16_t), k, file_);
            done += k;
        }
    }
    frames_ += count;
}

bool WavWriter::flush() {
    if (!file_) return false;
    // The seek away from the end hands the data over first, so a reader never sees sizes whose data
    // is not there yet.
    const auto end = ftello(file_);
    writeHeader();
    return end >= 0 && fseeko(file_, end, SEEK_SET) == 0 && std::fflush(file_) == 0;
}

void WavWriter::close() {
    // The converter's tail must be written before the header, or its frames would be missing from
    // the sizes. With file_ null afterwards, a second close does nothing, which open and the
    // destructor rely on.
    if (swr_ && file_) resample(nullptr, 0);
    swr_free(&swr_);
    if (!file_) return;
    writeHeader();
    std::fclose(file_);
    file_ = nullptr;
}

} // namespace audioengine
