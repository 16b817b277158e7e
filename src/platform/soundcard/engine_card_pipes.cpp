// Pipes, clocks, routing and levels.

#include "platform/audioengine/device.h"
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

// Limit for record pipes only; play pipes are bounded by the profile's maxStreamsPerPipe. Stream
// masks are positive int32_t values with one bit each, so no more than 31 streams could be
// addressed.
constexpr int kMaxRecordStreams = 24;

// Converts a linear peak to decibels: 1.0 gives 0 dB and 0.5 about -6 dB. The floor avoids
// log10(0), which is minus infinity, and meets the curve without a jump, since 1e-6 is exactly
// -120 dB.
float toDb(float peak) {
    return peak > 1e-6f ? 20.0f * std::log10(peak) : -120.0f;
}

// Splits clock values in two families. These codes are checked against the clocks of the board
// side; all other values are checked against the profile's acceptedClocks and reported differently
// by TOOLPipeGetClock.
bool isClockCode(int32_t clock) {
    return clock == 0 || clock == 5 || clock == 6 || clock == 7 || clock == 10;
}

} // namespace

// Exactly one of the two handles must be non-zero: (5, 0) looks for an output pipe, (0, 5) for an
// input pipe, while (0, 0) and (5, 5) give null.
EngineCardTools::Pipe* EngineCardTools::pipeOf(int32_t output, int32_t input) {
    if ((output != 0) == (input != 0)) return nullptr;
    // The int16_t casts choose the handle-and-direction overload. A plain 0 would be an int, match
    // this two-handle overload again and recurse without end.
    return output != 0 ? pipeOf(output, int16_t(0)) : pipeOf(input, int16_t(1));
}

// Any non-zero direction counts as 1. A handle that exists in the other direction is treated as
// unknown. The pointer leads into pipes_ and dies when the pipe is erased.
EngineCardTools::Pipe* EngineCardTools::pipeOf(int32_t handle, int16_t direction) {
    const auto it = pipes_.find(handle);
    if (it == pipes_.end() || it->second.direction != (direction ? 1 : 0)) return nullptr;
    return &it->second;
}

// A mask names one stream by its single bit. Mask 8 gives stream 3, valid if the pipe has at least
// 4 streams; mask 6 has two bits (6 & 5 is 4) and gives -1, as do 0 and negative masks.
int EngineCardTools::streamOf(const Pipe& pipe, int32_t mask) const {
    if (mask <= 0 || (mask & (mask - 1)) != 0) return -1;
    const int s = std::countr_zero(uint32_t(mask));
    return s < pipe.streams ? s : -1;
}

// Resolves pipe and stream together and records the error itself, so on null the caller just
// returns 0. The comma operator is there because fail() yields a bool where a pointer is due.
EngineCardTools::Pipe* EngineCardTools::target(int32_t output, int32_t input, int32_t mask, int& stream) {
    Pipe* pipe = pipeOf(output, input);
    if (!pipe) return fail(CodesCarte::PipeInvalide), nullptr;
    stream = streamOf(*pipe, mask);
    return stream < 0 ? (fail(CodesCarte::FluxInvalide), nullptr) : pipe;
}

// Same contract for calls that take one handle and a direction. When the pipe is unknown, stream
// is not written, so callers give it a starting value.
EngineCardTools::Pipe* EngineCardTools::target(int32_t handle, int16_t direction, int32_t mask, int& stream) {
    Pipe* pipe = pipeOf(handle, direction);
    if (!pipe) return fail(CodesCarte::PipeInvalide), nullptr;
    stream = streamOf(*pipe, mask);
    return stream < 0 ? (fail(CodesCarte::FluxInvalide), nullptr) : pipe;
}

// Null for a record pipe, which has no mixer, and for a stream outside the mixer's range.
audioengine::Voice* EngineCardTools::voiceOf(Pipe& pipe, int stream) {
    return pipe.mixer && stream >= 0 && stream < pipe.mixer->streamCount() ? &pipe.mixer->stream(stream)
                                                                           : nullptr;
}

// Lends the mixer, which the pipe still owns. Null for an unknown handle and also for a record
// pipe; lastError_ is not touched.
audioengine::Mixer* EngineCardTools::output(int32_t handle) const {
    const auto it = pipes_.find(handle);
    return it == pipes_.end() ? nullptr : it->second.mixer.get();
}

// A pair can be held once per direction: an output pipe and an input pipe may share a number. The
// pair is free again only when its pipe is erased from pipes_, not when it is stopped.
bool EngineCardTools::pairFree(int16_t direction, int16_t pair) const {
    for (const auto& [h, p] : pipes_)
        if (p.direction == direction && p.pair == pair) return false;
    return true;
}

int64_t EngineCardTools::frames(double ms) const {
    return engine_.msToFrames(ms);
}

int32_t EngineCardTools::ms(int64_t frames) const {
    return int32_t(std::llround(engine_.framesToMs(frames)));
}

// --- Pipes -------------------------------------------------------------------------------------------

int16_t EngineCardTools::TOOLAllocatePipeEx(int16_t kind, int16_t& firstAudio, int16_t streams,
                                            int16_t direction, int16_t format, int32_t maxBitRate, int32_t a,
                                            int32_t b, int32_t hostFormat, int32_t& handle) {
    if (enter(QStringLiteral("TOOLAllocatePipeEx"), {n(kind), n(firstAudio), n(streams), n(direction),
                                                     n(format), n(maxBitRate), n(a), n(b), n(hostFormat)}) ||
        !needRegistered())
        return 0;
    // Brought to 0 or 1 first, because the comparisons below and the lookup in pipeOf() rely on
    // just these two values.
    direction = direction ? 1 : 0;
    // The two limits report different codes: too many record streams give TropDeFlux, like a count
    // below 1, while too many play streams give MoinsDeFlux.
    if (streams < 1 || (direction == 1 && streams > kMaxRecordStreams)) return fail(CodesCarte::TropDeFlux);
    if (direction == 0 && streams > profile_.maxStreamsPerPipe) return fail(CodesCarte::MoinsDeFlux);
    const int16_t audios = profile_.monoCount(direction);
    // An odd last audio still makes a pair, so 3 audios give 2 pairs. The cap of 4 turns 12 audios
    // into 4 pairs, not 6.
    const int16_t pairs = int16_t(std::min(4, (audios + 1) / 2));
    int16_t pair = -1;
    // 0 asks for the first free pair. Otherwise the number must be the odd, left audio of a pair:
    // 3 gives pair 1, while 2 or a negative number is refused.
    if (firstAudio == 0) {
        for (int16_t p = 0; p < pairs && pair < 0; ++p)
            if (pairFree(direction, p)) pair = p;
    } else if (firstAudio % 2 == 1 && (firstAudio - 1) / 2 < pairs &&
               pairFree(direction, int16_t((firstAudio - 1) / 2))) {
        pair = int16_t((firstAudio - 1) / 2);
    }
    if (pair < 0) return fail(CodesCarte::AucuneSortieLibre);

    Pipe pipe;
    pipe.direction = direction;
    pipe.pair = pair;
    pipe.streams = streams;
    if (direction == 0) {
        QString why;
        // Every failure from here on returns before nextHandle_ advances and before pipes_
        // changes, so a failed allocation uses up no handle and leaves the pair free.
        const PairOutput route = devices_(pair, &why);
        const std::shared_ptr<audioengine::Device>& device = route.device;
        if (!device) {
            noteError(QStringLiteral("Card pipe on pair %1: no output device (%2)").arg(pair).arg(why));
            return fail(CodesCarte::AucuneSortieLibre);
        }
        // firstChannel counts from 0; the messages add 1 and 2 to show the channel numbers from 1.
        if (!device->fitsOutputAt(route.firstChannel)) {
            noteError(QStringLiteral("Card pipe on pair %1: the device %2 gives %3 channels, the pair needs "
                                     "channels %4 and %5")
                          .arg(pair)
                          .arg(device->name())
                          .arg(device->channels())
                          .arg(route.firstChannel + 1)
                          .arg(route.firstChannel + 2));
            return fail(CodesCarte::AucuneSortieLibre);
        }
        pipe.mixer =
            std::make_unique<audioengine::Mixer>(engine_, streams, QStringLiteral("Card pair %1").arg(pair));
        // Its JACK ports say what it carries: "pair0_L", "pair0_R".
        pipe.mixer->setPortName(QStringLiteral("pair%1").arg(pair));
        if (!device->attach(pipe.mixer.get(), {}, route.firstChannel)) {
            noteError(QStringLiteral("Card pipe on pair %1: the device %2 takes no more outputs")
                          .arg(pair)
                          .arg(device->name()));
            return fail(CodesCarte::AucuneSortieLibre);
        }
        // The output keeps the device it plays on, and the one the engine moves it onto when it is lost.
        pipe.mixer->holdDevice(device);
        note(QStringLiteral("Card pair %1 plays on \"%2\", channels %3 and %4: period %5 frames, output "
                            "latency %6 frames")
                 .arg(pair)
                 .arg(device->name())
                 .arg(route.firstChannel + 1)
                 .arg(route.firstChannel + 2)
                 .arg(device->framesPerBuffer())
                 .arg(device->outputLatencyFrames()));
        // Never on whatever stands at a position now: on the null device until the named one is there;
        // kept by position alone, until a real device stands at it.
        const CardProfile::PairDevice wanted = profile_.pairDevice(pair);
        if (route.standingIn && !wanted.name.isEmpty())
            noteError(
                QStringLiteral("Err: card pair %1: its device \"%2\" is missing from the device list: it "
                               "plays on \"%3\" until it is there")
                    .arg(pair)
                    .arg(wanted.name, device->name()));
        else if (route.standingIn)
            noteError(QStringLiteral("Err: card pair %1: no device stands at position %2 of the device list: "
                                     "it plays on \"%3\" until one is there")
                          .arg(pair)
                          .arg(wanted.position)
                          .arg(device->name()));
        // A device gone under the pair: its owner ends what played there as a failed play ends, then
        // what is left stops, so that the main timer's polling sees no sound that played to its end.
        audioengine::Mixer* mixer = pipe.mixer.get();
        // The number this pipe will receive further down, read ahead for the lambda. It hides the
        // output parameter of the same name, which is not set yet; nothing in between may advance
        // nextHandle_.
        const int32_t handle = nextHandle_;
        // The mixer is both sender and context object, so Qt drops the connection when the mixer
        // is destroyed and the captured pointer is not used after that. The captured this must
        // stay valid as long as the mixer.
        QObject::connect(
            mixer, &audioengine::Mixer::deviceLost, mixer, [this, mixer, pair, handle](const QString& d) {
                noteError(
                    QStringLiteral("Err: card pair %1: its audio device \"%2\" was lost; its streams ended")
                        .arg(pair)
                        .arg(d));
                if (deviceLost_) deviceLost_(handle, pair, d);
                for (int s = 0; s < mixer->streamCount(); ++s)
                    mixer->stream(s).stop(0);
            });
        QObject::connect(mixer, &audioengine::Mixer::deviceJoined, mixer, [this, pair](const QString& d) {
            if (deviceJoined_) deviceJoined_(pair, d);
        });
        // A pipe fills either voices or recordings, according to its direction. The loops over the
        // other, empty vector then do nothing, so stop and release need no branch on direction for
        // them.
        pipe.voices.resize(size_t(streams));
    } else {
        pipe.recordings.resize(size_t(streams));
    }
    pipe.handle = handle = nextHandle_++;
    // Tells the caller which audio was chosen, which matters when it asked with 0: pair 2 comes
    // back as audio 5.
    firstAudio = int16_t(2 * pair + 1);
    note(QStringLiteral("Card pipe %1 allocated: %2 pair %3, %4 streams, formats %5 / host %6 (accepted)")
             .arg(pipe.handle)
             .arg(direction ? QStringLiteral("input") : QStringLiteral("output"))
             .arg(pair)
             .arg(streams)
             .arg(format)
             .arg(hostFormat));
    // Moving the pipe moves the unique_ptr, not the Mixer, so the raw pointers given to the device
    // and to the lambdas above stay good.
    pipes_.emplace(pipe.handle, std::move(pipe));
    return 1;
}

// Recordings are ended and streams closed while their pipe and mixer still exist; the mixer goes
// after them. The map entry stays, and removing it is up to the caller. Releasing an output pipe
// leaves the capture open.
void EngineCardTools::release(Pipe& pipe) {
    for (int s = 0; s < int(pipe.recordings.size()); ++s)
        endRecording(pipe, s);
    if (pipe.mixer) {
        for (int s = 0; s < pipe.mixer->streamCount(); ++s)
            pipe.mixer->stream(s).close();
    }
    // The output leaves its device as it goes.
    pipe.mixer.reset();
    if (pipe.direction == 1) capture_.reset();
}

int16_t EngineCardTools::TOOLReleasePipe(int32_t output, int32_t input) {
    if (enter(QStringLiteral("TOOLReleasePipe"), {n(output), n(input)})) return 0;
    Pipe* pipe = pipeOf(output, input);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    release(*pipe);
    // Must come after release(): pipe points into the map and is dangling once the entry is
    // erased.
    pipes_.erase(pipe->handle);
    return 1;
}

// Plays the streams that were waiting for the pipe's start. The flag is cleared as it is used, so
// a later start does not replay a stream unless it was marked again.
void EngineCardTools::startPipeStreams(Pipe& pipe) {
    for (int s = 0; s < int(pipe.voices.size()); ++s) {
        Stream& slot = pipe.voices[size_t(s)];
        if (!slot.startWithPipe) continue;
        slot.startWithPipe = false;
        if (audioengine::Voice* v = voiceOf(pipe, s)) v->play(true);
    }
}

int16_t EngineCardTools::TOOLPipeStart(int32_t output, int32_t input) {
    if (enter(QStringLiteral("TOOLPipeStart"), {n(output), n(input)})) return 0;
    Pipe* pipe = pipeOf(output, input);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    if (pipe->direction == 1) {
        // With a recordSource_ set, no capture device is needed. The capture is opened before
        // started is set, so a failure here leaves the pipe as it was.
        if (!recordSource_ && !openCapture(*pipe)) return fail(CodesCarte::AucuneSortieLibre);
        // One timer serves the whole object; the isActive() test keeps a second start from
        // resetting its interval.
        if (recordTimerOn_ && !recordTimer_.isActive()) recordTimer_.start();
    }
    pipe->started = true;
    pipe->paused = false;
    startPipeStreams(*pipe);
    return 1;
}

int16_t EngineCardTools::TOOLPipeStop(int32_t output, int32_t input) {
    if (enter(QStringLiteral("TOOLPipeStop"), {n(output), n(input)})) return 0;
    Pipe* pipe = pipeOf(output, input);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    pipe->started = false;
    for (int s = 0; s < int(pipe->voices.size()); ++s) {
        Stream& slot = pipe->voices[size_t(s)];
        // Only loaded slots are marked finished, so an empty stream does not look like one whose
        // sound has ended. The pipe itself stays allocated with its pair.
        if (audioengine::Voice* v = voiceOf(*pipe, s); v && slot.loaded) {
            v->stop(0);
            slot.finished = true;
        }
    }
    for (int s = 0; s < int(pipe->recordings.size()); ++s)
        endRecording(*pipe, s);
    if (pipe->direction == 1) capture_.reset(); // the input is opened again at the next start
    return 1;
}

int16_t EngineCardTools::TOOLPipePause(int32_t output, int32_t input, int16_t pause) {
    if (enter(QStringLiteral("TOOLPipePause"), {n(output), n(input), n(pause)})) return 0;
    Pipe* pipe = pipeOf(output, input);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    // A pipe has to be started before it can be paused or resumed.
    if (!pipe->started) return fail(CodesCarte::ErreurInterne);
    pipe->paused = pause != 0;
    // The mixer test stands in the loop condition because a record pipe has none; for it only the
    // paused flag changes. The void casts give both branches of the conditional the same type.
    for (int s = 0; pipe->mixer && s < pipe->mixer->streamCount(); ++s)
        pipe->paused ? void(pipe->mixer->stream(s).pause()) : void(pipe->mixer->stream(s).resume());
    return 1;
}

// --- Clocks and routing ---------------------------------------------------------------------------------

int16_t EngineCardTools::TOOLPipeSetClockEx(int32_t output, int32_t input, int32_t clock, int32_t board,
                                            int16_t uerInput) {
    if (enter(QStringLiteral("TOOLPipeSetClockEx"), {n(output), n(input), n(clock), n(board), n(uerInput)}))
        return 0;
    Pipe* pipe = pipeOf(output, input);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    // Goes from the pair back to its left audio, the key the profile uses: pair 1 is audio 3.
    const int16_t audio = int16_t(2 * pipe->pair + 1);
    const BoardSide& side = profile_.audioSide(audio, pipe->direction);
    // Each family has its own table: 5 is looked up among the side's clocks, 48000 in
    // acceptedClocks. The narrowing to int16_t loses nothing, as isClockCode() lets through no
    // value above 10.
    const bool ok =
        isClockCode(clock) ? side.clocks.count(int16_t(clock)) > 0 : profile_.acceptedClocks.count(clock) > 0;
    if (!ok) return fail(CodesCarte::HorlogeInvalide);
    // Kept only so that TOOLPipeGetClock can report it; the engine's rate does not change. A
    // refused clock leaves the earlier one in place.
    pipe->clock = clock;
    note(QStringLiteral(
             "Card pipe %1: clock %2 (board %3, synchro input %4) accepted; the engine keeps its own rate")
             .arg(pipe->handle)
             .arg(clock)
             .arg(board)
             .arg(uerInput));
    return 1;
}

int16_t EngineCardTools::TOOLPipeGetClock(int32_t output, int32_t input, int16_t& kind, int32_t& present,
                                          int32_t& value) {
    if (enter(QStringLiteral("TOOLPipeGetClock"), {n(output), n(input)})) return 0;
    Pipe* pipe = pipeOf(output, input);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    const int16_t audio = int16_t(2 * pipe->pair + 1);
    const BoardSide& side = profile_.audioSide(audio, pipe->direction);
    if (isClockCode(pipe->clock)) {
        // For the coded clocks, value is the external clock's frequency, or 1 when that clock is
        // absent or its frequency is not above 0.
        kind = pipe->clock == 10 ? 8 : 1;
        present = side.externalClock.present ? 1 : 0;
        value =
            side.externalClock.present && side.externalClock.frequency > 0 ? side.externalClock.frequency : 1;
    } else {
        kind = 0;
        present = 1;
        // Clock 4 is answered with the engine's current rate; any other value outside the codes is
        // returned as it was set, so 44100 gives 44100.
        value = pipe->clock == 4 ? engine_.sampleRate() : pipe->clock;
    }
    return 1;
}

int16_t EngineCardTools::TOOLPipeDefineDigitalOutput(int32_t handle, int16_t format) {
    if (enter(QStringLiteral("TOOLPipeDefineDigitalOutput"), {n(handle), n(format)})) return 0;
    // The cast again selects the overload with a direction; an input pipe's handle is refused here
    // as PipeInvalide.
    Pipe* pipe = pipeOf(handle, int16_t(0));
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    if (format != 1 && format != 2) return fail(CodesCarte::ParametreInvalide);
    pipe->digitalOutput = format;
    note(QStringLiteral("Card pipe %1: digital output format %2 accepted").arg(handle).arg(format));
    return 1;
}

int16_t EngineCardTools::TOOLPipeDefineDigitalInput(int32_t handle, int16_t source) {
    if (enter(QStringLiteral("TOOLPipeDefineDigitalInput"), {n(handle), n(source)})) return 0;
    Pipe* pipe = pipeOf(handle, int16_t(1));
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    // Checked against a fixed list, not a range: 3 is refused although 2 and 4 pass. A refusal
    // keeps the earlier source.
    if (source != 1 && source != 2 && source != 4 && source != 65 && source != 66)
        return fail(CodesCarte::ParametreInvalide);
    pipe->digitalInput = source;
    note(QStringLiteral("Card pipe %1: digital input source %2 accepted").arg(handle).arg(source));
    return 1;
}

// --- Levels ---------------------------------------------------------------------------------------------

void EngineCardTools::applyLevel(Pipe& pipe) {
    if (pipe.mixer)
        pipe.mixer->setLevelDb(pipe.levels[0][0] + pipe.levels[1][0], pipe.levels[0][1] + pipe.levels[1][1]);
}

int16_t EngineCardTools::TOOLPipeSetLevel(int32_t handle, int16_t direction, int16_t kind, float left,
                                          float right) {
    if (enter(QStringLiteral("TOOLPipeSetLevel"), {n(handle), n(direction), n(kind), f(left), f(right)}))
        return 0;
    Pipe* pipe = pipeOf(handle, direction);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    if (kind != 0 && kind != 1) return fail(CodesCarte::ParametreInvalide);
    // Tested before the values, so with hardware levels even a value out of range reports
    // NiveauMateriel.
    if (profile_.levelsByHardware) return fail(CodesCarte::NiveauMateriel);
    auto valid = [](float v) { return std::isfinite(v) && v >= -240.0f && v <= 40.0f; };
    // Both sides are checked before either is stored, so a bad right level does not leave a new
    // left one behind.
    if (!valid(left) || !valid(right)) return fail(CodesCarte::ParametreInvalide);
    pipe->levels[kind][0] = left;
    pipe->levels[kind][1] = right;
    applyLevel(*pipe);
    return 1;
}

int16_t EngineCardTools::TOOLPipeGetLevel(int32_t handle, int16_t direction, int16_t kind, float& left,
                                          float& right) {
    if (enter(QStringLiteral("TOOLPipeGetLevel"), {n(handle), n(direction), n(kind)})) return 0;
    Pipe* pipe = pipeOf(handle, direction);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    if (kind != 0 && kind != 1) return fail(CodesCarte::ParametreInvalide);
    // Returns the stored level of this one kind, not the sum that applyLevel() sends to the mixer.
    left = pipe->levels[kind][0];
    right = pipe->levels[kind][1];
    return 1;
}

int16_t EngineCardTools::TOOLPipeGetVuMeter(int32_t handle, int16_t direction, float& vuLeft, float& vuRight,
                                            float& peakLeft, float& peakRight) {
    if (enter(QStringLiteral("TOOLPipeGetVuMeter"), {n(handle), n(direction)})) return 0;
    Pipe* pipe = pipeOf(handle, direction);
    if (!pipe) return fail(CodesCarte::PipeInvalide);
    std::pair<float, float> peaks{pipe->peaks[0], pipe->peaks[1]};
    if (pipe->mixer) {
        // The output's meters read its streams' sum; the card meters after the pipe's level.
        peaks = pipe->mixer->takePeaks();
        // Decibels become a factor through 10^(dB/20): a total level of -20 dB gives 0.1, so a
        // peak of 0.5 is metered as 0.05, about -26 dB.
        peaks.first *= std::pow(10.0f, (pipe->levels[0][0] + pipe->levels[1][0]) / 20.0f);
        peaks.second *= std::pow(10.0f, (pipe->levels[0][1] + pipe->levels[1][1]) / 20.0f);
    }
    // Reading empties the pipe's own peaks, so the next call reports only what arrives after this
    // one. Two readers of the same record pipe would take peaks from each other.
    pipe->peaks[0] = pipe->peaks[1] = 0.0f;
    // The VU value and the peak value are the same figure here.
    peakLeft = vuLeft = toDb(peaks.first);
    peakRight = vuRight = toDb(peaks.second);
    return 1;
}

int16_t EngineCardTools::TOOLStreamSetDigitalLevel(int32_t handle, int32_t mask, float level) {
    if (enter(QStringLiteral("TOOLStreamSetDigitalLevel"), {n(handle), n(mask), f(level)})) return 0;
    int s = -1;
    Pipe* pipe = target(handle, int16_t(0), mask, s);
    // target() has already set the error code, so a plain 0 is returned to keep it.
    if (!pipe) return 0;
    // There is no lower limit, unlike the -240 dB of TOOLPipeSetLevel: any finite level up to 40
    // dB is accepted.
    if (!std::isfinite(level) || level > 40.0f) return fail(CodesCarte::ParametreInvalide);
    pipe->voices[size_t(s)].levelDb = level;
    // The voice is used without a null test: target() found the stream within pipe.streams, the
    // count the mixer was built with. The second argument is 10 ms in frames, 480 at 48000 Hz.
    voiceOf(*pipe, s)->setGainDb(level, frames(10));
    return 1;
}

} // namespace soundcard
