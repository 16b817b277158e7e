// Registration, errors and the survey: answers from the card profile.

#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/soundcard/engine_card_text.h"
#include "platform/soundcard/engine_card_tools.h"

namespace soundcard {

using detail::f;
using detail::n;

namespace {

// Turns an error code into the text that TOOLGetErrorString hands out. A code without a case here
// comes back as "Unknown error", so a new constant in CodesCarte needs its own case to be readable
// by callers.
QByteArray description(int16_t code) {
    switch (code) {
    case CodesCarte::PiloteAbsent:
        return "The application is not registered with the card";
    case CodesCarte::ErreurInterne:
        return "The operation is not possible in this state";
    case CodesCarte::TropDeFlux:
        return "Zero or too many streams are requested";
    case CodesCarte::ParametreInvalide:
        return "A parameter is out of range";
    case CodesCarte::AucuneSortieLibre:
        return "No audio input or output is available";
    case CodesCarte::FormatNonSupporte:
        return "The sound file cannot be decoded";
    case CodesCarte::HorlogeInvalide:
        return "The card cannot follow this clock";
    case CodesCarte::NiveauMateriel:
        return "The level is managed by the card's own settings";
    case CodesCarte::MoinsDeFlux:
        return "Not enough streams left: ask for fewer";
    case CodesCarte::PipeInvalide:
        return "No pipe has this handle";
    case CodesCarte::FluxInvalide:
        return "No stream has this mask";
    case CodesCarte::FichierIntrouvable:
        return "The file cannot be opened";
    case CodesCarte::FichierEnCours:
        return "The file is in use";
    case CodesCarte::EnregistrementImpossible:
        return "The record file cannot be written";
    default:
        return "Unknown error";
    }
}

// Audio numbers start at 1 and stop at the smaller of the profile's count and 8. With a count of
// 12, audio 8 passes and 9 is refused; with a count of 0 nothing passes. The explicit int16_t on
// std::min is needed because the literal 8 is an int and the types would not deduce.
bool validAudio(int16_t audio, int16_t count) {
    return audio >= 1 && audio <= std::min<int16_t>(count, 8);
}

} // namespace

EngineCardTools::EngineCardTools(audioengine::Engine& engine, CardProfile profile, DeviceProvider devices)
    : engine_(engine), profile_(std::move(profile)), devices_(std::move(devices)) {
    // An empty provider is replaced by one that opens devices through the engine. This reads
    // profile_ and devices_, not the parameters, which were moved from in the initialiser list.
    if (!devices_) devices_ = engineDevices(engine_, profile_);
    recordTimer_.setInterval(20);
    // The timer is only prepared here, at 20 ms; TOOLPipeStart sets it running for a record pipe.
    // The callback captures this, so it must not fire once the object is gone.
    recordTimer_.callOnTimeout([this] { pumpRecording(); });
}

// Each remaining pipe goes through the same release as in TOOLReleasePipe, so recordings are ended
// and streams closed before the members are destroyed. release() does not erase from pipes_, which
// keeps this loop's iterator valid.
EngineCardTools::~EngineCardTools() {
    for (auto& [handle, pipe] : pipes_)
        release(pipe);
}

// Builds the default device provider. The engine is captured by reference and must outlive the
// returned function; the profile is captured by copy, so later changes to the caller's profile do
// not reach it.
EngineCardTools::DeviceProvider EngineCardTools::engineDevices(audioengine::Engine& engine,
                                                               const CardProfile& profile) {
    return [&engine, profile](int pair, QString* error) {
        const CardProfile::PairDevice device = profile.pairDevice(pair);
        const int channels = profile.channelsNeeded(device);
        PairOutput out;
        // A name wins over a position, and a device with neither, as none() reports it, goes to
        // the null device. Only the named and positioned openings can set standingIn, so a pair
        // meant for the null device is not reported as missing its own.
        if (!device.name.isEmpty())
            out.device = engine.openNamedOutputDevice(device.name, error, channels, &out.standingIn);
        else if (device.none())
            out.device = engine.openOutputDevice(engine.nullDeviceIndex(), error, channels);
        else
            out.device = engine.openPositionedOutputDevice(device.position, error, channels, &out.standingIn);
        // Filled in even when the opening failed; the caller has to test out.device before it uses
        // the channel.
        out.firstChannel = profile.pairFirstChannel(pair);
        return out;
    };
}

// Common entry of the card calls. The result reads the other way round from fail(): true means the
// call is refused and the caller must return 0 at once. The call is journalled before refused() is
// asked, so refused calls appear in the journal too.
bool EngineCardTools::enter(const QString& operation, std::initializer_list<QString> args) {
    // Each call that comes through here starts with a clean error, so lastError_ tells about the
    // latest such call only.
    lastError_ = 0;
    if (journalOn_)
        journal_.append(operation + QLatin1Char('(') + QStringList(args).join(QStringLiteral(", ")) +
                        QLatin1Char(')'));
    int16_t code = 0;
    if (refused(operation, code)) {
        lastError_ = code;
        return true;
    }
    return false;
}

// Stores the code and returns false, which becomes 0 in the int16_t methods. That lets one "return
// fail(...)" both record the error and report the failure.
bool EngineCardTools::fail(int16_t code) {
    lastError_ = code;
    return false;
}

// Must be called after enter(), which would otherwise wipe the code set here. Callers write
// "enter(...) || !needRegistered()": if enter() refuses, the second half is not evaluated and the
// refusal's own code stays.
bool EngineCardTools::needRegistered() {
    return registered_ || fail(CodesCarte::PiloteAbsent);
}

void EngineCardTools::note(const QString& text) const {
    if (log_) log_(text);
}

// Unlike note(), which drops the text when there is no log_ callback, an error then goes to the
// engine's log.
void EngineCardTools::noteError(const QString& text) const {
    if (log_)
        log_(text);
    else
        engine_.log(audioengine::LogLevel::Error, text);
}

// --- Registration and errors --------------------------------------------------------------------

int16_t EngineCardTools::TOOLRegister(quintptr window, const QString& program, int32_t a, int32_t b) {
    // The window handle is left out of the journal line; a and b are written there and have no
    // other effect.
    if (enter(QStringLiteral("TOOLRegister"), {program, n(a), n(b)})) return 0;
    registered_ = true;
    return 1;
}

// Only clears the flag. Pipes stay allocated, and the calls that do not ask needRegistered(), such
// as TOOLPipeStop and TOOLReleasePipe, keep working on them.
int16_t EngineCardTools::TOOLUnregister() {
    if (enter(QStringLiteral("TOOLUnregister"))) return 0;
    registered_ = false;
    return 1;
}

int16_t EngineCardTools::TOOLGetVersions(int16_t& driverMajor, int16_t& driverMinor, int16_t& driverRelease,
                                         int16_t& libraryMajor, int16_t& libraryMinor,
                                         int16_t& libraryRelease) {
    // Answers without registration, since only enter() is asked. The driver's numbers come from
    // the profile, the library's from libraryVersion().
    if (enter(QStringLiteral("TOOLGetVersions"))) return 0;
    const CardVersion lib = libraryVersion();
    driverMajor = profile_.driver.major;
    driverMinor = profile_.driver.minor;
    driverRelease = profile_.driver.release;
    libraryMajor = lib.major;
    libraryMinor = lib.minor;
    libraryRelease = lib.release;
    return 1;
}

// Journals by hand instead of calling enter(), which would reset lastError_ to 0 before it could
// be read. Reading does not clear the code, so asking twice gives the same answer.
int16_t EngineCardTools::TOOLGetLastError(int16_t a, int16_t b) {
    if (journalOn_) journal_.append(QStringLiteral("TOOLGetLastError(%1, %2)").arg(a).arg(b));
    return lastError_;
}

// Bypasses enter() as well, so fetching the text of an error leaves lastError_ as it was. The code
// is the caller's argument and need not be the last error.
int16_t EngineCardTools::TOOLGetErrorString(int16_t code, int16_t size, char* text, char* unused) {
    if (journalOn_) journal_.append(QStringLiteral("TOOLGetErrorString(%1, %2)").arg(code).arg(size));
    detail::copyText(description(code), text, size);
    return 1;
}

// --- Survey ---------------------------------------------------------------------------------------

int16_t EngineCardTools::TOOLHowManyInputs(int16_t& count) {
    // On failure the output parameter is left untouched. The other survey calls do the same: they
    // write their results only after the last check.
    if (enter(QStringLiteral("TOOLHowManyInputs")) || !needRegistered()) return 0;
    count = profile_.monoInputs;
    return 1;
}

int16_t EngineCardTools::TOOLHowManyOutputs(int16_t& count) {
    if (enter(QStringLiteral("TOOLHowManyOutputs")) || !needRegistered()) return 0;
    count = profile_.monoOutputs;
    return 1;
}

int16_t EngineCardTools::TOOLGetMonitor(int16_t audio, int16_t& monitor, int16_t& unused) {
    if (enter(QStringLiteral("TOOLGetMonitor"), {n(audio)}) || !needRegistered()) return 0;
    // The survey calls report an audio number out of range with this code, not with
    // ParametreInvalide.
    if (!validAudio(audio, profile_.monoInputs)) return fail(CodesCarte::AucuneSortieLibre);
    monitor = profile_.inputAudio(audio).monitor;
    return 1;
}

int16_t EngineCardTools::TOOLGetLevelFeatures(int16_t audio, int16_t direction, int16_t zero, float& maxLevel,
                                              float& offsetGain, float& variableGain,
                                              float& variableGainStep) {
    if (enter(QStringLiteral("TOOLGetLevelFeatures"), {n(audio), n(direction), n(zero)}) || !needRegistered())
        return 0;
    // The bound must be taken for the same direction as the audioSide() lookup below: a number
    // valid among the inputs may not exist among the outputs.
    if (!validAudio(audio, profile_.monoCount(direction))) return fail(CodesCarte::AucuneSortieLibre);
    const LevelFeatures& l = profile_.audioSide(audio, direction).levels;
    maxLevel = l.maxLevel;
    offsetGain = l.offsetGain;
    variableGain = l.variableGain;
    variableGainStep = l.variableGainStep;
    return 1;
}

int16_t EngineCardTools::TOOLGetInputInfosEx(int16_t audio, int32_t& info) {
    if (enter(QStringLiteral("TOOLGetInputInfosEx"), {n(audio)}) || !needRegistered()) return 0;
    if (!validAudio(audio, profile_.monoInputs)) return fail(CodesCarte::AucuneSortieLibre);
    info = profile_.inputAudio(audio).info;
    return 1;
}

int16_t EngineCardTools::TOOLGetOutputInfosEx(int16_t audio, int32_t& info) {
    if (enter(QStringLiteral("TOOLGetOutputInfosEx"), {n(audio)}) || !needRegistered()) return 0;
    if (!validAudio(audio, profile_.monoOutputs)) return fail(CodesCarte::AucuneSortieLibre);
    info = profile_.outputAudio(audio).info;
    return 1;
}

int16_t EngineCardTools::TOOLGetBoardInfosEx(int16_t audio, int16_t direction, int16_t textSize,
                                             int16_t& boardType, int16_t& busType, int16_t& firstInput,
                                             int16_t& nbInputs, int16_t& firstOutput, int16_t& nbOutputs,
                                             char* text, int32_t& unused1, int32_t& unused2,
                                             int32_t& unused3) {
    if (enter(QStringLiteral("TOOLGetBoardInfosEx"), {n(audio), n(direction), n(textSize)}) ||
        !needRegistered())
        return 0;
    if (!validAudio(audio, profile_.monoCount(direction))) return fail(CodesCarte::AucuneSortieLibre);
    // A reference into the profile, not a copy; the fields are copied out to the caller one by one
    // below.
    const BoardSide& b = profile_.audioSide(audio, direction);
    boardType = b.boardType;
    busType = b.busType;
    firstInput = b.firstInput;
    nbInputs = b.nbInputs;
    firstOutput = b.firstOutput;
    nbOutputs = b.nbOutputs;
    // The name is converted to Latin-1 before it is copied, and textSize goes along as the size of
    // the caller's buffer.
    detail::copyText(b.name.toLatin1(), text, textSize);
    return 1;
}

int16_t EngineCardTools::TOOLGetInputInfoClockCapabilities(int16_t audio, int16_t clock, int16_t& capable) {
    if (enter(QStringLiteral("TOOLGetInputInfoClockCapabilities"), {n(audio), n(clock)}) || !needRegistered())
        return 0;
    if (!validAudio(audio, profile_.monoInputs)) return fail(CodesCarte::AucuneSortieLibre);
    // A clock the input lacks is an answer, not an error: the call returns 1 with capable at 0.
    // Callers must look at both values.
    capable = profile_.inputAudio(audio).clocks.count(clock) ? 1 : 0;
    return 1;
}

int16_t EngineCardTools::TOOLGetOutputInfoClockCapabilities(int16_t audio, int16_t clock, int16_t& capable) {
    if (enter(QStringLiteral("TOOLGetOutputInfoClockCapabilities"), {n(audio), n(clock)}) ||
        !needRegistered())
        return 0;
    if (!validAudio(audio, profile_.monoOutputs)) return fail(CodesCarte::AucuneSortieLibre);
    // Same rule as for the inputs, against the output's own set of clocks.
    capable = profile_.outputAudio(audio).clocks.count(clock) ? 1 : 0;
    return 1;
}

int16_t EngineCardTools::TOOLGetBoardFeaturesInfo(int16_t audio, int16_t direction, int32_t& cardPlayFormat,
                                                  int32_t& hostPlayFormat, int32_t& cardRecFormat,
                                                  int32_t& hostRecFormat, int32_t& playEffect,
                                                  int32_t& recordEffect, int32_t& dspFeature,
                                                  int32_t& unused1, int32_t& unused2) {
    if (enter(QStringLiteral("TOOLGetBoardFeaturesInfo"), {n(audio), n(direction)}) || !needRegistered())
        return 0;
    // The direction picks both the bound and the side, so one call serves inputs and outputs. The
    // two unused parameters are not written.
    if (!validAudio(audio, profile_.monoCount(direction))) return fail(CodesCarte::AucuneSortieLibre);
    const BoardFeatures& b = profile_.audioSide(audio, direction).features;
    cardPlayFormat = b.cardPlayFormat;
    hostPlayFormat = b.hostPlayFormat;
    cardRecFormat = b.cardRecFormat;
    hostRecFormat = b.hostRecFormat;
    playEffect = b.playEffect;
    recordEffect = b.recordEffect;
    dspFeature = b.dspFeature;
    return 1;
}

int16_t EngineCardTools::TOOLGetBoardExternalClock(int16_t audio, int16_t direction, int16_t kind,
                                                   int16_t& present, int32_t& frequency) {
    if (enter(QStringLiteral("TOOLGetBoardExternalClock"), {n(audio), n(direction), n(kind)}) ||
        !needRegistered())
        return 0;
    if (!validAudio(audio, profile_.monoCount(direction))) return fail(CodesCarte::AucuneSortieLibre);
    // The side holds a single external clock: kind is journalled but does not change the answer.
    // The frequency is copied even when present is 0.
    const ExternalClock& c = profile_.audioSide(audio, direction).externalClock;
    present = c.present ? 1 : 0;
    frequency = c.frequency;
    return 1;
}

int16_t EngineCardTools::TOOLGetDigitalInputExternalClock(int16_t audio, int16_t& present,
                                                          int32_t& frequency) {
    if (enter(QStringLiteral("TOOLGetDigitalInputExternalClock"), {n(audio)}) || !needRegistered()) return 0;
    if (!validAudio(audio, profile_.monoInputs)) return fail(CodesCarte::AucuneSortieLibre);
    // Reads digitalInputClock, a separate entry from the externalClock that
    // TOOLGetBoardExternalClock reports.
    const ExternalClock& c = profile_.inputAudio(audio).digitalInputClock;
    present = c.present ? 1 : 0;
    frequency = c.frequency;
    return 1;
}

} // namespace soundcard
