// The record pipe: files opened by TOOLRecordFile, fed from the record source while their stream runs.

#include "platform/audioengine/capture.h"
#include "platform/audioengine/decoder.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/voice.h"
#include "platform/soundcard/engine_card_text.h"
#include "platform/soundcard/engine_card_tools.h"
#include "platform/soundcard/record_splice.h"

#include <QFile>
#include <algorithm>
#include <array>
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
// Frames asked of the input in one read; at 48000 Hz, 1024 frames are about 21 ms.
constexpr int kPumpFrames = 1024;
// Overwrite modes of TOOLRecordFile.
constexpr int16_t kSafe = 0, kAppend = 2, kReplaceSafe = 3, kReplaceCut = 4;
// Start conditions.
constexpr int16_t kAsap = 0, kOnStart = 1, kAfterOthers = 2;
// The level is watched over windows this long (ms).
constexpr double kTriggerWindowMs = 10.0;
// MPEG-1 Layer III bit rates, kbit/s.
constexpr std::array<int16_t, 14> kLayerThreeRates = {32,  40,  48,  56,  64,  80,  96,
                                                      112, 128, 160, 192, 224, 256, 320};

// The old sound of a file as stereo frames at the rate given; empty when it does not decode.
std::vector<float> decodeAll(const QString& path, int rate) {
    std::vector<float> out;
    QString why;
    auto decoder = audioengine::Decoder::open(path, rate, &why);
    if (!decoder) return out;
    // Room for 4096 stereo frames, so 8192 floats. read() counts in frames, hence the 2 * got
    // below; a result of zero or less ends the loop, and what was decoded up to then is returned.
    std::vector<float> block(size_t(4096) * 2);
    for (int got; (got = decoder->read(block.data(), 4096)) > 0;)
        out.insert(out.end(), block.begin(), block.begin() + 2 * got);
    return out;
}

} // namespace

// openRecording() asks this before it touches the file, so that a sound still loaded for playing
// is not rewritten under its voice. Pipes of both directions are looked through.
bool EngineCardTools::fileBusy(const QString& path) const {
    for (const auto& [h, pipe] : pipes_) {
        for (const Recording& r : pipe.recordings)
            if (r.open() && r.path == path) return true;
        // A pipe without a mixer has no voices to ask. A voice that is loaded but has not begun to
        // play already counts as using its file.
        for (int s = 0; pipe.mixer && s < int(pipe.voices.size()); ++s)
            if (pipe.voices[size_t(s)].loaded && !pipe.voices[size_t(s)].finished &&
                pipe.mixer->stream(s).path() == path)
                return true;
    }
    return false;
}

// Hands out the recording's own shared flag, not its value at this moment, so a voice loaded with
// it can notice when endRecording() clears it. Null means that no recording is open on the path.
std::shared_ptr<std::atomic<bool>> EngineCardTools::growingFile(const QString& path) const {
    for (const auto& [h, pipe] : pipes_)
        for (const Recording& r : pipe.recordings)
            if (r.open() && r.path == path) return r.growing;
    return nullptr;
}

// Closes a recording in a fixed order: old sound to be encoded again, then the writer, then old
// bytes kept as they were, then the lock and the growing flag. A stream out of range or without an
// open recording is left alone, so a second call does nothing.
void EngineCardTools::endRecording(Pipe& pipe, int stream) {
    if (stream < 0 || stream >= int(pipe.recordings.size())) return;
    Recording& r = pipe.recordings[size_t(stream)];
    if (!r.open()) return;
    // A file coded otherwise than the recording gets the old sound after the end position encoded again.
    if (!r.tail.empty()) writeTo(r, r.tail.data(), int(r.tail.size() / 2));
    r.tail.clear();
    QString why;
    if (r.card && !r.card->close(&why))
        note(QStringLiteral("Record file \"%1\" not completed: %2").arg(r.path, why));
    if (r.wav) r.wav->close();
    if (r.encoded && !r.encoded->close(&why))
        note(QStringLiteral("Record file \"%1\" not completed: %2").arg(r.path, why));
    // The kept bytes can go back only after the writers above have closed the file. r.wav is
    // closed but not yet reset here, so bool(r.wav) still tells appendTail() whether it deals with
    // a WAV file.
    if (!r.tailBytes.isEmpty() && !appendTail(r.path, r.tailBytes, bool(r.wav), &why))
        note(QStringLiteral("Record file \"%1\": the old sound after the recording not written back: %2")
                 .arg(r.path, why));
    r.tailBytes.clear();
    // The writers go, but r.path and r.recorded stay, so TOOLStreamGetInfo() can still give the
    // name and length of a finished recording.
    r.card.reset();
    r.wav.reset();
    r.encoded.reset();
    r.trigger.reset();
    // Closing the descriptor gives up the lock taken in openRecording(). It is held until the old
    // sound is back in the file, so another process that honours the lock does not come in
    // between.
    if (r.lock >= 0) ::close(r.lock);
    r.lock = -1;
    r.finished = true;
    // Cleared once the file has its final content, so a player holding this flag does not take an
    // unfinished file for a complete one.
    if (r.growing) r.growing->store(false, std::memory_order_release);
    r.growing.reset();
}

// The format is kept on the pipe, not on the stream: the mask is only checked, and the choice
// holds for whatever openRecording() opens on this pipe afterwards. A recording already open keeps
// the writer it has.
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
    // The card's files are written at the source's rate; Layer 3 and linear files at the rate asked.
    if (kind == RecordKind::CardLayerTwo && frequency != engine_.sampleRate())
        return fail(CodesCarte::ParametreInvalide);
    if (kind != RecordKind::CardLayerTwo && frequency != 48000 && frequency != 44100 && frequency != 32000)
        return fail(CodesCarte::ParametreInvalide);
    // binary_search needs the table in ascending order, so a rate added to it must go in its
    // place. 128 is found and accepted, 100 is refused.
    if (kind == RecordKind::LayerThree &&
        !std::binary_search(kLayerThreeRates.begin(), kLayerThreeRates.end(), bitRate))
        return fail(CodesCarte::ParametreInvalide);
    // Stored after the last check, so a refused call leaves the previous format in force.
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
    // Without trigger settings the recording depends on its start condition and the pauses alone.
    return openRecording(handle, mask, path, {overwrite, startCondition, start, end, std::nullopt});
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
    // The first duration of each pair is how much of the input the card keeps while it waits; the end's
    // is not needed, the quiet being counted as it comes.
    if (startDurationPlus < 0 || startDuration < 0 || endDurationPlus < 0 || endDuration < 0 ||
        !std::isfinite(startThreshold) || !std::isfinite(endThreshold))
        return fail(CodesCarte::ParametreInvalide);
    LevelTrigger::Settings t;
    t.startDb = startThreshold;
    t.startHold = frames(startDuration);
    // The look-back must cover the whole time the level has to hold, plus one window, or the
    // beginning of the sound that set off the trigger would be lost. With a look-back of 200 ms
    // and a hold of 500 ms it becomes 510 ms, which is 24480 frames at 48000 Hz.
    t.lookBack = std::max(frames(startDurationPlus), t.startHold) + frames(kTriggerWindowMs);
    t.endDb = endThreshold;
    t.endHold = frames(endDuration);
    t.window = frames(kTriggerWindowMs);
    return openRecording(handle, mask, path, {overwrite, startCondition, start, end, t});
}

// Checks what does not depend on the file, before anything is opened or ended. Mode 1 lies within
// the range and has no constant of its own: it starts the file afresh and keeps nothing.
bool EngineCardTools::validArming(const RecordArming& a) {
    if (a.overwrite < kSafe || a.overwrite > kReplaceCut || a.condition < kAsap ||
        a.condition > kAfterOthers || a.start < 0 || a.end < 0)
        return fail(CodesCarte::ParametreInvalide);
    // An end of 0 means no end position. Otherwise it must lie after the start: 5000 to 5000 is
    // refused, 5000 to 5001 passes. The other modes do not use the end, so it is not compared for
    // them.
    if (a.overwrite == kReplaceSafe && a.end != 0 && a.end <= a.start)
        return fail(CodesCarte::ParametreInvalide);
    return true;
}

// Sorts the old file into what goes before the new sound and what goes after it. If its coding
// allows, the bytes are kept as they are and spliced tells openWriter() to append; if not, decoded
// frames go into r.head and r.tail. False is returned only when the shortened file cannot be
// written.
bool EngineCardTools::keepOldSound(const Pipe& pipe, Recording& r, const QString& path, const RecordArming& a,
                                   bool& spliced) {
    spliced = false;
    // What the mode keeps: all of the old sound before the new (append), what comes before the start
    // position (replace, cut), and what comes after the end position (replace between two positions).
    const int64_t keepUntil = a.overwrite == kAppend ? -1 : a.start;
    // -1 means nothing is kept after the recording. Replacing from 4000 to 6000 ms gives keepUntil
    // 4000 and resumeAt 6000, so the first 4 s and all from 6 s on stay.
    const int64_t resumeAt = a.overwrite == kReplaceSafe && a.end > 0 ? a.end : -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return true;
    // The whole file is read into memory first, because the splice below truncates it before
    // writing the head back.
    const QByteArray old = file.readAll();
    file.close();
    // With nothing to keep, spliced stays false and the writer begins a new file.
    if (old.isEmpty()) return true;
    SpliceFormat format;
    format.kind = pipe.recordKind == RecordKind::CardLayerTwo ? SpliceFormat::MpegLayerTwo
                  : pipe.recordKind == RecordKind::LayerThree ? SpliceFormat::MpegLayerThree
                                                              : SpliceFormat::Wav16;
    format.rate = pipe.recordRate;
    if (const std::optional<SplicedParts> parts = spliceParts(old, format, keepUntil, resumeAt)) {
        spliced = true;
        r.tailBytes = parts->tail;
        // The gap is counted in frames at the recording's rate, while r.recorded counts frames at
        // the engine's rate, so it is converted: 44100 frames at 44100 Hz become 48000 at 48000
        // Hz. The recording then fills exactly the part cut out.
        if (parts->replacedFrames >= 0 && !parts->tail.isEmpty())
            r.limit = parts->replacedFrames * engine_.sampleRate() / pipe.recordRate;
        // Only the head goes back now. The writer appends the new sound to it, and r.tailBytes
        // waits in memory until endRecording().
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(parts->head) != parts->head.size())
            return false;
        return true;
    }
    // Coded otherwise: the old sound is decoded, and what the mode keeps of it is encoded again.
    note(QStringLiteral(
             "Record file \"%1\" is not coded as the recording: what is kept of it is encoded again")
             .arg(path));
    // This has to happen before openWriter(), which starts the file over when spliced is false.
    // The frames are at the engine's rate, as writeTo() expects them.
    std::vector<float> old48 = decodeAll(path, engine_.sampleRate());
    const size_t count = old48.size() / 2;
    // Clamped to the old sound's length, so a start position beyond its end keeps all of it and
    // adds no silence.
    const size_t from = keepUntil < 0 ? count : std::min(count, size_t(frames(double(keepUntil))));
    r.tail.clear();
    if (resumeAt >= 0) {
        const size_t to = std::min(count, size_t(frames(double(resumeAt))));
        // The tail begins no earlier than where the head stops, so no old frame is kept twice.
        // Both counts are in stereo frames, hence the factor 2 on the samples.
        r.tail.assign(old48.begin() + 2 * std::max(from, to), old48.end());
    }
    old48.resize(2 * from);
    r.head = std::move(old48);
    return true;
}

// Sets just one of the three writers, by the pipe's format, and clears it again if it does not
// open, so a failed call leaves none behind.
bool EngineCardTools::openWriter(Pipe& pipe, Recording& r, const QString& path, bool append, QString* why) {
    switch (pipe.recordKind) {
    case RecordKind::CardLayerTwo:
        r.card = std::make_unique<audioengine::CardFileWriter>();
        if (!r.card->open(path, pipe.recordRate, why, append)) r.card.reset();
        return r.card != nullptr;
    case RecordKind::LayerThree: {
        recorder::EncodeSettings settings;
        settings.codec = recorder::Codec::Mp3;
        settings.sampleRate = pipe.recordRate;
        // The format call takes kbit/s and the encoder bit/s: 128 becomes 128000.
        settings.bitRate = int(pipe.recordBitRate) * 1000;
        settings.append = append;
        r.encoded = std::make_unique<recorder::EncodedFile>();
        if (!r.encoded->open(path, settings, engine_.sampleRate(), why)) r.encoded.reset();
        return r.encoded != nullptr;
    }
    case RecordKind::Linear:
        r.wav = std::make_unique<audioengine::WavWriter>();
        // Given both the file's rate and the engine's, since the frames arrive at the engine's. No
        // reason comes back from here, so the caller's own text for why stands.
        if (!r.wav->open(path, pipe.recordRate, 2, audioengine::WavWriter::Format::Pcm16, append,
                         engine_.sampleRate()))
            r.wav.reset();
        return r.wav != nullptr;
    }
    return false;
}

// Writes without counting. The old sound goes through here directly, so it adds nothing to
// r.recorded and uses up nothing of r.limit.
void EngineCardTools::writeTo(Recording& r, const float* frames, int count) {
    if (r.card) r.card->write(frames, count);
    if (r.wav) r.wav->write(frames, count);
    if (r.encoded) r.encoded->write(frames, count);
}

void EngineCardTools::record(Recording& r, const float* frames, int count) {
    if (!r.open()) return;
    // Cuts the block at the limit: with a limit of 48000 and 47500 already recorded, 500 of 1024
    // frames are written. A negative limit means no limit.
    if (r.limit >= 0) count = int(std::clamp<int64_t>(r.limit - r.recorded, 0, count));
    writeTo(r, frames, count);
    r.recorded += count;
}

// Both record calls end up here. The tests that can refuse come before endRecording(), so a
// refused path, mode or lock leaves the recording already on this stream running.
int16_t EngineCardTools::openRecording(int32_t handle, int32_t mask, const QString& path,
                                       const RecordArming& arming) {
    if (!needRegistered()) return 0;
    int s = -1;
    Pipe* pipe = target(handle, int16_t(1), mask, s);
    if (!pipe || !validArming(arming)) return 0;
    if (fileBusy(path)) return fail(CodesCarte::FichierEnCours);
    // Asked before the lock is taken, because O_CREAT makes the file and it would then seem to
    // exist in every case.
    const bool exists = QFile::exists(path);
    if (arming.overwrite == kSafe && exists) {
        note(QStringLiteral("Record file \"%1\" exists: not overwritten").arg(path));
        return fail(CodesCarte::EnregistrementImpossible);
    }
    // Another process that records or writes the file holds its exclusive lock.
    const int lock = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    // LOCK_NB makes flock answer at once instead of waiting for the other holder. If the
    // descriptor could not be had, the call goes on without a lock and openWriter() finds out
    // whether the file can be written.
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        return fail(CodesCarte::FichierEnCours);
    }
    // Completes the earlier file of this stream first; the reset below would otherwise drop its
    // kept tail unwritten.
    endRecording(*pipe, s);
    Recording& r = pipe->recordings[size_t(s)];
    r = Recording{};
    bool spliced = false;
    QString why = QStringLiteral("the file cannot be written");
    const bool kept = !exists || arming.overwrite < kAppend || keepOldSound(*pipe, r, path, arming, spliced);
    if (!kept || !openWriter(*pipe, r, path, spliced, &why)) {
        // The lock is not yet in r, so it has to be closed here by hand.
        if (lock >= 0) ::close(lock);
        note(QStringLiteral("Record file \"%1\" not opened: %2").arg(path, why));
        r = Recording{};
        return fail(CodesCarte::EnregistrementImpossible);
    }
    // Old sound that had to be decoded is encoded first, ahead of anything from the input.
    if (!r.head.empty()) writeTo(r, r.head.data(), int(r.head.size() / 2));
    r.head.clear();
    // Used when the splice gave no length of its own. From 2000 to 5000 ms it is 3000 ms, 144000
    // frames at 48000 Hz.
    if (r.limit < 0 && arming.overwrite == kReplaceSafe && arming.end > 0)
        r.limit = frames(double(arming.end - arming.start));
    r.lock = lock;
    r.path = path;
    r.condition = arming.condition;
    if (arming.trigger) r.trigger = std::make_unique<LevelTrigger>(*arming.trigger);
    r.growing = std::make_shared<std::atomic<bool>>(true);
    return 1;
}

// Tells whether input may reach the stream now. A trigger still waiting does not matter here,
// since it has to be fed to hear the level.
bool EngineCardTools::recordReady(const Pipe& pipe, int stream) const {
    const Recording& r = pipe.recordings[size_t(stream)];
    if (!r.open() || !pipe.started || pipe.paused || r.paused) return false;
    if (r.condition == kOnStart) return r.streamStarted;
    if (r.condition == kAfterOthers) {
        // Another stream holds this one back once it has recorded something and until it is
        // closed. Of two streams waiting this way, the lower is fed first and the other then finds
        // it recording.
        for (int s = 0; s < int(pipe.recordings.size()); ++s)
            if (s != stream && pipe.recordings[size_t(s)].open() && pipe.recordings[size_t(s)].recorded > 0)
                return false;
    }
    return true;
}

bool EngineCardTools::recordingNow(const Pipe& pipe, int stream) const {
    const Recording& r = pipe.recordings[size_t(stream)];
    return recordReady(pipe, stream) && (!r.trigger || r.trigger->started());
}

// The codes match those of the output streams: 0 nothing, 1 finished, 2 waiting, 3 recording, 5
// paused.
int16_t EngineCardTools::recordStatus(const Pipe& pipe, int stream) const {
    const Recording& r = pipe.recordings[size_t(stream)];
    if (!r.open()) return r.finished ? 1 : 0;
    if (recordingNow(pipe, stream)) return 3;
    const bool held = pipe.paused || r.paused;
    // Paused is reported only if the recording could otherwise have begun. One that waits for
    // TOOLStreamStart() and is paused before it still gives 2.
    return held && pipe.started && (r.streamStarted || r.condition != kOnStart) ? 5 : 2;
}

// Ready streams get the same block in turn. With a trigger, the frames to write come back through
// the callback, so the limit and the count in record() apply to them too.
void EngineCardTools::feedRecordings(Pipe& pipe, const float* frames, int count) {
    for (int s = 0; s < int(pipe.recordings.size()); ++s) {
        Recording& r = pipe.recordings[size_t(s)];
        if (!recordReady(pipe, s)) continue;
        bool ended = false;
        if (r.trigger)
            ended = r.trigger->feed(frames, count, [&](const float* f, int n) { record(r, f, n); });
        else
            record(r, frames, count);
        if (ended || (r.limit >= 0 && r.recorded >= r.limit)) endRecording(pipe, s);
    }
}

QStringList EngineCardTools::inputDeviceNames() const {
    QStringList names;
    for (const audioengine::DeviceInfo& d : engine_.inputDevices())
        names << d.name;
    return names;
}

// Takes effect when openCapture() next has to open an input; one already open is kept.
void EngineCardTools::setInputDevice(const QString& name) {
    if (name == profile_.inputDevice) return;
    profile_.inputDevice = name;
    note(QStringLiteral("Card record input: \"%1\"").arg(name));
}

bool EngineCardTools::openCapture(const Pipe& pipe) {
    // One capture serves all the record pipes, so the first pipe to open it decides the channels.
    if (capture_) return true;
    const QString& name = profile_.inputDevice;
    if (name.isEmpty()) {
        note(QStringLiteral("Card record pipe %1: no input to record from").arg(pipe.handle));
        return false;
    }
    // By its name, wherever the machine's list has it now; never another input at its old place.
    QString why;
    bool absente = false;
    // The first channel is twice the pair: pair 0 gives 0, pair 1 gives 2.
    capture_ = engine_.openNamedInputDevice(name, 2 * pipe.pair, &why, &absente);
    if (absente)
        noteError(
            QStringLiteral("Err: card record pipe %1: its input \"%2\" is missing from the input list: it "
                           "records from \"%3\" until it is there")
                .arg(pipe.handle)
                .arg(name, capture_ ? capture_->name() : QString()));
    if (!capture_) {
        note(QStringLiteral("Card record pipe %1: input \"%2\" not opened: %3")
                 .arg(pipe.handle)
                 .arg(name, why));
        return false;
    }
    // Starting from the present count keeps earlier overruns out of the first message.
    overrunsSeen_ = capture_->overruns();
    return true;
}

// A record source that has been set takes the place of the capture entirely.
int EngineCardTools::readInput(float* frames, int maxFrames) {
    if (recordSource_) return recordSource_(frames, maxFrames);
    if (!capture_) return 0;
    const int got = capture_->read(frames, maxFrames);
    // The counter is a running total, so the difference is what is new: from 480 to 720, 240
    // frames are reported once.
    if (const uint64_t lost = capture_->overruns(); lost != overrunsSeen_) {
        note(QStringLiteral("Card record input: %1 frames lost").arg(lost - overrunsSeen_));
        overrunsSeen_ = lost;
    }
    return got;
}

// Run by the record timer: empties the input into the started record pipes, applying gain and
// peaks on the way to feedRecordings().
void EngineCardTools::pumpRecording() {
    if (!recordSource_ && !capture_) return;
    bool any = false;
    for (auto& [h, pipe] : pipes_) {
        if (pipe.direction != 1 || !pipe.started) continue;
        any = true;
        recordBuffer_.resize(size_t(kPumpFrames) * 2);
        // The two levels are in dB, so they are added before the conversion: -6 and -14 give -20
        // dB, a factor of 0.1. The files and the peaks both get the sound after this gain.
        const float gain = std::pow(10.0f, (pipe.levels[0][0] + pipe.levels[1][0]) / 20.0f);
        const float gainR = std::pow(10.0f, (pipe.levels[0][1] + pipe.levels[1][1]) / 20.0f);
        // Reads until the input has no more, so a late timer catches up in one call.
        for (int got; (got = readInput(recordBuffer_.data(), kPumpFrames)) > 0;) {
            for (int i = 0; i < got; ++i) {
                float& l = recordBuffer_[size_t(2 * i)];
                float& r = recordBuffer_[size_t(2 * i + 1)];
                l *= gain;
                r *= gainR;
                pipe.peaks[0] = std::max(pipe.peaks[0], std::fabs(l));
                pipe.peaks[1] = std::max(pipe.peaks[1], std::fabs(r));
            }
            feedRecordings(pipe, recordBuffer_.data(), got);
        }
        // Both kinds of file are handed over as they grow, so the player side can follow them.
        for (Recording& rec : pipe.recordings) {
            if (rec.card) rec.card->flush();
            if (rec.wav) rec.wav->flush();
        }
    }
    // With no record pipe started the timer has no work; it must be started again when one starts.
    if (!any) recordTimer_.stop();
}

} // namespace soundcard
