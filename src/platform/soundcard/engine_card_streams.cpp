// Output streams: loads, start, pause, stop, status, position, tempo, file facts.

#include "platform/audioengine/decoder.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/voice.h"
#include "platform/soundcard/engine_card_text.h"
#include "platform/soundcard/engine_card_tools.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <sys/stat.h>

namespace soundcard {

using audioengine::StreamStatus;
using audioengine::Voice;
using detail::f;
using detail::n;

namespace {

// A paused or fading voice still counts, as it has something left to stop.
bool running(StreamStatus s) {
    return s == StreamStatus::Playing || s == StreamStatus::Stopping || s == StreamStatus::Paused;
}

} // namespace

// Gives empty lengths, not an error code, when the handle or mask leads to no voice.
audioengine::SoundLengths EngineCardTools::loadedLengths(int32_t handle, int32_t mask) {
    Pipe* pipe = pipeOf(handle, int16_t(0));
    const Voice* v = pipe ? voiceOf(*pipe, streamOf(*pipe, mask)) : nullptr;
    return v ? v->lengthsMs() : audioengine::SoundLengths{};
}

// Loads and prepares but does not play; the callers decide about that. Positions come in frames,
// with a negative end for the end of the file, while the fades come in ms.
int16_t EngineCardTools::load(Pipe& pipe, int s, const QString& path, int64_t start, int64_t loopStart,
                              int64_t end, bool loop, int32_t fadeIn, int32_t fadeOut, float level,
                              int16_t curve, std::shared_ptr<std::atomic<bool>> growing) {
    Voice* v = voiceOf(pipe, s);
    Stream& slot = pipe.voices[size_t(s)];
    // Reset before anything can fail, so a refused file leaves an empty slot and not the facts of
    // the previous sound.
    slot = Stream{};
    if (!QFileInfo(path).isFile()) {
        v->close();
        return fail(CodesCarte::FichierIntrouvable);
    }
    QString why;
    if (!v->load(path, &why, std::move(growing))) {
        note(QStringLiteral("Card pipe %1 stream %2: \"%3\" not loaded: %4")
                 .arg(pipe.handle)
                 .arg(s)
                 .arg(path, why));
        return fail(CodesCarte::FormatNonSupporte);
    }
    const audioengine::FadeCurve shape = audioengine::fadeCurveFromCode(curve);
    slot.loaded = true;
    slot.looping = loop;
    slot.endFrame = end;
    slot.levelDb = level;
    slot.curve = shape;
    // Underruns of earlier sounds on this voice are taken as seen, so the status does not report
    // them for the new one.
    slot.underrunsSeen = v->underruns();
    // The tempo belongs to the pipe, so a sound loaded after TOOLPipeSetStretch() has to be given
    // it here.
    v->setTempo(pipe.stretch);
    v->setGainDb(level, 0);
    v->setFadeIn(fadeIn > 0 ? frames(fadeIn) : 0, shape);
    // A loop has no end to fade towards, so its fade-out is left at 0.
    v->setFadeOutBeforeEnd(!loop && fadeOut > 0 ? frames(fadeOut) : 0, shape);
    audioengine::PlayPlan plan;
    plan.from = start;
    plan.to = end;
    plan.loop = loop;
    plan.loopStart = loop ? loopStart : -1;
    v->prepare(plan);
    return 1;
}

// Mode 0 plays with the pipe, or at once if the pipe is already started. Mode 1 only loads and
// waits for TOOLStreamStart(). Mode 2 carries on from the segment now in the same file if it can,
// and otherwise loads and plays at once.
int16_t EngineCardTools::TOOLPlayFile(int32_t handle, int32_t mask, const QString& path, int16_t mode,
                                      int16_t a, int16_t b, int16_t c, int16_t d, int32_t start,
                                      int32_t loopStart, int32_t end, int16_t loop, int32_t fadeIn,
                                      int32_t fadeOut, float level, int16_t curve) {
    if (enter(QStringLiteral("TOOLPlayFile"),
              {n(handle), n(mask), path, n(mode), n(a), n(b), n(c), n(d), n(start), n(loopStart), n(end),
               n(loop), n(fadeIn), n(fadeOut), f(level), n(curve)}) ||
        !needRegistered())
        return 0;
    int s = -1;
    Pipe* pipe = target(handle, int16_t(0), mask, s);
    if (!pipe) return 0;
    // The finite test is needed because NaN compares false with 40 and would pass as a level.
    if (mode < 0 || mode > 2 || start < 0 || end < 0 || loopStart < 0 || !std::isfinite(level) ||
        level > 40.0f)
        return fail(CodesCarte::ParametreInvalide);
    // An end of 0 means the end of the file and becomes -1.
    const int64_t endFrame = end > 0 ? frames(end) : -1;
    Stream& slot = pipe->voices[size_t(s)];
    Voice* v = voiceOf(*pipe, s);

    // Carrying on needs the same file, still loaded and not stopped.
    if (mode == 2 && slot.loaded && !slot.finished && v->path() == path) {
        // Goes on where the range now playing ends, when that is where the new segment begins.
        const int64_t rangeEnd = slot.endFrame >= 0 ? slot.endFrame : v->duration();
        // One frame of difference is allowed for rounding from ms. At 48000 Hz a range ending at
        // frame 480000 is continued by a start of 10000 ms. If the voice cannot be extended, the
        // file is loaded anew below.
        if (std::llabs(frames(start) - rangeEnd) <= 1 && v->extend(endFrame)) {
            // The slot has to follow the voice, since the next segment is compared with this end.
            slot.looping = false;
            slot.endFrame = endFrame;
            slot.levelDb = level;
            // The sound is already running, so the level is given 10 ms to change, where load()
            // gives it none.
            v->setGainDb(level, frames(10));
            return 1;
        }
    }
    // The loop is dropped in mode 0, whatever the caller passes.
    if (!load(*pipe, s, path, frames(start), frames(loopStart), endFrame, loop != 0 && mode != 0, fadeIn,
              fadeOut, level, curve, nullptr))
        return 0;
    // Here the voice is not played; the mark leaves it to the start of the pipe.
    if (mode == 0 && !pipe->started)
        slot.startWithPipe = true;
    else if (mode != 1)
        v->play(true);
    return 1;
}

// Plays a file that may still be recorded. It is only loaded here, and TOOLStreamStart() sets it
// going.
int16_t EngineCardTools::TOOLPlayFileRecording(int32_t handle, int32_t mask, const QString& path, int16_t d,
                                               int32_t start, int32_t end, float level) {
    if (enter(QStringLiteral("TOOLPlayFileRecording"),
              {n(handle), n(mask), path, n(d), n(start), n(end), f(level)}) ||
        !needRegistered())
        return 0;
    int s = -1;
    Pipe* pipe = target(handle, int16_t(0), mask, s);
    if (!pipe) return 0;
    if (start < 0 || end < 0 || !std::isfinite(level) || level > 40.0f)
        return fail(CodesCarte::ParametreInvalide);
    // If the path is not being recorded, growingFile() gives null and the file is loaded like any
    // other. There is no loop and no fade.
    return load(*pipe, s, path, frames(start), -1, end > 0 ? frames(end) : -1, false, 0, 0, level, 0,
                growingFile(path));
}

// Lets a loop run out: the voice goes on to the end of its range instead of jumping back. A stream
// that is not looping is refused, and the two last arguments are only logged.
int32_t EngineCardTools::TOOLPlayChangeLoop(int32_t handle, int32_t mask, int32_t& a, int32_t& b) {
    if (enter(QStringLiteral("TOOLPlayChangeLoop"), {n(handle), n(mask), n(a), n(b)})) return 0;
    int s = -1;
    Pipe* pipe = target(handle, int16_t(0), mask, s);
    if (!pipe) return 0;
    Stream& slot = pipe->voices[size_t(s)];
    Voice* v = voiceOf(*pipe, s);
    if (!slot.looping) return fail(CodesCarte::ErreurInterne);
    // Worked out before the slot changes. An open end is replaced by the real last frame, so a
    // later mode 2 call has a definite place to join on.
    const int64_t loopEnd = slot.endFrame >= 0 ? slot.endFrame : v->duration();
    if (!v->extend(slot.endFrame)) return fail(CodesCarte::ErreurInterne);
    slot.looping = false;
    slot.endFrame = loopEnd;
    return 1;
}

// Serves both directions; the pipe found by target() decides which.
int16_t EngineCardTools::TOOLStreamStart(int32_t output, int32_t input, int32_t mask) {
    if (enter(QStringLiteral("TOOLStreamStart"), {n(output), n(input), n(mask)})) return 0;
    int s = -1;
    Pipe* pipe = target(output, input, mask, s);
    if (!pipe) return 0;
    if (pipe->direction == 1) {
        Recording& r = pipe->recordings[size_t(s)];
        // The pipe has to be started first, since input is pumped only into started pipes.
        if (!r.open() || !pipe->started) return fail(CodesCarte::ErreurInterne);
        // Satisfies the start condition that waits for this call, and also lifts a pause on the
        // stream.
        r.streamStarted = true;
        r.paused = false;
        return 1;
    }
    Stream& slot = pipe->voices[size_t(s)];
    if (!slot.loaded) return fail(CodesCarte::ErreurInterne);
    // Clears the mark left by a stop, so a sound that is started again no longer counts as
    // finished.
    slot.finished = false;
    slot.startWithPipe = false;
    return voiceOf(*pipe, s)->play(true) ? 1 : fail(CodesCarte::ErreurInterne);
}

int16_t EngineCardTools::TOOLStreamPause(int32_t output, int32_t input, int32_t mask, int16_t pause) {
    if (enter(QStringLiteral("TOOLStreamPause"), {n(output), n(input), n(mask), n(pause)})) return 0;
    int s = -1;
    Pipe* pipe = target(output, input, mask, s);
    if (!pipe) return 0;
    if (pipe->direction == 1) {
        Recording& r = pipe->recordings[size_t(s)];
        if (!r.open()) return fail(CodesCarte::ErreurInterne);
        // Input that comes in during the pause is not kept for later: recordReady() holds the
        // stream back, and the file goes on without a gap when the pause ends.
        r.paused = pause != 0;
        return 1;
    }
    Voice* v = voiceOf(*pipe, s);
    const bool ok = pause != 0 ? v->pause() : v->resume();
    return ok ? 1 : fail(CodesCarte::ErreurInterne);
}

int16_t EngineCardTools::TOOLStreamStop(int32_t output, int32_t input, int32_t mask, int32_t fadeOut) {
    if (enter(QStringLiteral("TOOLStreamStop"), {n(output), n(input), n(mask), n(fadeOut)})) return 0;
    int s = -1;
    Pipe* pipe = target(output, input, mask, s);
    if (!pipe) return 0;
    if (pipe->direction == 1) {
        // The fade is not used for a recording; the file is completed before the call returns.
        endRecording(*pipe, s);
        return 1;
    }
    Stream& slot = pipe->voices[size_t(s)];
    // A sound that was to start with the pipe must not start after it has been stopped.
    slot.startWithPipe = false;
    if (!slot.loaded) return 1;
    Voice* v = voiceOf(*pipe, s);
    if (running(v->status())) v->stop(fadeOut > 0 ? frames(fadeOut) : 0, slot.curve);
    // Set even when the voice never played, so a sound stopped while merely loaded reports 1 and
    // not 2.
    slot.finished = true;
    return 1;
}

// Gives 0 for empty, 1 finished, 2 ready, 3 playing, 4 playing with a new underrun, 5 paused.
int16_t EngineCardTools::TOOLStreamGetStatus(int32_t handle, int16_t direction, int32_t mask,
                                             int16_t& status) {
    if (enter(QStringLiteral("TOOLStreamGetStatus"), {n(handle), n(direction), n(mask)})) return 0;
    int s = -1;
    Pipe* pipe = target(handle, direction, mask, s);
    if (!pipe) return 0;
    if (pipe->direction == 1) {
        status = recordStatus(*pipe, s);
        return 1;
    }
    Stream& slot = pipe->voices[size_t(s)];
    Voice* v = voiceOf(*pipe, s);
    switch (slot.loaded ? v->status() : StreamStatus::Empty) {
    case StreamStatus::Empty:
        status = 0;
        break;
    case StreamStatus::Loaded:
        status = slot.finished ? 1 : 2;
        break;
    case StreamStatus::Playing:
    case StreamStatus::Stopping:
        status = 3;
        // Asking for the status also marks the underruns as seen. If 2 were seen and there are now
        // 3, this call gives 4 and the next gives 3 again, unless more have come.
        if (const uint64_t u = v->underruns(); u > slot.underrunsSeen) {
            slot.underrunsSeen = u;
            status = 4;
        }
        break;
    case StreamStatus::Paused:
        status = 5;
        break;
    case StreamStatus::Stopped:
    case StreamStatus::Ended:
        status = 1;
        break;
    }
    return 1;
}

// The position and the rest are in ms. A recording has nothing remaining, and an empty stream
// gives zeros and an empty name.
int16_t EngineCardTools::TOOLStreamGetInfo(int32_t handle, int16_t direction, int32_t mask, int32_t& position,
                                           int32_t& remaining, std::array<char, kFileNameSize>& fileName,
                                           int32_t& unused) {
    if (enter(QStringLiteral("TOOLStreamGetInfo"), {n(handle), n(direction), n(mask)})) return 0;
    int s = -1;
    Pipe* pipe = target(handle, direction, mask, s);
    if (!pipe) return 0;
    if (pipe->direction == 1) {
        const Recording& r = pipe->recordings[size_t(s)];
        position = ms(r.recorded); // the new sound only, whatever the mode kept of the old
        remaining = 0;
        detail::copyText(r.path.toLocal8Bit(), fileName.data(), kFileNameSize);
        return 1;
    }
    const Stream& slot = pipe->voices[size_t(s)];
    Voice* v = voiceOf(*pipe, s);
    if (!slot.loaded) {
        position = remaining = 0;
        fileName[0] = '\0';
        return 1;
    }
    const int64_t pos = v->position();
    const int64_t end = slot.endFrame >= 0 ? slot.endFrame : v->duration();
    position = ms(pos);
    // Held at 0 in case the position has passed the end. At 48000 Hz, position 48000 and end
    // 144000 give 1000 ms played and 2000 ms left.
    remaining = std::max(0, ms(end - pos));
    detail::copyText(v->path().toLocal8Bit(), fileName.data(), kFileNameSize);
    return 1;
}

int16_t EngineCardTools::TOOLPipeSetStretch(int32_t handle, float ratio) {
    if (enter(QStringLiteral("TOOLPipeSetStretch"), {n(handle), f(ratio)})) return 0;
    Pipe* pipe = pipeOf(handle, int16_t(0));
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    // NaN would pass both comparisons, so it is tested for by itself.
    if (!std::isfinite(ratio) || ratio < 0.5f || ratio > 2.0f) return fail(CodesCarte::ParametreInvalide);
    // Kept for the sounds loaded later; the loop below changes those already on the mixer.
    pipe->stretch = ratio;
    for (int s = 0; s < pipe->mixer->streamCount(); ++s)
        pipe->mixer->stream(s).setTempo(ratio);
    return 1;
}

// Remembers the rate and length of a file by its path, so it is opened again only when its size or
// time has changed. The eight values u1 to u8 are left as the caller had them.
int16_t EngineCardTools::TOOLFileInfo(const QString& path, int16_t d, int32_t& u1, int32_t& u2, int32_t& u3,
                                      int32_t& u4, int32_t& u5, int32_t& u6, int32_t& u7, int32_t& u8,
                                      int32_t& sampleRate, int32_t& durationMs) {
    if (enter(QStringLiteral("TOOLFileInfo"), {path, n(d)})) return 0;
    // One stat for the size, the time (to the nanosecond) and the kind.
    struct stat st {};
    // A folder or a device can answer stat too, so only a regular file counts as one.
    const bool isFile = ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
    const int64_t size = isFile ? int64_t(st.st_size) : -1;
    // Seconds and nanoseconds become one number: 5 s and 250 ns give 5000000250. Two writes within
    // one second can so be told apart.
    const int64_t modified = isFile ? int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec : 0;
    if (const auto known = fileInfos_.find(path); known != fileInfos_.end() && known->second.size == size &&
                                                  known->second.modified == modified && isFile) {
        sampleRate = known->second.sampleRate;
        durationMs = known->second.durationMs;
        return 1;
    }
    QString why;
    // Opened after the stat. If the file changes in between, the older size or time is stored and
    // the next call reads it again.
    const auto decoder = audioengine::Decoder::open(path, engine_.sampleRate(), &why);
    if (!decoder) {
        // An entry from before the file changed or went away must not stay behind.
        fileInfos_.erase(path);
        return fail(isFile ? CodesCarte::FormatNonSupporte : CodesCarte::FichierIntrouvable);
    }
    sampleRate = decoder->sourceRate();
    // Frames are at the engine's rate, the one the decoder was opened with, and not at the file's
    // own. An unknown length gives 0.
    durationMs = decoder->durationFrames() > 0 ? ms(decoder->durationFrames()) : 0;
    // A file still being written has no size of its own yet: it is asked again next time.
    if (!growingFile(path)) {
        // Keeps the table to 1024 paths at most. It is emptied as a whole, which costs no more
        // than reading those files again when they are asked for.
        if (fileInfos_.size() >= 1024) fileInfos_.clear();
        fileInfos_[path] = {size, modified, sampleRate, durationMs};
    }
    return 1;
}

} // namespace soundcard
