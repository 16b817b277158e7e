// The record pipe: files opened by TOOLRecordFile, fed from the record source while their stream runs.

#include "platform/audioengine/capture.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/voice.h"
#include "platform/soundcard/engine_card_text.h"
#include "platform/soundcard/engine_card_tools.h"

#include <cmath>

namespace soundcard {

using detail::f;
using detail::n;

namespace {

constexpr int16_t kLayerTwo = 64;
constexpr int kPumpFrames = 1024;

} // namespace

bool EngineCardTools::fileBusy(const QString& path) const {
    for (const auto& [h, pipe] : pipes_) {
        for (const Recording& r : pipe.recordings)
            if ((r.card || r.wav) && r.path == path) return true;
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
            if ((r.card || r.wav) && r.path == path) return r.growing;
    return nullptr;
}

void EngineCardTools::endRecording(Pipe& pipe, int stream) {
    if (stream < 0 || stream >= int(pipe.recordings.size())) return;
    Recording& r = pipe.recordings[size_t(stream)];
    if (!r.card && !r.wav) return;
    QString why;
    if (r.card && !r.card->close(&why))
        note(QStringLiteral("Record file \"%1\" not completed: %2").arg(r.path, why));
    if (r.wav) r.wav->close();
    r.card.reset();
    r.wav.reset();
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
    // The record source runs at the engine's rate; files are written at that rate.
    if (frequency != engine_.sampleRate()) return fail(CodesCarte::ParametreInvalide);
    pipe->recordCompression = compression;
    pipe->recordRate = frequency;
    return 1;
}

int16_t EngineCardTools::TOOLRecordFile(int32_t handle, int32_t mask, const QString& path, int16_t overwrite,
                                        int16_t startCondition, int32_t start, int32_t end) {
    if (enter(QStringLiteral("TOOLRecordFile"),
              {n(handle), n(mask), path, n(overwrite), n(startCondition), n(start), n(end)}))
        return 0;
    return openRecording(handle, mask, path);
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
    return openRecording(handle, mask, path);
}

int16_t EngineCardTools::openRecording(int32_t handle, int32_t mask, const QString& path) {
    if (!needRegistered()) return 0;
    int s = -1;
    Pipe* pipe = target(handle, int16_t(1), mask, s);
    if (!pipe) return 0;
    if (fileBusy(path)) return fail(CodesCarte::FichierEnCours);
    endRecording(*pipe, s);
    Recording& r = pipe->recordings[size_t(s)];
    QString why;
    if (pipe->recordCompression == kLayerTwo) {
        r.card = std::make_unique<audioengine::CardFileWriter>();
        if (!r.card->open(path, pipe->recordRate, &why)) r.card.reset();
    } else {
        r.wav = std::make_unique<audioengine::WavWriter>();
        if (!r.wav->open(path, pipe->recordRate, 2, audioengine::WavWriter::Format::Pcm16)) r.wav.reset();
    }
    if (!r.card && !r.wav) {
        note(QStringLiteral("Record file \"%1\" not opened: %2").arg(path, why));
        return fail(CodesCarte::EnregistrementImpossible);
    }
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
            for (Recording& rec : pipe.recordings) {
                if (!rec.running) continue;
                if (rec.card) rec.card->write(recordBuffer_.data(), got);
                if (rec.wav) rec.wav->write(recordBuffer_.data(), got);
            }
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
