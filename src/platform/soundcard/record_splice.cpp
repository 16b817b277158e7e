/*
 * Cuts an old recording, by its bytes and without decoding, into a head to keep before new sound
 * and a tail to put back after it. spliceParts picks the route: MPEG files are cut between whole
 * frames, WAV files between sample frames. Both routes first check that the old file has the asked
 * format and give nothing if it has not, and both read a negative time as the end of the file.
 * appendTail works on the file on disk: it adds the tail at the end and, for WAV, rewrites the
 * sizes in the header to match.
 */
#include "platform/soundcard/record_splice.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <vector>

namespace soundcard {

namespace {

constexpr int kMpegFrameSamples = 1152; // MPEG-1 Layers II and III
constexpr int kWavHeader = 44;

struct MpegFrame {
    qsizetype at = 0;
    int size = 0;
};

struct MpegFile {
    int layer = 0;
    int rate = 0;
    bool mono = false;
    qsizetype tagEnd = 0; // the ID3v2 tag before the first frame
    std::vector<MpegFrame> frames;
};

struct MpegHeader {
    int layer = 0;
    int rate = 0;
    bool mono = false;
    int size = 0;
};

// An MPEG-1 Layer II or III frame header; size 0 when it is not one.
MpegHeader mpegHeader(const uint8_t* h) {
    static const int kRates[] = {44100, 48000, 32000, 0};
    // Indexed by the header's four bitrate bits; the zeros at both ends mark values without a
    // usable rate, which leave the size at 0.
    static const int kLayerTwo[] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0};
    static const int kLayerThree[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0};
    MpegHeader r;
    if (h[0] != 0xFF || (h[1] & 0xF8) != 0xF8) return r; // sync and MPEG-1
    const int layerBits = (h[1] >> 1) & 3;
    if (layerBits != 1 && layerBits != 2) return r;
    r.layer = layerBits == 2 ? 2 : 3;
    r.rate = kRates[(h[2] >> 2) & 3];
    const int kbits = (r.layer == 2 ? kLayerTwo : kLayerThree)[h[2] >> 4];
    r.mono = (h[3] >> 6) == 3;
    if (r.rate == 0 || kbits == 0) return r;
    // 1152 samples are 144 bytes per bit of rate, rounded down, plus the padding byte: 256 kbit/s
    // gives 768 bytes at 48000 Hz, and 835 or 836 at 44100 Hz.
    r.size = 144 * kbits * 1000 / r.rate + ((h[2] >> 1) & 1);
    return r;
}

qsizetype id3Size(const uint8_t* p, qsizetype n) {
    if (n < 10 || std::memcmp(p, "ID3", 3) != 0) return 0;
    // Each size byte carries seven bits, so 0, 0, 2, 1 means 257. The size leaves out the 10-byte
    // header and the optional footer, both added below; the result is held to the data's length.
    const qsizetype body = (qsizetype(p[6] & 0x7F) << 21) | (qsizetype(p[7] & 0x7F) << 14) |
                           (qsizetype(p[8] & 0x7F) << 7) | qsizetype(p[9] & 0x7F);
    return std::min(n, 10 + body + ((p[5] & 0x10) ? 10 : 0));
}

// The Xing/Info frame of an encoder: no audio, and counts that a splice would make wrong.
bool isInfoFrame(const uint8_t* frame, const MpegHeader& h) {
    // The mark follows the 4 header bytes and the side information, which is 17 bytes in mono and
    // 32 in stereo.
    const int at = 4 + (h.mono ? 17 : 32);
    return h.layer == 3 && h.size >= at + 4 &&
           (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0);
}

// The frames of an MPEG file; nothing when it holds none or mixes layers, rates or channel modes. What
// follows the last whole frame (an ID3v1 tag, a cut frame) is left out.
std::optional<MpegFile> readMpeg(const QByteArray& data) {
    const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
    const qsizetype n = data.size();
    MpegFile f;
    f.tagEnd = id3Size(p, n);
    for (qsizetype at = f.tagEnd; at + 4 <= n;) {
        const MpegHeader h = mpegHeader(p + at);
        if (h.size == 0 || at + h.size > n) break;
        // The layer test matters when the first frame is an info frame: it sets the reference but
        // is not stored, so the list is still empty at the next frame, which must be compared and
        // not become a new reference.
        if (f.frames.empty() && f.layer == 0) {
            f.layer = h.layer;
            f.rate = h.rate;
            f.mono = h.mono;
        } else if (h.layer != f.layer || h.rate != f.rate || h.mono != f.mono) {
            return std::nullopt;
        }
        if (!isInfoFrame(p + at, h)) f.frames.push_back({at, h.size});
        at += h.size;
    }
    if (f.frames.empty()) return std::nullopt;
    return f;
}

// Rounds a time to the nearest frame border within the file: 1000 ms at 48000 Hz is 41.67 MPEG
// frames, so 42. With samplesPerFrame 1 it gives a sample position.
int64_t frameAt(int64_t ms, int rate, int64_t samplesPerFrame, int64_t count) {
    return std::clamp<int64_t>(std::llround(double(ms) * rate / 1000.0 / double(samplesPerFrame)), 0, count);
}

std::optional<SplicedParts> spliceMpeg(const QByteArray& old, const SpliceFormat& format, int64_t keepUntilMs,
                                       int64_t resumeAtMs) {
    const std::optional<MpegFile> f = readMpeg(old);
    const int layer = format.kind == SpliceFormat::MpegLayerTwo ? 2 : 3;
    if (!f || f->layer != layer || f->rate != format.rate || f->mono) return std::nullopt;
    const auto count = int64_t(f->frames.size());
    const int64_t k = keepUntilMs < 0 ? count : frameAt(keepUntilMs, f->rate, kMpegFrameSamples, count);
    // Resuming before the cut would repeat sound already in the head, so j is never below k.
    // Keeping 1000 ms and resuming at 3000 ms at 48000 Hz gives k = 42 and j = 125: 83 frames, or
    // 95616 samples, are replaced.
    const int64_t j =
        resumeAtMs < 0 ? count : std::max(k, frameAt(resumeAtMs, f->rate, kMpegFrameSamples, count));
    auto bytes = [&](int64_t from, int64_t to) {
        QByteArray b;
        for (int64_t i = from; i < to; ++i)
            b.append(old.constData() + f->frames[size_t(i)].at, f->frames[size_t(i)].size);
        return b;
    };
    SplicedParts r;
    // The ID3v2 tag is carried over, while an info frame between it and the sound drops out
    // because it is not in the list.
    r.head = old.left(f->tagEnd) + bytes(0, k);
    r.headFrames = k * kMpegFrameSamples;
    if (resumeAtMs >= 0) {
        r.tail = bytes(j, count);
        r.replacedFrames = (j - k) * kMpegFrameSamples;
    }
    return r;
}

struct WavData {
    qsizetype at = 0;
    int64_t frames = 0;
};

// The sample data of a 16-bit stereo PCM WAV file at `rate`; nothing for any other file.
std::optional<WavData> readWav(const QByteArray& data, int rate) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype n = data.size();
    if (n < 12 || std::memcmp(p, "RIFF", 4) != 0 || std::memcmp(p + 8, "WAVE", 4) != 0) return std::nullopt;
    bool formatOk = false;
    for (qsizetype at = 12; at + 8 <= n;) {
        const qsizetype size = qFromLittleEndian<quint32>(p + at + 4);
        const uchar* body = p + at + 8;
        if (std::memcmp(p + at, "fmt ", 4) == 0 && at + 8 + 16 <= n) {
            uint16_t tag = qFromLittleEndian<quint16>(body);
            // 0xFFFE is the extensible format, whose real tag is in the first two bytes of the
            // subformat at offset 24.
            if (tag == 0xFFFE && size >= 40 && at + 8 + 26 <= n) tag = qFromLittleEndian<quint16>(body + 24);
            formatOk = tag == 1 && qFromLittleEndian<quint16>(body + 2) == 2 &&
                       qFromLittleEndian<quint32>(body + 4) == quint32(rate) &&
                       qFromLittleEndian<quint16>(body + 14) == 16;
        } else if (std::memcmp(p + at, "data", 4) == 0) {
            // The format must have been seen and accepted before the samples.
            if (!formatOk) return std::nullopt;
            // A data size larger than the file is cut to the bytes present, and a partial sample
            // frame is dropped: 402 bytes give 100 frames of 4 bytes.
            return WavData{at + 8, std::min<int64_t>(size, n - at - 8) / 4};
        }
        // RIFF chunks start at even offsets, so an odd size is followed by a pad byte.
        at += 8 + size + (size & 1);
    }
    return std::nullopt;
}

QByteArray wavHeader(int rate, int64_t frames) {
    QByteArray h(kWavHeader, '\0');
    auto* p = reinterpret_cast<uchar*>(h.data());
    const auto data = quint32(frames * 4);
    std::memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the 44 header bytes plus the
    // data.
    qToLittleEndian<quint32>(36 + data, p + 4);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(2, p + 22);
    qToLittleEndian<quint32>(quint32(rate), p + 24);
    qToLittleEndian<quint32>(quint32(rate * 4), p + 28);
    qToLittleEndian<quint16>(4, p + 32);
    qToLittleEndian<quint16>(16, p + 34);
    std::memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(data, p + 40);
    return h;
}

std::optional<SplicedParts> spliceWav(const QByteArray& old, int rate, int64_t keepUntilMs,
                                      int64_t resumeAtMs) {
    const std::optional<WavData> w = readWav(old, rate);
    if (!w) return std::nullopt;
    const int64_t k = keepUntilMs < 0 ? w->frames : frameAt(keepUntilMs, rate, 1, w->frames);
    const int64_t j = resumeAtMs < 0 ? w->frames : std::max(k, frameAt(resumeAtMs, rate, 1, w->frames));
    SplicedParts r;
    // A new header replaces the old one, so other chunks are not carried over and the samples
    // begin at byte 44, where appendTail expects them.
    r.head = wavHeader(rate, k) + old.mid(w->at, qsizetype(k * 4));
    r.headFrames = k;
    if (resumeAtMs >= 0) {
        r.tail = old.mid(w->at + qsizetype(j * 4), qsizetype((w->frames - j) * 4));
        r.replacedFrames = j - k;
    }
    return r;
}

} // namespace

std::optional<SplicedParts> spliceParts(const QByteArray& old, const SpliceFormat& format,
                                        int64_t keepUntilMs, int64_t resumeAtMs) {
    if (format.kind == SpliceFormat::Wav16) return spliceWav(old, format.rate, keepUntilMs, resumeAtMs);
    return spliceMpeg(old, format, keepUntilMs, resumeAtMs);
}

bool appendTail(const QString& nativePath, const QByteArray& tail, bool wav, QString* error) {
    QFile f(nativePath);
    bool ok = f.open(QIODevice::ReadWrite) && f.seek(f.size()) && f.write(tail) == tail.size();
    // Runs for an empty tail too, so the sizes also take in sound written since the header was
    // made. A file of 4044 bytes gets 4036 at offset 4 and 4000 at offset 40.
    if (ok && wav && f.size() >= kWavHeader) {
        uchar size[4];
        qToLittleEndian<quint32>(quint32(f.size() - 8), size);
        ok = f.seek(4) && f.write(reinterpret_cast<const char*>(size), 4) == 4;
        qToLittleEndian<quint32>(quint32(f.size() - kWavHeader), size);
        ok = ok && f.seek(40) && f.write(reinterpret_cast<const char*>(size), 4) == 4;
    }
    if (!ok && error) *error = f.errorString();
    return ok;
}

} // namespace soundcard
