/*
 * Turns stereo float sound into Layer II card frames and reads their levels back. Samples gather
 * in a block of 1152; a full block has its peaks queued and goes to the encoder, and each packet
 * that comes out is laid into a longer frame with the oldest queued peaks at its end. The encoder
 * may answer late, so closing is what brings out the last frames. The first error is kept and
 * reported by the close.
 */
#include "platform/audioengine/card_file.h"

#include "platform/audioengine/decoder.h"
#include "platform/audioengine/frame_levels.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace audioengine {

namespace {

// MPEG-1 Layer II bit-rate index of 256 kbit/s.
constexpr uint8_t kBitRateIndex256 = 12;

// A frame lasts 1152 samples, and 1152 / 8 bits gives the 144. At 256000 bit/s that is 768 bytes
// at 48000 Hz, and 835 at 44100 Hz after the division drops the fraction, or 836 with padding.
int frameBytes(int rate, int bitRate, bool padding) {
    return 144 * bitRate / rate + (padding ? 1 : 0);
}

uint16_t level(float peak) {
    return uint16_t(std::lrint(std::clamp(peak, 0.0f, 1.0f) * 65535.0f));
}

} // namespace

// Reads the first three bytes and accepts frames with or without a CRC. A third byte of 0xC4 gives
// index 12 (256 kbit/s), 48000 Hz and no padding, so 768 bytes and a fixed size. Bit-rate indexes
// 0 and 15 and the reserved rate leave `valid` false.
LayerTwoHeader parseLayerTwoHeader(const uint8_t* h) {
    static const int kRates[] = {44100, 48000, 32000, 0};
    static const int kLayer2[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
    LayerTwoHeader r;
    if (h[0] != 0xFF || (h[1] & 0xFE) != 0xFC) return r; // sync, MPEG-1, Layer II
    r.rate = kRates[(h[2] >> 2) & 3];
    r.bitRate = kLayer2[h[2] >> 4] * 1000;
    r.padding = (h[2] & 0x02) != 0;
    if (r.rate == 0 || r.bitRate == 0) return r;
    r.size = frameBytes(r.rate, r.bitRate, r.padding);
    r.fixedSize = !r.padding && (144 * r.bitRate) % r.rate == 0;
    r.valid = true;
    return r;
}

CardFileWriter::CardFileWriter() = default;

CardFileWriter::~CardFileWriter() {
    close();
}

// Keeps the first reason, so that errors which follow from it while closing do not hide it.
void CardFileWriter::fail(const QString& why) {
    if (error_.isEmpty()) error_ = why;
}

bool CardFileWriter::open(const QString& nativePath, int sampleRate, QString* error, bool append) {
    close();
    error_.clear();
    if (sampleRate != 48000 && sampleRate != 44100) {
        if (error) *error = QStringLiteral("card files are at 48000 or 44100 Hz");
        return false;
    }
    rate_ = sampleRate;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
    codec_ = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!codec_) {
        if (error) *error = QStringLiteral("no Layer II encoder");
        return false;
    }
    codec_->bit_rate = kAudioBitRate;
    codec_->sample_rate = sampleRate;
    codec_->sample_fmt = AV_SAMPLE_FMT_S16;
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    av_channel_layout_copy(&codec_->ch_layout, &stereo);
    if (avcodec_open2(codec_, codec, nullptr) < 0) {
        avcodec_free_context(&codec_);
        if (error) *error = QStringLiteral("the Layer II encoder refused the format");
        return false;
    }
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    frame_->nb_samples = kFrameSamples;
    frame_->format = AV_SAMPLE_FMT_S16;
    frame_->sample_rate = sampleRate;
    av_channel_layout_copy(&frame_->ch_layout, &stereo);
    av_frame_get_buffer(frame_, 0);
    file_ = std::fopen(QFile::encodeName(nativePath).constData(), append ? "ab" : "wb");
    if (!file_) {
        if (error) *error = QStringLiteral("cannot create %1").arg(nativePath);
        // Frees the encoder, frame and packet already made; called without `error`, it leaves the
        // message just set alone.
        close();
        return false;
    }
    block_.assign(size_t(kFrameSamples) * 2, 0);
    blockFill_ = 0;
    pendingLevels_.clear();
    paddingRest_ = 0;
    frames_ = cardFrames_ = 0;
    // Sized for a padded frame, the longest one written at this rate.
    out_.assign(size_t(frameBytes(sampleRate, kHeaderBitRate, true)), 0);
    return true;
}

// Whatever does not fill a block waits for the next call: 3000 frames into an empty block encode
// two blocks and leave 696.
bool CardFileWriter::write(const float* frames, int count) {
    if (!file_) return false;
    for (int i = 0; i < count; ++i) {
        for (int c = 0; c < 2; ++c)
            block_[size_t(blockFill_ * 2 + c)] =
                int16_t(std::lrint(std::clamp(frames[2 * i + c], -1.0f, 1.0f) * 32767.0f));
        if (++blockFill_ == kFrameSamples && !encodeBlock()) return false;
    }
    frames_ += count;
    return error_.isEmpty();
}

bool CardFileWriter::flush() {
    return file_ && std::fflush(file_) == 0;
}

bool CardFileWriter::encodeBlock() {
    float peakL = 0.0f, peakR = 0.0f;
    for (int i = 0; i < kFrameSamples; ++i) {
        peakL = std::max(peakL, std::fabs(block_[size_t(2 * i)] / 32767.0f));
        peakR = std::max(peakR, std::fabs(block_[size_t(2 * i + 1)] / 32767.0f));
    }
    // Queued before the block is sent, because drain() may write its frame within this same call.
    pendingLevels_.push_back({level(peakL), level(peakR)});
    // The encoder may still hold a reference to the buffer of the previous block.
    av_frame_make_writable(frame_);
    std::copy(block_.begin(), block_.end(), reinterpret_cast<int16_t*>(frame_->data[0]));
    blockFill_ = 0;
    // Clearing the block is what completes a short last one with silence, as write() sets only the
    // samples it is given.
    std::fill(block_.begin(), block_.end(), 0);
    if (avcodec_send_frame(codec_, frame_) < 0) {
        fail(QStringLiteral("the Layer II encoder failed"));
        return false;
    }
    return drain();
}

bool CardFileWriter::drain() {
    for (;;) {
        const int r = avcodec_receive_packet(codec_, packet_);
        // Neither is a failure: the encoder wants another block, or has given everything after the
        // closing null frame.
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) {
            fail(QStringLiteral("the Layer II encoder failed"));
            return false;
        }
        const bool ok = writeCardFrame(packet_->data, packet_->size);
        av_packet_unref(packet_);
        if (!ok) return false;
    }
}

bool CardFileWriter::writeCardFrame(const uint8_t* packet, int size) {
    const LayerTwoHeader h = packet && size >= 4 ? parseLayerTwoHeader(packet) : LayerTwoHeader{};
    if (!h.valid || (packet[1] & 0x01) == 0) {
        // Without a CRC only: a CRC covers the bit-rate field this writer changes.
        fail(QStringLiteral("unexpected Layer II frame from the encoder"));
        return false;
    }
    // The 256 kbit/s frame length, with the padding bit spreading the fraction at 44.1 kHz.
    const uint32_t whole = uint32_t(144 * kHeaderBitRate);
    // The remainder carries from frame to frame. At 44100 Hz it grows by 40500: the first frame
    // has 835 bytes, the second reaches 81000, takes the padding byte (836) and leaves 36900. At
    // 48000 Hz it stays 0 and no frame is padded.
    paddingRest_ += whole % uint32_t(rate_);
    const bool padding = paddingRest_ >= uint32_t(rate_);
    if (padding) paddingRest_ -= uint32_t(rate_);
    const int total = frameBytes(rate_, kHeaderBitRate, padding);
    // The last five bytes belong to the levels. At 48000 Hz a 224 kbit/s packet takes 672 bytes of
    // the 763 available.
    if (size > total - 5) {
        fail(QStringLiteral("encoded frame too long for the card's layout"));
        return false;
    }
    std::fill(out_.begin(), out_.end(), 0);
    std::copy(packet, packet + size, out_.begin());
    // Replaces the bit-rate index and the padding bit, keeping the rate and private bits: 0xB4
    // (224 kbit/s at 48000 Hz) becomes 0xC4. The padding bit must agree with `total`, or a decoder
    // would look for the next header in the wrong place.
    out_[2] =
        uint8_t((kBitRateIndex256 << 4) | (out_[2] & 0x0C) | (padding ? 0x02 : 0x00) | (out_[2] & 0x01));
    CardFrameLevels lv;
    if (!pendingLevels_.empty()) {
        lv = pendingLevels_.front();
        pendingLevels_.pop_front();
    }
    out_[size_t(total - 5)] = uint8_t(lv.left >> 8);
    out_[size_t(total - 4)] = uint8_t(lv.left & 0xFF);
    out_[size_t(total - 2)] = uint8_t(lv.right >> 8);
    out_[size_t(total - 1)] = uint8_t(lv.right & 0xFF);
    if (std::fwrite(out_.data(), 1, size_t(total), file_) != size_t(total)) {
        fail(QStringLiteral("write error"));
        return false;
    }
    ++cardFrames_;
    return true;
}

bool CardFileWriter::close(QString* error) {
    if (file_) {
        // The order matters: the partial block goes in first, then the null frame makes the
        // encoder give up what it holds, and drain() still needs the file open to write it.
        if (blockFill_ > 0) encodeBlock();
        if (codec_ && avcodec_send_frame(codec_, nullptr) >= 0) drain();
        // Buffered bytes may reach the disk only here, so a full disk can first show at this call.
        if (std::fclose(file_) != 0) fail(QStringLiteral("write error"));
        file_ = nullptr;
    }
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (error) *error = error_;
    return error_.isEmpty();
}

// Gathers the scan's pieces in order; `error` is set only when no level at all was read.
std::vector<CardFrameLevels> readCardFileLevels(const QString& nativePath, QString* error) {
    std::vector<CardFrameLevels> levels, piece;
    FrameLevelScan scan(nativePath, FrameLevelScan::Frames::CardHeaders, 0, false);
    while (scan.take(piece))
        levels.insert(levels.end(), piece.begin(), piece.end());
    if (levels.empty() && error)
        *error = scan.error().isEmpty() ? QStringLiteral("not a card sound file") : scan.error();
    return levels;
}

bool convertToCardFile(const QString& source, const QString& destination, int sampleRate, QString* error) {
    // Opened before the writer, so that an unreadable source does not empty an existing
    // destination.
    std::unique_ptr<Decoder> d = Decoder::open(source, sampleRate, error);
    if (!d) return false;
    CardFileWriter w;
    if (!w.open(destination, sampleRate, error)) return false;
    std::vector<float> buf(size_t(4096) * 2);
    for (int got; (got = d->read(buf.data(), 4096)) > 0;)
        if (!w.write(buf.data(), got)) break;
    // Also gives the reason when a write above broke off the loop.
    return w.close(error);
}

} // namespace audioengine
