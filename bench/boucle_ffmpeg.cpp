/*
 * Times how long one thread takes to decode, resample and mix several independent streams of the
 * same file. A stream owns its demuxer, decoder and resampler, and pulls packets only when the mix
 * asks for more frames than it has ready. Opening happens before the clock starts, so the figure
 * covers reading, decoding, conversion and the additions. A stream must have opened successfully
 * before it is mixed.
 */
#include "boucle_ffmpeg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QElapsedTimer>
#include <memory>
#include <vector>

namespace {

// One stream of the loop: its file, its decoder, its resampler and the frames decoded ahead.
class Flux {
public:
    bool ouvre(const QByteArray& chemin) {
        if (avformat_open_input(&fmt_, chemin.constData(), nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(fmt_, nullptr) < 0) return false;
        index_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
        if (index_ < 0) return false;
        const AVCodec* codec = avcodec_find_decoder(fmt_->streams[index_]->codecpar->codec_id);
        dec_ = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(dec_, fmt_->streams[index_]->codecpar);
        // A single decoder thread keeps the decoding on the calling thread, the one being timed.
        dec_->thread_count = 1;
        if (avcodec_open2(dec_, codec, nullptr) < 0) return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        // The output format is interleaved, so one destination pointer is enough in decode() and a
        // stereo frame takes two consecutive floats.
        if (swr_alloc_set_opts2(&swr_, &stereo, AV_SAMPLE_FMT_FLT, 48000, &dec_->ch_layout, dec_->sample_fmt,
                                dec_->sample_rate, 0, nullptr) < 0 ||
            swr_init(swr_) < 0)
            return false;
        pkt_ = av_packet_alloc();
        frame_ = av_frame_alloc();
        return true;
    }
    // The pointers start null and FFmpeg's free calls accept that, so a stream whose opening
    // stopped halfway is released the same way.
    ~Flux() {
        av_frame_free(&frame_);
        av_packet_free(&pkt_);
        swr_free(&swr_);
        avcodec_free_context(&dec_);
        if (fmt_) avformat_close_input(&fmt_);
    }
    // Adds `frames` frames of the stream, scaled by gain, into mix; false at the end of the file.
    bool mixe(float* mix, int frames, float gain) {
        // With 1152 frames ready and periods of 480, two periods leave lu_ at 960 and 192 frames
        // unread; the third period has to decode first, which drops 1920 floats and sets lu_ back
        // to 0.
        while (int(pret_.size() / 2) - lu_ < frames)
            if (!decode()) return false;
        // Taken after the loop, since decode() moves the unread samples and may reallocate the
        // buffer.
        const float* src = pret_.data() + size_t(lu_) * 2;
        for (int i = 0; i < 2 * frames; ++i)
            mix[i] += src[i] * gain;
        lu_ += frames;
        return true;
    }

private:
    bool decode() {
        // Frames already used go, so that what is ready stays short.
        pret_.erase(pret_.begin(), pret_.begin() + ptrdiff_t(lu_) * 2);
        lu_ = 0;
        // The decoder is asked for a frame before it is fed, because one packet can hold several
        // frames.
        while (avcodec_receive_frame(dec_, frame_) != 0) {
            if (av_read_frame(fmt_, pkt_) < 0) return false;
            if (pkt_->stream_index == index_) avcodec_send_packet(dec_, pkt_);
            av_packet_unref(pkt_);
        }
        // This count is an upper bound: the buffer grows to it, then is cut back to what the
        // conversion really wrote.
        const int out = swr_get_out_samples(swr_, frame_->nb_samples);
        const size_t avant = pret_.size();
        pret_.resize(avant + size_t(out) * 2);
        uint8_t* dst = reinterpret_cast<uint8_t*>(pret_.data() + avant);
        const int n = swr_convert(swr_, &dst, out, const_cast<const uint8_t**>(frame_->extended_data),
                                  frame_->nb_samples);
        pret_.resize(avant + size_t(std::max(0, n)) * 2);
        return true;
    }

    AVFormatContext* fmt_ = nullptr;
    AVCodecContext* dec_ = nullptr;
    SwrContext* swr_ = nullptr;
    AVPacket* pkt_ = nullptr;
    AVFrame* frame_ = nullptr;
    int index_ = -1;
    std::vector<float> pret_;
    // Frames of pret_ already mixed, counted in frames and not in floats.
    int lu_ = 0;
};

} // namespace

// Only whole periods are mixed: 10 s in periods of 512 frames is 480000 / 512 = 937 periods, and
// the last 256 frames are left out. A file that runs out before the last period gives -1, like one
// that does not open.
double BoucleDecodageMixage(const QString& file, int streams, double seconds, int period) {
    const QByteArray chemin = file.toUtf8();
    std::vector<std::unique_ptr<Flux>> flux;
    for (int i = 0; i < streams; ++i) {
        flux.push_back(std::make_unique<Flux>());
        if (!flux.back()->ouvre(chemin)) return -1.0;
    }
    std::vector<float> mix(size_t(period) * 2);
    const auto periodes = int64_t(seconds * 48000.0) / period;
    QElapsedTimer t;
    t.start();
    for (int64_t p = 0; p < periodes; ++p) {
        std::fill(mix.begin(), mix.end(), 0.0f);
        for (auto& f : flux)
            if (!f->mixe(mix.data(), period, 0.01f)) return -1.0;
    }
    return double(t.nsecsElapsed()) / 1e9;
}
