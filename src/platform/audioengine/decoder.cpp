#include "platform/audioengine/decoder.h"

#include "platform/audioengine/card_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace audioengine {

namespace {

QString ffmpegError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

bool isPcm(AVCodecID id) {
    return id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT;
}

// The container a local file's name announces, for the formats whose header says everything the
// decoder needs: such a file opens without FFmpeg probing its payload for another codec.
const AVInputFormat* hintedFormat(const QString& path) {
    const QString lower = path.toLower();
    if (lower.endsWith(QStringLiteral(".wav"))) return av_find_input_format("wav");
    if (lower.endsWith(QStringLiteral(".aif")) || lower.endsWith(QStringLiteral(".aiff")) ||
        lower.endsWith(QStringLiteral(".aifc")))
        return av_find_input_format("aiff");
    return nullptr;
}

// The length, in frames at the rate given, that a RIFF WAVE file's header declares: its data chunk's
// size at its format's byte rate. Nothing when the header does not say (no such chunks, a streamed
// file's unknown size).
std::optional<int64_t> declaredWavFrames(const QString& path, int rate) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // The chunks before the data are small: a header past this is no header of ours to trust.
    const QByteArray head = file.read(65536);
    const auto u32 = [&](qsizetype at) {
        return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(head.constData()) + at);
    };
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") return std::nullopt;
    quint32 byteRate = 0;
    for (qsizetype at = 12; at + 8 <= head.size();) {
        const QByteArray id = head.mid(at, 4);
        const quint32 size = u32(at + 4);
        if (id == "fmt " && at + 16 <= head.size()) byteRate = u32(at + 16);
        if (id == "data") {
            if (byteRate == 0 || size == 0 || size == 0xFFFFFFFFu) return std::nullopt;
            return int64_t(std::llround(double(size) / double(byteRate) * rate));
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

// What a hinted open may read to settle the stream's parameters: a few packets' worth.
constexpr const char* kHintedProbeBytes = "32768";

// How far before a seek target the decoder starts, so that codecs with a bit reservoir or a synthesis
// filter have settled by the target.
constexpr double kPrerollSeconds = 0.1;

// The samples of a Layer II frame.
constexpr int kLayerTwoFrameSamples = CardFileWriter::kFrameSamples;

} // namespace

std::unique_ptr<Decoder> Decoder::open(const QString& path, int outRate, QString* error,
                                       const Options& options) {
    std::unique_ptr<Decoder> d(new Decoder);
    d->outRate_ = outRate;
    d->abort_ = options.abort;
    d->giveWay_ = options.giveWay;
    if (!d->openInput(path, error, options)) return nullptr;
    if (d->straight_) return d;
    // Decoding the first frame fixes file position 0 and proves the file plays.
    if (!d->decodeMore()) {
        if (error) *error = QStringLiteral("no audio could be decoded");
        return nullptr;
    }
    return d;
}

bool Decoder::openInput(const QString& path, QString* error, const Options& options) {
    fmt_ = avformat_alloc_context();
    if (!fmt_) return false;
    fmt_->interrupt_callback.callback = &Decoder::interrupted;
    fmt_->interrupt_callback.opaque = this;
    const AVIOInterruptCB interrupt = fmt_->interrupt_callback;
    AVDictionary* opts = nullptr;
    if (options.network) {
        av_dict_set(&opts, "icy", "1", 0);
        // An address from the settings or a remote command: only the web's own protocols, so that a
        // redirect or a playlist cannot make it read a local file or run a command.
        av_dict_set(&opts, "protocol_whitelist", "http,https,tcp,tls", 0);
        av_dict_set(&opts, "rw_timeout",
                    QByteArray::number(qint64(options.networkTimeoutMs) * 1000).constData(), 0);
        av_dict_set(&opts, "reconnect", "1", 0);
    }
    const QByteArray url = path.toUtf8();
    const AVInputFormat* hint = options.network ? nullptr : hintedFormat(path);
    int r = 0;
    if (hint) {
        AVDictionary* hinted = nullptr;
        av_dict_copy(&hinted, opts, 0);
        av_dict_set(&hinted, "probesize", kHintedProbeBytes, 0);
        r = avformat_open_input(&fmt_, url.constData(), hint, &hinted);
        av_dict_free(&hinted);
        // A file whose name lies about its container opens the ordinary way.
        if (r < 0) {
            fmt_ = avformat_alloc_context();
            if (!fmt_) {
                av_dict_free(&opts);
                return false;
            }
            fmt_->interrupt_callback = interrupt;
        }
    }
    const bool hinted = hint && r >= 0;
    if (!hint || r < 0) r = avformat_open_input(&fmt_, url.constData(), nullptr, &opts);
    av_dict_free(&opts);
    if (r < 0) {
        fmt_ = nullptr; // freed by avformat_open_input on failure
        if (error) *error = ffmpegError(r);
        return false;
    }
    seekable_ = !options.network && fmt_->pb && (fmt_->pb->seekable & AVIO_SEEKABLE_NORMAL);
    streamIndex_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    const bool complete = streamIndex_ >= 0 && fmt_->streams[streamIndex_]->codecpar->sample_rate > 0 &&
                          fmt_->streams[streamIndex_]->codecpar->ch_layout.nb_channels > 0;
    // A picture (an MP3's cover in its tag) would be decoded to learn its size: only the sound is
    // looked at, whatever the picture's size.
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        if (fmt_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO)
            fmt_->streams[i]->codecpar->codec_type = AVMEDIA_TYPE_DATA;
    if (!complete) {
        // Headerless containers only know their streams after reading some packets.
        if ((r = avformat_find_stream_info(fmt_, nullptr)) < 0) {
            if (error) *error = ffmpegError(r);
            return false;
        }
        streamIndex_ = av_find_best_stream(fmt_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    }
    if (streamIndex_ < 0) {
        if (error) *error = QStringLiteral("no audio stream");
        return false;
    }
    for (unsigned i = 0; i < fmt_->nb_streams; ++i)
        if (int(i) != streamIndex_) fmt_->streams[i]->discard = AVDISCARD_ALL;
    AVStream* st = fmt_->streams[streamIndex_];
    const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec) {
        if (error) *error = QStringLiteral("no decoder for this format");
        return false;
    }
    codec_ = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(codec_, st->codecpar);
    codec_->thread_count = 1;
    codec_->pkt_timebase = st->time_base;
    if ((r = avcodec_open2(codec_, codec, nullptr)) < 0) {
        if (error) *error = ffmpegError(r);
        return false;
    }
    codecName_ = QString::fromUtf8(codec->name);
    pcm_ = isPcm(codec->id);
    srcRate_ = codec_->sample_rate;
    srcChannels_ = codec_->ch_layout.nb_channels;
    pkt_ = av_packet_alloc();
    frame_ = av_frame_alloc();
    straight_ = takeStraightPcm(hinted);

    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
        duration_ = av_rescale_q(st->duration, st->time_base, AVRational{1, outRate_});
    else if (fmt_->duration != AV_NOPTS_VALUE && fmt_->duration > 0)
        duration_ = av_rescale_q(fmt_->duration, AV_TIME_BASE_Q, AVRational{1, outRate_});
    else if (codec_->bit_rate > 0 && fmt_->pb && avio_size(fmt_->pb) > 0)
        duration_ = int64_t(double(avio_size(fmt_->pb)) * 8.0 / double(codec_->bit_rate) * outRate_);
    // A WAV file cut short: its demuxer gives up the length its header declares (the data would lie past
    // the end) and estimates from what is left; the header's length is the one it announces.
    if (!options.network && std::strcmp(fmt_->iformat->name, "wav") == 0)
        if (const auto declared = declaredWavFrames(path, outRate_); declared && *declared > duration_)
            duration_ = *declared;
    return true;
}

// A WAV opened as such, 16-bit PCM at the engine's rate, mono or stereo, whose data chunk lies whole in
// the file: the demuxer has left the file at its first frame. Anything else takes the codec's path.
bool Decoder::takeStraightPcm(bool hinted) {
    if (!hinted || !seekable_ || std::strcmp(fmt_->iformat->name, "wav") != 0) return false;
    const AVCodecParameters* par = fmt_->streams[streamIndex_]->codecpar;
    const AVStream* st = fmt_->streams[streamIndex_];
    const int channels = par->ch_layout.nb_channels;
    if (par->codec_id != AV_CODEC_ID_PCM_S16LE || par->sample_rate != outRate_ ||
        (channels != 1 && channels != 2) || par->block_align != 2 * channels ||
        st->duration == AV_NOPTS_VALUE || st->duration <= 0 || st->time_base.num != 1 ||
        st->time_base.den != par->sample_rate)
        return false;
    const int64_t start = avio_tell(fmt_->pb), size = avio_size(fmt_->pb);
    if (start <= 0 || size < start + st->duration * par->block_align) return false;
    dataStart_ = start;
    dataFrames_ = st->duration;
    straightPos_ = 0;
    originSamples_ = 0;
    return true;
}

int Decoder::readStraight(float* out, int maxFrames) {
    const int channels = srcChannels_;
    // As the resampler turns 16-bit samples into floats (one multiply, exact), a mono sound on both sides.
    constexpr float kEchelle = 1.0f / float(1 << 15);
    constexpr int kBloc = 16384; // frames a read
    int done = 0;
    while (done < maxFrames) {
        const int64_t left = dataFrames_ - straightPos_;
        if (left <= 0) {
            ended_ = true;
            break;
        }
        const int want = int(std::min<int64_t>({left, int64_t(maxFrames - done), int64_t(kBloc)}));
        straightBuffer_.resize(size_t(want) * size_t(channels));
        const int bytes = avio_read(fmt_->pb, reinterpret_cast<unsigned char*>(straightBuffer_.data()),
                                    want * channels * 2);
        const int got = bytes > 0 ? bytes / (channels * 2) : 0;
        float* to = out + size_t(done) * 2;
        for (int i = 0; i < got; ++i) {
            if (channels == 2) {
                to[2 * i] = float(qFromLittleEndian(straightBuffer_[size_t(2 * i)])) * kEchelle;
                to[2 * i + 1] = float(qFromLittleEndian(straightBuffer_[size_t(2 * i + 1)])) * kEchelle;
            } else {
                to[2 * i] = to[2 * i + 1] = float(qFromLittleEndian(straightBuffer_[size_t(i)])) * kEchelle;
            }
        }
        straightPos_ += got;
        done += got;
        if (got < want) {
            // The file is shorter than its header says: what was there is all there is.
            ended_ = true;
            break;
        }
    }
    return done;
}

int Decoder::interrupted(void* opaque) {
    auto* d = static_cast<Decoder*>(opaque);
    if (d->abort_ && d->abort_->load(std::memory_order_acquire)) return 1;
    if (d->seeking_ && d->giveWay_ && d->giveWay_->load(std::memory_order_acquire) > 0) {
        d->gaveWay_ = true;
        return 1;
    }
    return 0;
}

Decoder::~Decoder() {
    av_frame_free(&frame_);
    av_packet_free(&pkt_);
    swr_free(&swr_);
    avcodec_free_context(&codec_);
    if (fmt_) avformat_close_input(&fmt_);
}

bool Decoder::configureResampler() {
    const uint64_t mask = frame_->ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame_->ch_layout.u.mask : 0;
    if (swr_ && swrInRate_ == frame_->sample_rate && swrInFormat_ == frame_->format &&
        swrInLayoutMask_ == mask && swrInChannels_ == frame_->ch_layout.nb_channels)
        return true;
    swr_free(&swr_);
    AVChannelLayout out = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in{};
    if (frame_->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, frame_->ch_layout.nb_channels);
    else
        av_channel_layout_copy(&in, &frame_->ch_layout);
    int r = swr_alloc_set_opts2(&swr_, &out, AV_SAMPLE_FMT_FLT, outRate_, &in, AVSampleFormat(frame_->format),
                                frame_->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    if (r < 0 || !swr_) return false;
    // A mono sound plays at full level on both sides, as on the studio's desks. The centre mix level
    // only counts where the source has sides of its own: a mono source is spread at -3 dB unless its
    // matrix is given.
    av_opt_set_double(swr_, "center_mix_level", 1.0, 0);
    if (frame_->ch_layout.nb_channels == 1) {
        const double pleinNiveau[2] = {1.0, 1.0};
        if (swr_set_matrix(swr_, pleinNiveau, 1) < 0) {
            swr_free(&swr_);
            return false;
        }
    }
    if (swr_init(swr_) < 0) {
        swr_free(&swr_);
        return false;
    }
    swrInRate_ = frame_->sample_rate;
    swrInFormat_ = frame_->format;
    swrInLayoutMask_ = mask;
    swrInChannels_ = frame_->ch_layout.nb_channels;
    srcRate_ = frame_->sample_rate;
    srcChannels_ = frame_->ch_layout.nb_channels;
    return true;
}

namespace {

// A few frames of silence in MPEG audio: a frame header and nothing coded after it.
QByteArray SilenceMpeg(char octet2, char octet3, int tailleTrame, int trames) {
    QByteArray octets(tailleTrame * trames, '\0');
    for (int t = 0; t < trames; ++t) {
        octets[t * tailleTrame] = '\xFF';
        octets[t * tailleTrame + 1] = octet2;
        octets[t * tailleTrame + 2] = octet3;
    }
    return octets;
}

// A second of silence in a 16-bit stereo WAV file at 44.1 kHz.
QByteArray SilenceWav() {
    constexpr int32_t donnees = 44100 * 4;
    QByteArray o;
    const auto mot = [&o](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            o.append(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    o.append("RIFF");
    mot(36 + donnees, 4);
    o.append("WAVEfmt ");
    mot(16, 4);
    mot(1, 2);
    mot(2, 2);
    mot(44100, 4);
    mot(44100 * 4, 4);
    mot(4, 2);
    mot(16, 2);
    o.append("data");
    mot(donnees, 4);
    o.append(QByteArray(donnees, '\0'));
    return o;
}

} // namespace

namespace {

// One sound kind through the whole path of a load: probed, opened, decoded and resampled from a file
// of a second of silence made here, large enough for the buffers a load of a real sound takes.
void WarmUpKind(const char* suffixe, const QByteArray& contenu) {
    QTemporaryFile fichier(QDir::tempPath() + QStringLiteral("/zq3-XXXXXX") + QLatin1String(suffixe));
    if (!fichier.open() || fichier.write(contenu) != contenu.size() || !fichier.flush()) return;
    if (const std::unique_ptr<Decoder> d = Decoder::open(fichier.fileName(), 48000, nullptr)) {
        std::vector<float> sortie(2 * 2048);
        d->read(sortie.data(), 2048);
    }
}

} // namespace

void Decoder::WarmUp() {
    for (int piece = 0; piece < kWarmUpPieces; ++piece)
        WarmUpPiece(piece);
}

void Decoder::WarmUpPiece(int piece) {
    // Each piece once a process: what it builds stays built.
    static std::atomic<bool> faits[kWarmUpPieces];
    if (piece < 0 || piece >= kWarmUpPieces || faits[piece].exchange(true)) return;
    switch (piece) {
    // The station's own kinds: the card's Layer II at 48 kHz and 256 kbit/s (768-byte frames), MP3 at
    // 44.1 kHz and 128 kbit/s (417-byte frames), WAV.
    case 0:
        return WarmUpKind(".s48", SilenceMpeg('\xFD', '\xC4', 768, 42));
    case 1:
        return WarmUpKind(".mp3", SilenceMpeg('\xFB', '\x90', 417, 39));
    case 2:
        return WarmUpKind(".wav", SilenceWav());
    default:
        break;
    }
    // The other common decoders opened only.
    for (const AVCodecID id : {AV_CODEC_ID_PCM_S24LE, AV_CODEC_ID_PCM_F32LE, AV_CODEC_ID_FLAC, AV_CODEC_ID_AAC}) {
        const AVCodec* codec = avcodec_find_decoder(id);
        if (!codec) continue;
        AVCodecContext* contexte = avcodec_alloc_context3(codec);
        if (!contexte) continue;
        contexte->sample_rate = 48000;
        av_channel_layout_default(&contexte->ch_layout, 2);
        // A refusal (a decoder that wants its stream's header) leaves what it had built built.
        avcodec_open2(contexte, codec, nullptr);
        avcodec_free_context(&contexte);
    }
}

int64_t Decoder::framePtsInSamples() const {
    const int64_t pts =
        frame_->best_effort_timestamp != AV_NOPTS_VALUE ? frame_->best_effort_timestamp : frame_->pts;
    if (pts == AV_NOPTS_VALUE) return INT64_MIN;
    return av_rescale_q(pts, fmt_->streams[streamIndex_]->time_base, AVRational{1, frame_->sample_rate});
}

bool Decoder::handleFrame() {
    if (!configureResampler()) return false;
    int offset = 0;
    const int count = frame_->nb_samples;
    const int64_t pts = framePtsInSamples();
    if (originSamples_ == INT64_MIN) originSamples_ = pts == INT64_MIN ? 0 : pts;
    if (seekTargetSamples_ >= 0) {
        // First frame after a seek: where did the container put us? A byte seek knows the frame itself.
        const int64_t at = byteSeekLanded_ >= 0 ? byteSeekLanded_
                           : pts == INT64_MIN   ? seekTargetSamples_
                                                : pts - originSamples_;
        const int64_t drop = seekTargetSamples_ - at;
        seekTargetSamples_ = -1;
        byteSeekLanded_ = -1;
        if (drop >= 0) {
            skipSamples_ = drop;
        } else {
            // Landed after the target: the position moves on by what is missing.
            outPos_ += av_rescale(-drop, outRate_, frame_->sample_rate);
            skipSamples_ = 0;
        }
    }
    if (skipSamples_ > 0) {
        const int64_t d = std::min<int64_t>(skipSamples_, count);
        skipSamples_ -= d;
        offset = int(d);
        if (offset >= count) return true;
    }
    const uint8_t* in[AV_NUM_DATA_POINTERS] = {};
    const int bytes = av_get_bytes_per_sample(AVSampleFormat(frame_->format));
    const bool planar = av_sample_fmt_is_planar(AVSampleFormat(frame_->format));
    const int channels = frame_->ch_layout.nb_channels;
    for (int c = 0; c < (planar ? channels : 1) && c < AV_NUM_DATA_POINTERS; ++c)
        in[c] = frame_->extended_data[c] + size_t(offset) * bytes * (planar ? 1 : channels);
    const int inCount = count - offset;
    const int room = swr_get_out_samples(swr_, inCount);
    if (pendingStart_ == pendingEnd_) pendingStart_ = pendingEnd_ = 0;
    if (pending_.size() < (pendingEnd_ + size_t(room)) * 2) pending_.resize((pendingEnd_ + size_t(room)) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pending_.data() + pendingEnd_ * 2)};
    const int made = swr_convert(swr_, out, room, in, inCount);
    if (made > 0) pendingEnd_ += size_t(made);
    return true;
}

void Decoder::flushResampler() {
    if (!swr_) return;
    const int room = swr_get_out_samples(swr_, 0);
    if (room <= 0) return;
    if (pendingStart_ == pendingEnd_) pendingStart_ = pendingEnd_ = 0;
    if (pending_.size() < (pendingEnd_ + size_t(room)) * 2) pending_.resize((pendingEnd_ + size_t(room)) * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(pending_.data() + pendingEnd_ * 2)};
    const int made = swr_convert(swr_, out, room, nullptr, 0);
    if (made > 0) pendingEnd_ += size_t(made);
}

// Decodes until some frames are pending; false at the end of the data.
bool Decoder::decodeMore() {
    const size_t before = pendingEnd_ - pendingStart_;
    while (pendingEnd_ - pendingStart_ == before) {
        if (ended_) return false;
        if (decoderDrained_) {
            flushResampler();
            ended_ = true;
            continue;
        }
        int r = avcodec_receive_frame(codec_, frame_);
        if (r == 0) {
            const bool ok = handleFrame();
            av_frame_unref(frame_);
            if (!ok) ended_ = true;
            continue;
        }
        if (r == AVERROR_EOF) {
            decoderDrained_ = true;
            continue;
        }
        if (r != AVERROR(EAGAIN)) {
            ended_ = true;
            continue;
        }
        if (inputEnded_) {
            decoderDrained_ = true;
            continue;
        }
        r = av_read_frame(fmt_, pkt_);
        if (r < 0) {
            inputEnded_ = true;
            avcodec_send_packet(codec_, nullptr);
            continue;
        }
        if (pkt_->stream_index == streamIndex_) {
            if (firstFramePos_ == -1) noteFirstPacket();
            avcodec_send_packet(codec_, pkt_); // a damaged packet is skipped
        }
        av_packet_unref(pkt_);
    }
    return true;
}

// The card's Layer II files are of fixed frames: noted from the first frame read, for the seeks.
void Decoder::noteFirstPacket() {
    firstFramePos_ = -2;
    if (codec_->codec_id != AV_CODEC_ID_MP2 || std::strcmp(fmt_->iformat->name, "mp3") != 0 || !seekable_ ||
        pkt_->pos < 0 || pkt_->size < 4)
        return;
    const LayerTwoHeader h = parseLayerTwoHeader(pkt_->data);
    if (!h.valid || !h.fixedSize || h.size != pkt_->size) return;
    firstFramePos_ = pkt_->pos;
    fixedFrameBytes_ = h.size;
    std::memcpy(firstHeader_, pkt_->data, sizeof firstHeader_);
}

int64_t Decoder::fixedFramePosition(int64_t sourceSample) {
    if (firstFramePos_ < 0) return -1;
    const int64_t pos = firstFramePos_ + sourceSample / kLayerTwoFrameSamples * fixedFrameBytes_;
    const int64_t size = avio_size(fmt_->pb);
    if (size > 0 && pos >= size) return size; // past the end: the end
    // The frame found there must be one of the file's own, else the container's seek places it.
    uint8_t header[sizeof firstHeader_] = {};
    if (avio_seek(fmt_->pb, pos, SEEK_SET) < 0 ||
        avio_read(fmt_->pb, header, sizeof header) != sizeof header ||
        std::memcmp(header, firstHeader_, sizeof header) != 0)
        return -1;
    return pos;
}

bool Decoder::seekReadsItsWay(int64_t frame) const {
    if (straight_ || pcm_ || !seekable_ || firstFramePos_ >= 0 ||
        !(fmt_->iformat->flags & AVFMT_GENERIC_INDEX))
        return false;
    AVStream* st = fmt_->streams[streamIndex_];
    const int rate = srcRate_ > 0 ? srcRate_ : outRate_;
    const int64_t origin = originSamples_ == INT64_MIN ? 0 : originSamples_;
    const int64_t ts = av_rescale_q(origin + av_rescale(std::max<int64_t>(0, frame), rate, outRate_),
                                    AVRational{1, rate}, st->time_base);
    // The packets read so far are indexed: a seek among them goes straight there.
    const int entries = avformat_index_get_entries_count(st);
    return entries == 0 ? ts > 0 : avformat_index_get_entry(st, entries - 1)->timestamp < ts;
}

int Decoder::read(float* out, int maxFrames) {
    if (straight_) {
        const int done = ended_ ? 0 : readStraight(out, maxFrames);
        outPos_ += done;
        return done;
    }
    int done = 0;
    while (done < maxFrames) {
        if (pendingStart_ == pendingEnd_ && !decodeMore()) break;
        const int take = int(std::min<size_t>(size_t(maxFrames - done), pendingEnd_ - pendingStart_));
        std::memcpy(out + size_t(done) * 2, pending_.data() + pendingStart_ * 2,
                    sizeof(float) * 2 * size_t(take));
        pendingStart_ += size_t(take);
        done += take;
    }
    outPos_ += done;
    return done;
}

bool Decoder::seek(int64_t frame) {
    gaveWay_ = false;
    if (!seekable_) return false;
    if (frame < 0) frame = 0;
    if (straight_) {
        const int64_t at = std::min(frame, dataFrames_);
        if (avio_seek(fmt_->pb, dataStart_ + at * 2 * srcChannels_, SEEK_SET) < 0) return false;
        straightPos_ = at;
        ended_ = false;
        outPos_ = frame;
        return true;
    }
    const int rate = srcRate_ > 0 ? srcRate_ : outRate_;
    const int64_t target = av_rescale(frame, rate, outRate_);
    const int64_t preroll = pcm_ ? 0 : int64_t(kPrerollSeconds * rate);
    const int64_t origin = originSamples_ == INT64_MIN ? 0 : originSamples_;
    AVStream* st = fmt_->streams[streamIndex_];
    const int64_t from = std::max<int64_t>(0, target - preroll);
    byteSeekLanded_ = -1;
    if (const int64_t pos = fixedFramePosition(from);
        pos >= 0 && av_seek_frame(fmt_, streamIndex_, pos, AVSEEK_FLAG_BYTE) >= 0) {
        byteSeekLanded_ = from / kLayerTwoFrameSamples * kLayerTwoFrameSamples;
    } else {
        const int64_t ts = av_rescale_q(origin + from, AVRational{1, rate}, st->time_base);
        seeking_ = true;
        bool sought = av_seek_frame(fmt_, streamIndex_, ts, AVSEEK_FLAG_BACKWARD) >= 0;
        if (!sought && !gaveWay_)
            sought = av_seek_frame(fmt_, streamIndex_, ts, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY) >= 0;
        seeking_ = false;
        if (gaveWay_) {
            // Wherever the reading stopped: the next seek starts again from what it indexed.
            outPos_ = -1;
            return false;
        }
        if (!sought) return false;
    }
    avcodec_flush_buffers(codec_);
    if (swr_) {
        swr_close(swr_);
        swr_init(swr_);
    }
    pendingStart_ = pendingEnd_ = 0;
    inputEnded_ = decoderDrained_ = ended_ = false;
    seekTargetSamples_ = target;
    skipSamples_ = 0;
    outPos_ = frame;
    return true;
}

QList<QPair<QString, QString>> Decoder::metadata() const {
    QList<QPair<QString, QString>> tags;
    auto add = [&](AVDictionary* dict) {
        const AVDictionaryEntry* e = nullptr;
        while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX)))
            tags.append({QString::fromUtf8(e->key), QString::fromUtf8(e->value)});
    };
    if (!fmt_) return tags;
    add(fmt_->metadata);
    if (streamIndex_ >= 0) add(fmt_->streams[streamIndex_]->metadata);
    for (const char* key : {"icy_metadata_headers"}) {
        uint8_t* value = nullptr;
        if (fmt_->pb && av_opt_get(fmt_->pb, key, AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value) {
            for (const QString& line :
                 QString::fromUtf8(reinterpret_cast<char*>(value)).split(QLatin1Char('\n'))) {
                const int colon = line.indexOf(QLatin1Char(':'));
                if (colon > 0) tags.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
            }
        }
        av_free(value);
    }
    return tags;
}

QString Decoder::streamTitle() const {
    uint8_t* value = nullptr;
    QString title;
    if (fmt_ && fmt_->pb &&
        av_opt_get(fmt_->pb, "icy_metadata_packet", AV_OPT_SEARCH_CHILDREN, &value) >= 0 && value) {
        const QString packet = QString::fromUtf8(reinterpret_cast<char*>(value));
        const int at = packet.indexOf(QLatin1String("StreamTitle='"));
        if (at >= 0) {
            const int start = at + 13;
            const int end = packet.indexOf(QLatin1String("';"), start);
            title = packet.mid(start, end < 0 ? -1 : end - start);
        }
    }
    av_free(value);
    return title;
}

} // namespace audioengine
