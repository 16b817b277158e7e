// The record pipe: files opened by TOOLRecordFile, fed from the record source while their stream runs.

#include "platform/audioengine/capture.h"
#include "platform/audioengine/decoder.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/voice.h"
#include "platform/soundcard/engine_card_text.h"
#include "platform/soundcard/engine_card_tools.h"

#include <QFile>
#include <cmath>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace soundcard {

using detail::f;
using detail::n;

namespace {

constexpr int16_t kLayerTwo = 64; // the card's own code for its Layer II files
constexpr int16_t kMpeg = 1, kLinear = 16;
constexpr int kPumpFrames = 1024;
// Overwrite modes of TOOLRecordFile.
constexpr int16_t kSafe = 0, kErase = 1, kAppend = 2, kReplaceSafe = 3, kReplaceCut = 4;

// The old sound of a file as stereo frames at the rate given; empty when it does not decode.
std::vector<float> decodeAll(const QString& path, int rate) {
    std::vector<float> out;
    QString why;
    auto decoder = audioengine::Decoder::open(path, rate, &why);
    if (!decoder) return out;
    std::vector<float> block(size_t(4096) * 2);
    for (int got; (got = decoder->read(block.data(), 4096)) > 0;)
        out.insert(out.end(), block.begin(), block.begin() + 2 * got);
    return out;
}

} // namespace

bool EngineCardTools::fileBusy(const QString& path) const {
    for (const auto& [h, pipe] : pipes_) {
        for (const Recording& r : pipe.recordings)
            if ((r.card || r.wav || r.encoded) && r.path == path) return true;
        for (int s = 0; pipe.mixer && s < int(pipe.voices.size()); ++s)
            if (pipe.voices[size_t(s)].loaded && !pipe.voices[size_t(s)].finished &&
                pipe.mixer->stream(s).path() == path)
                return true;
    }
    return false;
}

std::shared_ptr<std::atomic<bool>> EngineCardTools::growingFile(const QString& path) const {
    for (const auto& [h, pipe] : pipes_)
        for (const Recording& r : pipe.recordings)
            if ((r.card || r.wav || r.encoded) && r.path == path) return r.growing;
    return nullptr;
}

void EngineCardTools::endRecording(Pipe& pipe, int stream) {
    if (stream < 0 || stream >= int(pipe.recordings.size())) return;
    Recording& r = pipe.recordings[size_t(stream)];
    if (!r.card && !r.wav && !r.encoded) return;
    // A replace between two positions gets the old sound back after its end position.
    if (!r.tail.empty()) writeTo(r, r.tail.data(), int(r.tail.size() / 2));
    r.tail.clear();
    QString why;
    if (r.card && !r.card->close(&why))
        note(QStringLiteral("Record file \"%1\" not completed: %2").arg(r.path, why));
    if (r.wav) r.wav->close();
    if (r.encoded && !r.encoded->close(&why))
        note(QStringLiteral("Record file \"%1\" not completed: %2").arg(r.path, why));
    r.card.reset();
    r.wav.reset();
    r.encoded.reset();
    if (r.lock >= 0) ::close(r.lock);
    r.lock = -1;
    r.running = false;
    r.finished = true;
    if (r.growing) r.growing->store(false, std::memory_order_release);
    r.growing.reset();
}

int16_t EngineCardTools::TOOLStreamSetRecordFormatEx(int32_t handle, int32_t mask, int16_t channelMode,
                                                     int16_t compression, int16_t fileType, int16_t layer,
                                                     int16_t bitRate, int16_t ancillary, int16_t padding,
                                                     int32_t frequency, int32_t a, int32_t b) {
    if (enter(QStringLiteral("TOOLStreamSetRecordFormatEx"),
              {n(handle), n(mask), n(channelMode), n(compression), n(fileType), n(layer), n(bitRate),
               n(ancillary), n(padding), n(frequency), n(a), n(b)}) ||
        !needRegistered())
        return 0;
    Pipe* pipe = pipeOf(handle, int16_t(1));
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    if (streamOf(*pipe, mask) < 0) return fail(CodesCarte::FluxInvalide);
    RecordKind kind = RecordKind::Linear;
    if (compression == kLayerTwo || (compression == kMpeg && layer == 2))
        kind = RecordKind::CardLayerTwo;
    else if (compression == kMpeg && layer == 3)
        kind = RecordKind::LayerThree;
    else if (compression == kMpeg)
        return fail(CodesCarte::ParametreInvalide); // MPEG without a layer
    else if (compression != kLinear && fileType != 1)
        return fail(CodesCarte::ParametreInvalide);
    // The card's files and the linear files are written at the source's rate; Layer 3 is resampled.
    if (kind != RecordKind::LayerThree && frequency != engine_.sampleRate())
        return fail(CodesCarte::ParametreInvalide);
    if (kind == RecordKind::LayerThree && frequency != 48000 && frequency != 44100 && frequency != 32000)
        return fail(CodesCarte::ParametreInvalide);
    pipe->recordKind = kind;
    pipe->recordRate = frequency;
    pipe->recordBitRate = bitRate;
    return 1;
}

int16_t EngineCardTools::TOOLRecordFile(int32_t handle, int32_t mask, const QString& path, int16_t overwrite,
                                        int16_t startCondition, int32_t start, int32_t end) {
    if (enter(QStringLiteral("TOOLRecordFile"),
              {n(handle), n(mask), path, n(overwrite), n(startCondition), n(start), n(end)}))
        return 0;
    return openRecording(handle, mask, path, overwrite, start, end);
}

int16_t EngineCardTools::TOOLRecordFileOnThreshold(int32_t handle, int32_t mask, const QString& path,
                                                   int16_t overwrite, int16_t startCondition, int32_t start,
                                                   int32_t end, int32_t startDurationPlus,
                                                   float startThreshold, int32_t startDuration,
                                                   int32_t endDurationPlus, float endThreshold,
                                                   int32_t endDuration) {
    if (enter(QStringLiteral("TOOLRecordFileOnThreshold"),
              {n(handle), n(mask), path, n(overwrite), n(startCondition), n(start), n(end),
               n(startDurationPlus), f(startThreshold), n(startDuration), n(endDurationPlus), f(endThreshold),
               n(endDuration)}))
        return 0;
    return openRecording(handle, mask, path, overwrite, start, end);
}

bool EngineCardTools::openWriter(Pipe& pipe, Recording& r, const QString& path, QString* why) {
    switch (pipe.recordKind) {
    case RecordKind::CardLayerTwo:
        r.card = std::make_unique<audioengine::CardFileWriter>();
        if (!r.card->open(path, pipe.recordRate, why)) r.card.reset();
        return r.card != nullptr;
    case RecordKind::LayerThree: {
        recorder::EncodeSettings settings;
        settings.codec = recorder::Codec::Mp3;
        settings.sampleRate = pipe.recordRate;
        settings.quality = -1; // constant bit rate
        r.encoded = std::make_unique<recorder::EncodedFile>();
        if (!r.encoded->open(path, settings, engine_.sampleRate(), why)) r.encoded.reset();
        return r.encoded != nullptr;
    }
    case RecordKind::Linear:
        r.wav = std::make_unique<audioengine::WavWriter>();
        if (!r.wav->open(path, pipe.recordRate, 2, audioengine::WavWriter::Format::Pcm16)) r.wav.reset();
        return r.wav != nullptr;
    }
    return false;
}

void EngineCardTools::writeTo(Recording& r, const float* frames, int count) {
    if (r.card) r.card->write(frames, count);
    if (r.wav) r.wav->write(frames, count);
    if (r.encoded) r.encoded->write(frames, count);
}

int16_t EngineCardTools::openRecording(int32_t handle, int32_t mask, const QString& path, int16_t overwrite,
                                       int32_t start, int32_t end) {
    if (!needRegistered()) return 0;
    int s = -1;
    Pipe* pipe = target(handle, int16_t(1), mask, s);
    if (!pipe) return 0;
    if (overwrite < kSafe || overwrite > kReplaceCut) return fail(CodesCarte::ParametreInvalide);
    if (fileBusy(path)) return fail(CodesCarte::FichierEnCours);
    const bool exists = QFile::exists(path);
    if (overwrite == kSafe && exists) {
        note(QStringLiteral("Record file \"%1\" exists: not overwritten").arg(path));
        return fail(CodesCarte::EnregistrementImpossible);
    }
    // Another process that records or writes the file holds its exclusive lock.
    const int lock = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return fail(CodesCarte::FichierEnCours);
    }
    // What the mode keeps of the old sound: all of it (append), up to the start position (cut and
    // replace), and after the end position (replace).
    std::vector<float> before, after;
    if (exists && overwrite >= kAppend) {
        std::vector<float> old = decodeAll(path, engine_.sampleRate());
        const size_t frames = old.size() / 2;
        const size_t from =
            overwrite == kAppend ? frames : std::min(frames, size_t(this->frames(std::max(0, start))));
        before.assign(old.begin(), old.begin() + 2 * from);
        if (overwrite == kReplaceSafe && end > 0) {
            const size_t to = std::min(frames, size_t(this->frames(end)));
            after.assign(old.begin() + 2 * to, old.end());
        }
    }
    endRecording(*pipe, s);
    Recording& r = pipe->recordings[size_t(s)];
    QString why;
    if (!openWriter(*pipe, r, path, &why)) {
        if (lock >= 0) ::close(lock);
        note(QStringLiteral("Record file \"%1\" not opened: %2").arg(path, why));
        return fail(CodesCarte::EnregistrementImpossible);
    }
    r.lock = lock;
    if (!before.empty()) writeTo(r, before.data(), int(before.size() / 2));
    r.tail = std::move(after);
    r.path = path;
    r.finished = false;
    r.growing = std::make_shared<std::atomic<bool>>(true);
    return 1;
}

bool EngineCardTools::openCapture(const Pipe& pipe) {
    if (capture_) return true;
    const QString& name = profile_.inputDevice;
    if (name.isEmpty()) {
        note(QStringLiteral("Card record pipe %1: no input to record from").arg(pipe.handle));
        return false;
    }
    const int index = engine_.inputDeviceIndex(name);
    QString why = QStringLiteral("no such input device");
    if (index >= 0) capture_ = engine_.openInputDevice(index, 2 * pipe.pair, &why);
    if (!capture_) {
        note(QStringLiteral("Card record pipe %1: input \"%2\" not opened: %3")
                 .arg(pipe.handle)
                 .arg(name, why));
        return false;
    }
    overrunsSeen_ = capture_->overruns();
    return true;
}

int EngineCardTools::readInput(float* frames, int maxFrames) {
    if (recordSource_) return recordSource_(frames, maxFrames);
    if (!capture_) return 0;
    const int got = capture_->read(frames, maxFrames);
    if (const uint64_t lost = capture_->overruns(); lost != overrunsSeen_) {
        note(QStringLiteral("Card record input: %1 frames lost").arg(lost - overrunsSeen_));
        overrunsSeen_ = lost;
    }
    return got;
}

void EngineCardTools::pumpRecording() {
    if (!recordSource_ && !capture_) return;
    bool any = false;
    for (auto& [h, pipe] : pipes_) {
        if (pipe.direction != 1 || !pipe.started) continue;
        any = true;
        recordBuffer_.resize(size_t(kPumpFrames) * 2);
        const float gain = std::pow(10.0f, (pipe.levels[0][0] + pipe.levels[1][0]) / 20.0f);
        const float gainR = std::pow(10.0f, (pipe.levels[0][1] + pipe.levels[1][1]) / 20.0f);
        for (int got; (got = readInput(recordBuffer_.data(), kPumpFrames)) > 0;) {
            for (int i = 0; i < got; ++i) {
                float& l = recordBuffer_[size_t(2 * i)];
                float& r = recordBuffer_[size_t(2 * i + 1)];
                l *= gain;
                r *= gainR;
                pipe.peaks[0] = std::max(pipe.peaks[0], std::fabs(l));
                pipe.peaks[1] = std::max(pipe.peaks[1], std::fabs(r));
            }
            if (pipe.paused) continue;
            for (Recording& rec : pipe.recordings)
                if (rec.running) writeTo(rec, recordBuffer_.data(), got);
        }
        // Both kinds of file are handed over as they grow, so the player side can follow them.
        for (Recording& rec : pipe.recordings) {
            if (rec.card) rec.card->flush();
            if (rec.wav) rec.wav->flush();
        }
    }
    if (!any) recordTimer_.stop();
}

} // namespace soundcard
