/*
 * Turns stereo float frames into an encoded audio file through FFmpeg, or into 16-bit samples kept
 * in memory. A block given to write passes through the sample converter; for a file it then goes
 * through a FIFO that cuts it into encoder-sized frames, the encoder and the muxer. open builds
 * this chain, and close drains converter, FIFO and encoder in that order before the trailer.
 * Destroying an open object frees it without draining or writing a trailer.
 */
#include "platform/recorder/encoded_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}
#include <QFile>
#include <algorithm>

namespace recorder {

namespace {

struct Choice {
    const char* encoder;
    const char* muxer;
};

Choice choiceFor(const EncodeSettings& s) {
    switch (s.codec) {
    case Codec::Mp3:
        return {"libmp3lame", "mp3"};
    case Codec::Wma:
        return {"wmav2", "asf"};
    case Codec::Ogg:
        return {"libvorbis", "ogg"};
    case Codec::Aac:
        return {"aac", "adts"};
    case Codec::Wav:
    case Codec::Memory:
        break;
    }
    // Any bit depth other than 8 gives 16-bit PCM. Memory shares this return, but open handles it
    // before asking for a choice.
    return {s.bits == 8 ? "pcm_u8" : "pcm_s16le", "wav"};
}

// Must run before avcodec_open2, which reads these fields. For MP3 a positive bitRate wins over
// the quality, and a negative quality means constant 320 kbit/s.
void applyQuality(AVCodecContext* c, const EncodeSettings& s) {
    switch (s.codec) {
    case Codec::Mp3:
        if (s.bitRate > 0) {
            c->bit_rate = s.bitRate;
        } else if (s.quality < 0) {
            c->bit_rate = 320000;
        } else {
            c->flags |= AV_CODEC_FLAG_QSCALE;
            // FFmpeg takes the quality in lambda units, FF_QP2LAMBDA being 118: quality 4 becomes
            // 472.
            c->global_quality = int(std::clamp(s.quality, 0.0, 9.0) * FF_QP2LAMBDA);
        }
        break;
    case Codec::Ogg:
        // libvorbis reads the quality as global_quality / FF_QP2LAMBDA, tenths of its 0..1 scale.
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = int(std::clamp(s.quality, 0.0, 10.0) * FF_QP2LAMBDA);
        break;
    case Codec::Wma:
    case Codec::Aac:
        c->bit_rate = int64_t(s.quality);
        break;
    case Codec::Wav:
    case Codec::Memory:
        break;
    }
}

// Takes the first format the encoder lists, so the converter can deliver samples the encoder
// accepts as they are.
AVSampleFormat sampleFormatFor(const AVCodec* codec) {
    return codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
}

} // namespace

EncodedFile::~EncodedFile() {
    release();
}

// Keeps the first reason, since later failures are often its consequences. Returning false lets
// callers write "step || fail(...)".
bool EncodedFile::fail(const QString& why) {
    if (error_.isEmpty()) error_ = why;
    return false;
}

// Releases whatever was open, then builds the chain step by step: once ok is false, the remaining
// steps are skipped and the partial state is released at the end.
bool EncodedFile::open(const QString& nativePath, const EncodeSettings& s, int inputRate, QString* error) {
    release();
    error_.clear();
    inputRate_ = inputRate;
    // Reset here and not in release, so framesEncoded still answers after close.
    encoded_ = 0;
    channels_ = std::clamp(s.channels, 1, 2);
    if (s.codec == Codec::Memory) {
        memory_.clear();
        memoryOpen_ = openConverter(s.sampleRate, channels_, AV_SAMPLE_FMT_S16);
        if (!memoryOpen_ && error) *error = error_;
        return memoryOpen_;
    }
    const Choice choice = choiceFor(s);
    const AVCodec* codec = avcodec_find_encoder_by_name(choice.encoder);
    // The explicit protocol keeps FFmpeg from reading a colon in the path as the end of a protocol
    // name.
    const QByteArray path = "file:" + QFile::encodeName(nativePath);
    bool ok =
        codec != nullptr || fail(QStringLiteral("no %1 encoder").arg(QString::fromLatin1(choice.encoder)));
    ok = ok && (avformat_alloc_output_context2(&format_, nullptr, choice.muxer, path.constData()) >= 0 ||
                fail(QStringLiteral("no %1 muxer").arg(QString::fromLatin1(choice.muxer))));
    ok = ok && ((codec_ = avcodec_alloc_context3(codec)) != nullptr || fail(QStringLiteral("out of memory")));
    if (ok) {
        codec_->sample_rate = s.sampleRate;
        av_channel_layout_default(&codec_->ch_layout, std::clamp(s.channels, 1, 2));
        codec_->sample_fmt = sampleFormatFor(codec);
        codec_->time_base = AVRational{1, s.sampleRate};
        applyQuality(codec_, s);
        // Some containers keep the codec's set-up data in their own header; the encoder has to
        // know this before it is opened.
        if (format_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(codec_, codec, nullptr) >= 0 ||
             fail(QStringLiteral("the %1 encoder refused %2 Hz, %3 channels")
                      .arg(QString::fromLatin1(choice.encoder))
                      .arg(s.sampleRate)
                      .arg(s.channels));
    }
    ok = ok &&
         ((stream_ = avformat_new_stream(format_, nullptr)) != nullptr || fail(QStringLiteral("no stream")));
    if (ok) {
        stream_->time_base = codec_->time_base;
        ok = avcodec_parameters_from_context(stream_->codecpar, codec_) >= 0 ||
             fail(QStringLiteral("no stream"));
    }
    // Appending is honoured for MP3 alone; with another codec the flag is ignored and the file is
    // written anew.
    const bool append = s.append && s.codec == Codec::Mp3;
    AVDictionary* io = nullptr;
    AVDictionary* muxer = nullptr;
    if (append) {
        av_dict_set(&io, "truncate", "0", 0);
        av_dict_set(&muxer, "id3v2_version", "0", 0);
        av_dict_set(&muxer, "write_xing", "0", 0);
    }
    ok = ok && (avio_open2(&format_->pb, path.constData(), AVIO_FLAG_WRITE, nullptr, &io) >= 0 ||
                fail(QStringLiteral("the file cannot be created")));
    // The file opens at position 0 even when it is not truncated, so without this seek the new
    // frames would overwrite its beginning.
    ok = ok && (!append || avio_seek(format_->pb, avio_size(format_->pb), SEEK_SET) >= 0 ||
                fail(QStringLiteral("the file cannot be extended")));
    ok = ok && ((headerWritten_ = avformat_write_header(format_, &muxer) >= 0) ||
                fail(QStringLiteral("the file header cannot be written")));
    // FFmpeg leaves the options it did not use in the dictionaries, so they are freed here on
    // success and failure alike.
    av_dict_free(&io);
    av_dict_free(&muxer);
    ok = ok && openConverter(codec_->sample_rate, channels_, codec_->sample_fmt);
    if (ok) {
        const bool variable = codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        // PCM encoders take frames of any length and so get blocks of 1024; the others get the
        // exact size they ask for.
        frameSize_ = codec_->frame_size > 0 && !variable ? codec_->frame_size : 1024;
        fifo_ = av_audio_fifo_alloc(codec_->sample_fmt, codec_->ch_layout.nb_channels, frameSize_ * 4);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        ok = (fifo_ && frame_ && packet_) || fail(QStringLiteral("out of memory"));
    }
    if (!ok) {
        if (error) *error = error_;
        release();
        // A failed append must not delete the recording it was meant to extend.
        if (!append) QFile::remove(nativePath);
    }
    return ok;
}

// The input layout is fixed to stereo, so a mono recording is mixed down here by the converter.
bool EncodedFile::openConverter(int outRate, int outChannels, int outFormat) {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout out{};
    av_channel_layout_default(&out, outChannels);
    return (swr_alloc_set_opts2(&swr_, &out, AVSampleFormat(outFormat), outRate, &stereo, AV_SAMPLE_FMT_FLT,
                                inputRate_, 0, nullptr) >= 0 &&
            swr_init(swr_) >= 0) ||
           fail(QStringLiteral("no sample converter"));
}

// Converts `count` input frames (none: what the converter still holds) into a buffer of the output's
// format that `out` receives (freed by the caller with av_freep twice); the frames made, -1 on failure.
int EncodedFile::convert(const float* frames, int count, uint8_t*** out) {
    const AVSampleFormat format = memoryOpen_ ? AV_SAMPLE_FMT_S16 : codec_->sample_fmt;
    // An upper bound that counts the samples the converter still holds; at least 1, so that the
    // allocation is never for zero samples.
    const int room = std::max(swr_get_out_samples(swr_, count), 1);
    if (av_samples_alloc_array_and_samples(out, nullptr, channels_, room, format, 0) < 0) {
        *out = nullptr;
        // The null buffer lets write tell a failed allocation from a failed conversion, which also
        // gives a negative count.
        return -1;
    }
    const uint8_t* in[1] = {reinterpret_cast<const uint8_t*>(frames)};
    return swr_convert(swr_, *out, room, frames ? in : nullptr, frames ? count : 0);
}

bool EncodedFile::write(const float* frames, int count) {
    if (!isOpen() || count <= 0) return isOpen();
    uint8_t** converted = nullptr;
    const int got = convert(frames, count, &converted);
    if (!converted) return fail(QStringLiteral("out of memory"));
    bool ok = got >= 0 || fail(QStringLiteral("sample conversion failed"));
    if (ok && memoryOpen_) {
        const auto* samples = reinterpret_cast<const int16_t*>(converted[0]);
        // The count is per channel: 441 stereo frames are 882 interleaved values.
        memory_.insert(memory_.end(), samples, samples + size_t(got) * size_t(channels_));
        encoded_ += got;
    } else if (ok) {
        ok = av_audio_fifo_write(fifo_, reinterpret_cast<void**>(converted), got) >= got;
    }
    // The first call frees the sample block, which holds all planes, the second the array of plane
    // pointers.
    av_freep(&converted[0]);
    av_freep(&converted);
    return ok && (memoryOpen_ || encodePending(false));
}

// With a frame size of 1152 and 2500 samples waiting, two frames go out and 196 samples stay for
// the next write. When final is set, those 196 go out too.
bool EncodedFile::encodePending(bool final) {
    while (av_audio_fifo_size(fifo_) >= frameSize_ || (final && av_audio_fifo_size(fifo_) > 0)) {
        const int n = std::min(frameSize_, av_audio_fifo_size(fifo_));
        const bool small =
            codec_->codec->capabilities & (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
        av_frame_unref(frame_);
        // An encoder that accepts a short last frame gets just the n samples left; another gets a
        // full frame.
        frame_->nb_samples = small ? n : frameSize_;
        frame_->format = codec_->sample_fmt;
        frame_->sample_rate = codec_->sample_rate;
        av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
        if (av_frame_get_buffer(frame_, 0) < 0) return fail(QStringLiteral("out of memory"));
        // A last frame too short for the encoder is completed with silence.
        av_samples_set_silence(frame_->data, 0, frame_->nb_samples, codec_->ch_layout.nb_channels,
                               codec_->sample_fmt);
        av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), n);
        // The time base is one sample, so the running count is the timestamp: 0, 1152, 2304 and so
        // on. Padding is not counted.
        frame_->pts = encoded_;
        encoded_ += n;
        if (!sendFrame(frame_)) return false;
    }
    return true;
}

// One frame may yield no packet or several, so packets are read until the encoder wants more
// input. A null frame starts the final drain, which ends with AVERROR_EOF.
bool EncodedFile::sendFrame(AVFrame* frame) {
    if (avcodec_send_frame(codec_, frame) < 0) return fail(QStringLiteral("the encoder failed"));
    for (;;) {
        const int r = avcodec_receive_packet(codec_, packet_);
        if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
        if (r < 0) return fail(QStringLiteral("the encoder failed"));
        // The muxer may have replaced the stream's time base while writing the header, so
        // timestamps are converted from the encoder's.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        if (av_interleaved_write_frame(format_, packet_) < 0)
            return fail(QStringLiteral("the file cannot be written"));
    }
}

// Closing when nothing is open counts as success. In memory mode the samples stay in memory_ for
// takeMemory.
bool EncodedFile::close(QString* error) {
    if (!isOpen()) return true;
    // What the converter still holds, then what the encoder holds.
    uint8_t** rest = nullptr;
    const int got = convert(nullptr, 0, &rest);
    if (rest && got > 0) {
        if (memoryOpen_) {
            const auto* samples = reinterpret_cast<const int16_t*>(rest[0]);
            memory_.insert(memory_.end(), samples, samples + size_t(got) * size_t(channels_));
            encoded_ += got;
        } else {
            av_audio_fifo_write(fifo_, reinterpret_cast<void**>(rest), got);
        }
    }
    if (rest) {
        av_freep(&rest[0]);
        av_freep(&rest);
    }
    if (memoryOpen_) {
        release();
        return true;
    }
    bool ok = encodePending(true) && sendFrame(nullptr);
    // The call stands before "&& ok" so that the trailer is attempted, and the file closed below,
    // even after an encoding error.
    ok = (av_write_trailer(format_) >= 0 || fail(QStringLiteral("the file trailer cannot be written"))) && ok;
    ok = (avio_closep(&format_->pb) >= 0 || fail(QStringLiteral("the file cannot be closed"))) && ok;
    headerWritten_ = false;
    if (!ok && error) *error = error_;
    release();
    return ok;
}

// Works on a half-built chain, because FFmpeg's free functions used here accept null pointers. It
// leaves memory_, encoded_ and error_ alone.
void EncodedFile::release() {
    memoryOpen_ = false;
    if (format_) {
        // close has already set pb to null through avio_closep, so the file is not closed twice.
        if (format_->pb) avio_closep(&format_->pb);
        avformat_free_context(format_);
        format_ = nullptr;
    }
    avcodec_free_context(&codec_);
    swr_free(&swr_);
    if (fifo_) av_audio_fifo_free(fifo_);
    fifo_ = nullptr;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    // The stream belongs to the format context and was freed with it.
    stream_ = nullptr;
}

} // namespace recorder
