/*
 * Drives numbered audio streams on one output device and reports what happens to them as Qt
 * signals. The set-up calls end in bind, which replaces the mixer and the per-stream settings;
 * until it succeeds, stream calls are refused. Nearly all stream members pass through check, which
 * journals the call and finds the Voice, then act on that voice and on the matching StreamState.
 * Results of a call are announced through later, after the call has returned, while events from
 * the render arrive through onEngineEvent. Volume, smoothing and tempo live in StreamState, so
 * they outlast a load but not a new bind.
 */
#include "platform/player/amp3dj.h"

#include "platform/audioengine/decoder.h"
#include "platform/audioengine/device.h"
#include "platform/audioengine/engine.h"
#include "platform/audioengine/mixer.h"
#include "platform/audioengine/voice.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <cmath>

using audioengine::StreamEvent;
using audioengine::StreamStatus;
using audioengine::Voice;

namespace {

// One value for every instance. It is read at each call, so a change takes effect at once: it
// decides which members are refused and whether fades come from smoothingMs (7 and up) or from
// fadeInMs and fadeOutMs (below 7).
float gReportedVersion = 7.0f;

// A volume change without smoothing still moves over this, so that it never clicks.
constexpr double kVolumeRampMs = 10.0;
constexpr int kTagMaxLength = 255;

// Journal arguments of every numeric type pass through double, so whole numbers print without a
// decimal point: 1500 gives "1500" and 2.5 gives "2.5". Tests that compare journal lines depend on
// this form.
QString num(double v) {
    return QString::number(v);
}

// Outside text (an internet radio's tags) reaches logs and labels: no control characters, no line
// breaks, a bounded length.
QString cleanTag(const QString& text) {
    // Each unwanted character becomes one space rather than vanishing, so words on two lines stay
    // apart: "A\nB\n" gives "A B" once the ends are trimmed. The limit counts characters before
    // the trim, so the result may be shorter than 255 but not longer.
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kTagMaxLength));
    for (QChar c : text) {
        if (out.size() >= kTagMaxLength) break;
        out.append(c.category() == QChar::Other_Control || c == QChar(0x2028) || c == QChar(0x2029)
                       ? QChar(' ')
                       : c);
    }
    return out.trimmed();
}

} // namespace

Amp3dj::Amp3dj(int16_t index, audioengine::Engine& engine, QObject* parent)
    : QObject(parent), index_(index), engine_(engine), vuMeter_(*this) {}

// The streams must be closed and the mixer gone while the engine reference and the other members
// still exist.
Amp3dj::~Amp3dj() {
    release();
}

float Amp3dj::ReportedVersion() {
    return gReportedVersion;
}
void Amp3dj::SetReportedVersion(float version) {
    gReportedVersion = version;
}

QString Amp3dj::ControlVersion() const {
    return QString::number(double(ReportedVersion()), 'f', 2);
}
QString Amp3dj::EngineVersion() const {
    return audioengine::Engine::versionText();
}

// ------------------------------------------------------------------------------------------------
// Helpers

void Amp3dj::note(const QString& member, const QStringList& args) {
    if (journalOn_)
        journal_.append(member + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')'));
}

// Counts a planned failure down and removes it once used up. With times 2, the first call leaves 1
// and the second reaches 0 and erases the entry, so the third call runs normally. The code is
// written only when the answer is true.
bool Amp3dj::injected(const QString& member, int32_t& code) {
    auto it = failures_.find(member);
    if (it == failures_.end()) return false;
    code = it->code;
    if (--it->left <= 0) failures_.erase(it);
    return true;
}

void Amp3dj::InjectFailure(const QString& member, int32_t code, int times) {
    // A second injection for the same member replaces the first, including the calls it had left.
    failures_[member] = {code, times};
}

// Gives null both when no device is bound and when the number is out of range. It neither journals
// nor sets the last error, which is why the silent queries call it directly instead of going
// through check.
Voice* Amp3dj::voice(int16_t stream) {
    if (!mixer_ || stream < 0 || stream >= mixer_->streamCount()) return nullptr;
    return &mixer_->stream(stream);
}

// The common start of a stream member: journal, version, injected failure, binding, stream number.
int32_t Amp3dj::check(const QString& member, const QStringList& args, int16_t stream, Voice*& v,
                      float since) {
    // The order matters. A refused call is still journaled, and a call refused for its version
    // does not use up an injected failure. Only an Ok answer promises that v is set, so callers
    // must return on any other code before touching v or streams_. Success leaves lastError_ as it
    // was; only the set-up calls clear it.
    note(member, args);
    int32_t code = 0;
    if (since > 0.0f && newer(since)) return fail(CodesPlayer::NonPrisEnCharge);
    if (injected(member, code)) return fail(code);
    v = voice(stream);
    if (!v) return fail(CodesPlayer::JoueurInvalide);
    return CodesPlayer::Ok;
}

int64_t Amp3dj::frames(double milliseconds) const {
    return engine_.msToFrames(milliseconds);
}
double Amp3dj::ms(int64_t f) const {
    return engine_.framesToMs(f);
}

void Amp3dj::later(std::function<void()> raise) {
    // Whatever the render raised before this call is posted first, so events keep their order.
    engine_.flushEvents();
    // The signal is queued on this object, so a handler may call back into the player without
    // running inside the member that caused the event. The guarded pointer keeps the closure from
    // using the object after its destruction.
    QPointer<Amp3dj> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, raise = std::move(raise)] {
            if (self) raise();
        },
        Qt::QueuedConnection);
}

// ------------------------------------------------------------------------------------------------
// Set-up

int16_t Amp3dj::GetDeviceCount() {
    note(QStringLiteral("GetDeviceCount"), {});
    // A set-up's listing begins here: the list as the machine has it now.
    engine_.refreshDevices();
    return int16_t(engine_.outputDevices().size());
}

QString Amp3dj::GetDeviceDescription(int16_t device) {
    note(QStringLiteral("GetDeviceDescription"), {num(device)});
    // Works on the list as it stands, without a refresh, so walking the indexes after
    // GetDeviceCount does not itself change their meaning. An index outside the list gives an
    // empty text.
    const auto list = engine_.outputDevices();
    return device >= 0 && device < list.size() ? list.at(device).name : QString();
}

int16_t Amp3dj::DeviceIndexOf(const QString& name) {
    return int16_t(engine_.outputDeviceIndex(name));
}

int16_t Amp3dj::NullDeviceIndex() {
    return int16_t(engine_.nullDeviceIndex());
}

// Clears the last error first, so that after a set-up call GetLastError speaks of that call alone.
// Both the indexed and the named form look up failures under "InitDJSystem"; one injected under
// "InitDJSystemNamed" is not consulted here.
bool Amp3dj::initAllowed(int16_t players) {
    int32_t code = 0;
    lastError_ = 0;
    if (injected(QStringLiteral("InitDJSystem"), code)) {
        lastError_ = code;
        return false;
    }
    if (players < 1 || players > 24) {
        lastError_ = CodesPlayer::ParametreHorsLimites;
        return false;
    }
    return true;
}

int32_t Amp3dj::InitDJSystem(int16_t players, quintptr windowHandle, int16_t device0, int16_t device1,
                             int16_t device2, int16_t device3) {
    note(QStringLiteral("InitDJSystem"),
         {num(players), num(double(windowHandle)), num(device0), num(device1), num(device2), num(device3)});
    if (!initAllowed(players)) return 0;
    // Up to the call of bind, every refusal leaves the present binding and its streams untouched,
    // because only bind releases them. The other three device indexes go no further than the
    // journal.
    if (device0 < 0 || device0 >= engine_.outputDevices().size()) {
        lastError_ = CodesPlayer::PeripheriqueInvalide;
        return 0;
    }
    QString why;
    std::shared_ptr<audioengine::Device> device = engine_.openOutputDevice(device0, &why);
    if (!device) {
        lastError_ = CodesPlayer::PiloteInvalide;
        return 0;
    }
    return bind(players, std::move(device), device0);
}

int32_t Amp3dj::InitDJSystemNamed(int16_t players, quintptr windowHandle, const QString& deviceName,
                                  bool* standingIn) {
    note(QStringLiteral("InitDJSystemNamed"), {num(players), num(double(windowHandle)), deviceName});
    if (!initAllowed(players)) return 0;
    QString why;
    bool waiting = false;
    std::shared_ptr<audioengine::Device> device =
        engine_.openNamedOutputDevice(deviceName, &why, 2, &waiting);
    // Reported even when the opening failed, so the caller's flag is written on every path that
    // gets past initAllowed.
    if (standingIn) *standingIn = waiting;
    if (!device) {
        lastError_ = CodesPlayer::PiloteInvalide;
        return 0;
    }
    // Standing in, it plays on the null device, and routes as the null device's.
    const int index = waiting ? engine_.nullDeviceIndex() : engine_.outputDeviceIndex(deviceName);
    return bind(players, std::move(device), int16_t(index));
}

int32_t Amp3dj::InitDJSystemOn(int16_t players, std::shared_ptr<audioengine::Device> device) {
    note(QStringLiteral("InitDJSystemOn"), {num(players)});
    lastError_ = 0;
    if (players < 1 || players > 24 || !device) {
        lastError_ = CodesPlayer::ParametreHorsLimites;
        return 0;
    }
    // A device made by the caller has no place in the engine's list. With -1 stored, no valid
    // index can match it, so setOutputDevice answers NonPrisEnCharge for every listed device.
    return bind(players, std::move(device), -1);
}

int32_t Amp3dj::bind(int16_t players, std::shared_ptr<audioengine::Device> device, int16_t deviceIndex) {
    // The old output goes before the new one is attached, so a failed attach leaves the instance
    // unbound rather than back on its former device. The capture file is read at the attach below,
    // which is why it has to be set beforehand.
    release();
    mixer_ = std::make_unique<audioengine::Mixer>(engine_, players, QStringLiteral("Player %1").arg(index_));
    // Its JACK ports say what it carries: "pipe0_L", "pipe0_R", or "prelisten_L"...
    mixer_->setPortName(index_ == kPreListen ? QStringLiteral("prelisten")
                                             : QStringLiteral("pipe%1").arg(index_));
    if (!device->attach(mixer_.get(), captureFile_)) {
        mixer_.reset();
        lastError_ = CodesPlayer::PiloteInvalide;
        return 0;
    }
    // The output keeps the device it plays on, and the one the engine moves it onto when it is lost.
    mixer_->holdDevice(std::move(device));
    deviceIndex_ = deviceIndex;
    // One fresh state per stream: volume returns to 0 dB, smoothing to 0 and tempo to 1.0. The
    // size equals the mixer's stream count, so a number accepted by voice is also a valid index
    // here.
    streams_.assign(size_t(players), StreamState{});
    connect(mixer_.get(), &audioengine::Mixer::streamEvent, this, &Amp3dj::onEngineEvent);
    connect(mixer_.get(), &audioengine::Mixer::deviceLost, this, &Amp3dj::onDeviceLost);
    return players;
}

// Stops with a fade of 0 and ignores the results: no SoundStopped is queued here, and DeviceLost
// stands for all the streams. The mixer stays, so the instance remains bound and its loaded sounds
// are not closed by this.
void Amp3dj::onDeviceLost(const QString& device) {
    for (int s = 0; s < mixer_->streamCount(); ++s)
        mixer_->stream(s).stop(0);
    emit DeviceLost(index_, device);
}

// Asks the mixer, not deviceIndex_, because the engine can move the output to another device after
// the binding. This holds for the period and the latency below too.
QString Amp3dj::BoundDeviceName() const {
    const audioengine::Device* d = mixer_ ? mixer_->device() : nullptr;
    return d ? d->name() : QString();
}

int Amp3dj::BoundDevicePeriod() const {
    const audioengine::Device* d = mixer_ ? mixer_->device() : nullptr;
    return d ? d->framesPerBuffer() : 0;
}

int64_t Amp3dj::BoundDeviceLatency() const {
    const audioengine::Device* d = mixer_ ? mixer_->device() : nullptr;
    return d ? d->outputLatencyFrames() : 0;
}

// Raises no SoundClosed or SoundStopped for the streams it closes. It may be called when nothing
// is bound, as on a first bind. StreamState entries stay in place until the next bind, but without
// a mixer check refuses every stream before they can be read.
void Amp3dj::release() {
    if (mixer_) {
        for (int s = 0; s < mixer_->streamCount(); ++s)
            mixer_->stream(s).close();
    }
    // The output leaves its device as it goes.
    mixer_.reset();
    deviceIndex_ = -1;
}

void Amp3dj::ResetEngine() {
    note(QStringLiteral("ResetEngine"), {});
    release();
}

void Amp3dj::ResetControl(int16_t players, quintptr windowHandle, int16_t device0, int16_t device1,
                          int16_t device2, int16_t device3) {
    note(QStringLiteral("ResetControl"), {});
    // The inner set-up call would journal itself as well, so the journal is switched off around it
    // and then put back as it was, which may have been off. The answer is dropped, but a failure
    // can still be read with GetLastError.
    const bool journal = journalOn_;
    journalOn_ = false;
    InitDJSystem(players, windowHandle, device0, device1, device2, device3);
    journalOn_ = journal;
}

void Amp3dj::ResetControlNamed(int16_t players, quintptr windowHandle, const QString& deviceName) {
    note(QStringLiteral("ResetControl"), {});
    const bool journal = journalOn_;
    journalOn_ = false;
    InitDJSystemNamed(players, windowHandle, deviceName);
    journalOn_ = journal;
}

// Moves nothing; it only confirms the device already in use. Bound to index 2, a request for 2
// answers Ok, a request for another listed device answers NonPrisEnCharge, and an index outside
// the list answers PeripheriqueInvalide.
int32_t Amp3dj::setOutputDevice(const QString& member, int16_t stream, int16_t device, float since) {
    Voice* v = nullptr;
    if (int32_t c = check(member, {num(stream), num(device)}, stream, v, since)) return c;
    if (device < 0 || device >= engine_.outputDevices().size())
        return fail(CodesPlayer::PeripheriqueInvalide);
    // Streams of one instance play on the device it is bound to.
    return device == deviceIndex_ ? CodesPlayer::Ok : fail(CodesPlayer::NonPrisEnCharge);
}

int32_t Amp3dj::SetPlayerOutputDevice(int16_t stream, int16_t device) {
    return setOutputDevice(QStringLiteral("SetPlayerOutputDevice"), stream, device, 5.0f);
}

int32_t Amp3dj::SetPlayerOutputDeviceLegacy(int16_t stream, int16_t device) {
    return setOutputDevice(QStringLiteral("SetPlayerOutputDeviceLegacy"), stream, device, 0.0f);
}

int32_t Amp3dj::EndSetup(int32_t value) {
    note(QStringLiteral("EndSetup"), {num(value)});
    return CodesPlayer::Ok;
}

// ------------------------------------------------------------------------------------------------
// Streams

int32_t Amp3dj::LoadSoundFast(int16_t stream, const QString& nativePath) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("LoadSoundFast"), {num(stream), nativePath}, stream, v)) return c;
    QString why;
    if (!v->load(nativePath, &why)) {
        engine_.log(audioengine::LogLevel::Warning,
                    QStringLiteral("Player %1: %2 not loaded: %3").arg(index_).arg(nativePath, why));
        return fail(CodesPlayer::FichierInvalide);
    }
    // Reached only after a successful load, so a failed one keeps the earlier tags and title. New
    // tags appear only when ReadSoundInfo is called.
    StreamState& st = streams_[size_t(stream)];
    st.tags.clear();
    st.title.clear();
    later([this, stream] { emit SoundLoaded(index_, stream, 0); });
    return CodesPlayer::Ok;
}

int32_t Amp3dj::SeekSound(int16_t stream, int32_t playedMs) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("SeekSound"), {num(stream), num(playedMs)}, stream, v)) return c;
    if (v->status() == StreamStatus::Empty) return fail(CodesPlayer::AucunSonCharge);
    if (playedMs < 0) return fail(CodesPlayer::ParametreHorsLimites);
    // Played time becomes file time through the stream's ratio: at +10 percent, 10000 ms played is
    // 10000 * 1.1 = 11000 ms in the file. A position the voice refuses is answered as out of
    // range.
    return v->seek(frames(playedMs * streams_[size_t(stream)].tempo))
               ? CodesPlayer::Ok
               : fail(CodesPlayer::ParametreHorsLimites);
}

// Expects a stream number that check has accepted, as it indexes without testing. Only the upper
// end is limited: 15 dB is stored and applied as 12, while low values pass unchanged. At version 7
// with smoothing 300 the change takes 300 ms; with smoothing 0, or at an older version, it takes
// 10 ms.
int32_t Amp3dj::applyVolume(int16_t stream, float db) {
    StreamState& st = streams_[size_t(stream)];
    st.volumeDb = std::min(db, kVolumeMaxDb);
    const double ramp = ReportedVersion() >= 7.0f && st.smoothingMs > 0 ? st.smoothingMs : kVolumeRampMs;
    mixer_->stream(stream).setGainDb(st.volumeDb, frames(ramp));
    return CodesPlayer::Ok;
}

int32_t Amp3dj::StreamVolumeSet(int16_t stream, float db, int16_t scale) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("StreamVolumeSet"), {num(stream), num(double(db)), num(scale)},
                          stream, v, 5.0f))
        return c;
    return applyVolume(stream, db);
}

int32_t Amp3dj::StreamVolumeSetLegacy(int16_t stream, float db, int16_t scale) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("StreamVolumeSetLegacy"), {num(stream), num(double(db)), num(scale)},
                          stream, v))
        return c;
    return applyVolume(stream, db);
}

float Amp3dj::StreamVolumeGet(int16_t stream, int16_t scale) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("StreamVolumeGet"), {num(stream), num(scale)}, stream, v, 5.0f))
        return float(c);
    // The level last asked for, after the upper limit, and not the level a running ramp has
    // reached.
    return streams_[size_t(stream)].volumeDb;
}

int32_t Amp3dj::StreamVolumeSmoothingSet(int16_t stream, int16_t mode, int32_t timeMs, int16_t a, int16_t b) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("StreamVolumeSmoothingSet"),
                          {num(stream), num(mode), num(timeMs), num(a), num(b)}, stream, v, 7.0f))
        return c;
    if (timeMs < 0) return fail(CodesPlayer::ParametreHorsLimites);
    // Only stored here. It is used at the next volume change, start or stop, so a ramp already
    // running keeps its length.
    streams_[size_t(stream)].smoothingMs = timeMs;
    return CodesPlayer::Ok;
}

int32_t Amp3dj::SetSmoothingTimeLength(int16_t stream, int32_t fadeInMs, int32_t fadeOutMs) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("SetSmoothingTimeLength"),
                          {num(stream), num(fadeInMs), num(fadeOutMs)}, stream, v))
        return c;
    if (fadeInMs < 0 || fadeOutMs < 0) return fail(CodesPlayer::ParametreHorsLimites);
    streams_[size_t(stream)].fadeInMs = fadeInMs;
    streams_[size_t(stream)].fadeOutMs = fadeOutMs;
    return CodesPlayer::Ok;
}

// Has to run after prepare and before play, so that the start already carries the fade. Only one
// of the two stored lengths counts: at version 7, smoothingMs 200 and fadeInMs 500 give 200 ms; at
// version 5 they give 500 ms.
void Amp3dj::startFadeIn(int16_t stream, Voice& v) {
    const StreamState& st = streams_[size_t(stream)];
    const int32_t fade = ReportedVersion() >= 7.0f ? st.smoothingMs : st.fadeInMs;
    v.setFadeIn(frames(fade), audioengine::FadeCurve::Linear);
}

int32_t Amp3dj::PlaySound(int16_t stream) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("PlaySound"), {num(stream)}, stream, v)) return c;
    const StreamStatus s = v->status();
    if (s == StreamStatus::Empty) return fail(CodesPlayer::AucunSonCharge);
    // A stream that is fading out counts as playing, so it is left as it is and no SoundPlaying is
    // raised.
    if (s == StreamStatus::Playing || s == StreamStatus::Stopping) return CodesPlayer::Ok;
    // Goes through the whole public member, so the journal shows both PlaySound and ResumeSound,
    // and a failure injected for ResumeSound applies here too.
    if (s == StreamStatus::Paused) return ResumeSound(stream);
    audioengine::PlayPlan plan;
    if (s == StreamStatus::Ended) plan.from = 0; // a sound played to its end starts again
    if (!v->prepare(plan)) return fail(CodesPlayer::AucunSonCharge);
    startFadeIn(stream, *v);
    v->play(true);
    later([this, stream] { emit SoundPlaying(index_, stream); });
    return CodesPlayer::Ok;
}

int32_t Amp3dj::PauseSound(int16_t stream) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("PauseSound"), {num(stream)}, stream, v)) return c;
    if (v->status() == StreamStatus::Empty) return fail(CodesPlayer::AucunSonCharge);
    // When the voice reports that nothing was paused, for instance because it was not playing, the
    // answer is still Ok but no signal follows.
    if (v->pause()) later([this, stream] { emit SoundPaused(index_, stream); });
    return CodesPlayer::Ok;
}

int32_t Amp3dj::ResumeSound(int16_t stream) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("ResumeSound"), {num(stream)}, stream, v)) return c;
    if (v->status() == StreamStatus::Empty) return fail(CodesPlayer::AucunSonCharge);
    if (v->resume()) later([this, stream] { emit SoundPlaying(index_, stream); });
    return CodesPlayer::Ok;
}

int32_t Amp3dj::StopSound(int16_t stream, int32_t fadeOutMs) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("StopSound"), {num(stream), num(fadeOutMs)}, stream, v)) return c;
    const StreamState& st = streams_[size_t(stream)];
    // Only a negative length asks for the stored fade; 0 is a real value and means no fade. With
    // smoothing 300 at version 7, -1 fades for 300 ms and 0 for none. The journal above keeps the
    // value the caller gave.
    if (fadeOutMs < 0) fadeOutMs = ReportedVersion() >= 7.0f ? st.smoothingMs : st.fadeOutMs;
    switch (v->stop(frames(fadeOutMs), audioengine::FadeCurve::Linear)) {
    case Voice::StopResult::Empty:
        return fail(CodesPlayer::ErreurInconnue);
    // Raised here only when the voice stopped at once. Queuing it for Fading as well would report
    // the same stop twice, because onEngineEvent also raises SoundStopped.
    case Voice::StopResult::Stopped:
        later([this, stream] { emit SoundStopped(index_, stream); });
        break;
    case Voice::StopResult::Fading:     // SoundStopped comes from the render at the end of the fade
    case Voice::StopResult::NotPlaying: // nothing changes, nothing is raised
        break;
    }
    return CodesPlayer::Ok;
}

int32_t Amp3dj::CloseSound(int16_t stream) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("CloseSound"), {num(stream)}, stream, v)) return c;
    if (v->status() == StreamStatus::Empty) return CodesPlayer::Ok;
    // A close that comes before the end of a fade-out ends the fade: the stop is reported first.
    if (v->finishFade()) later([this, stream] { emit SoundStopped(index_, stream); });
    v->close();
    later([this, stream] { emit SoundClosed(index_, stream); });
    return CodesPlayer::Ok;
}

// Common to the looped and the single range. The bounds are file times and are not multiplied by
// the tempo, unlike those of SeekSound and the triggers.
int32_t Amp3dj::playRange(const QString& member, const QStringList& args, int16_t stream, int32_t fromMs,
                          int32_t toMs, bool loop) {
    Voice* v = nullptr;
    if (int32_t c = check(member, args, stream, v)) return c;
    const StreamStatus s = v->status();
    if (s == StreamStatus::Empty) return fail(CodesPlayer::AucunSonCharge);
    if (fromMs < 0) return fail(CodesPlayer::ParametreHorsLimites);
    audioengine::PlayPlan plan;
    plan.from = frames(fromMs);
    // -1 stands for the end of the sound. From 2000 to 5000 keeps its end, while from 2000 to
    // 1000, 0 or -1 runs to the end. An end at or past a known length also becomes -1; with an
    // unknown length the bound is kept as given.
    plan.to = toMs > fromMs ? frames(toMs) : -1;
    if (v->duration() > 0 && plan.to >= v->duration()) plan.to = -1;
    plan.loop = loop;
    // Taken from the status read before prepare. On a stream that is playing, fading out or
    // paused, only the plan is replaced: there is no fade-in, no call of play and no SoundPlaying.
    const bool playing =
        s == StreamStatus::Playing || s == StreamStatus::Stopping || s == StreamStatus::Paused;
    if (!v->prepare(plan)) return fail(CodesPlayer::AucunSonCharge);
    if (!playing) {
        startFadeIn(stream, *v);
        v->play(true);
        later([this, stream] { emit SoundPlaying(index_, stream); });
    }
    return CodesPlayer::Ok;
}

int32_t Amp3dj::PlaySoundRangeLoop(int16_t stream, int32_t fromMs, int32_t toMs, int32_t count) {
    return playRange(QStringLiteral("PlaySoundRangeLoop"), {num(stream), num(fromMs), num(toMs), num(count)},
                     stream, fromMs, toMs, true);
}

int32_t Amp3dj::PlaySoundRange(int16_t stream, int32_t fromMs, int32_t toMs) {
    return playRange(QStringLiteral("PlaySoundRange"), {num(stream), num(fromMs), num(toMs)}, stream, fromMs,
                     toMs, false);
}

int32_t Amp3dj::SetTempoPerc(int16_t stream, float percent) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("SetTempoPerc"), {num(stream), num(double(percent))}, stream, v))
        return c;
    // The small margin lets a value through that float rounding has pushed just past 20.
    if (std::fabs(percent) > kTempoMaxPercent + 1e-4f) return fail(CodesPlayer::ParametreHorsLimites);
    const double ratio = 1.0 + double(percent) / 100.0;
    // Kept in both places: the voice needs the ratio for the sound, and SeekSound and addTrigger
    // need it to convert played time. +10 gives 1.1 and -20 gives 0.8.
    streams_[size_t(stream)].tempo = ratio;
    v->setTempo(ratio);
    return CodesPlayer::Ok;
}

int32_t Amp3dj::addTrigger(const QString& member, int16_t stream, int16_t id, int32_t playedMs, float since) {
    Voice* v = nullptr;
    if (int32_t c = check(member, {num(stream), num(id), num(playedMs)}, stream, v, since)) return c;
    if (id < 0 || id >= kTriggers || playedMs < 0) return fail(CodesPlayer::ParametreHorsLimites);
    // An existing trigger is not moved; it must be removed before the same id can be set again.
    if (v->hasTrigger(id)) return fail(CodesPlayer::DeclencheurExiste);
    // Converted with the ratio in force now: at -10 percent, 8000 ms played is stored as 7200 ms
    // in the file. Set the tempo before the triggers if they are meant for the new one.
    v->setTrigger(id, frames(playedMs * streams_[size_t(stream)].tempo));
    return CodesPlayer::Ok;
}

int32_t Amp3dj::removeTrigger(const QString& member, int16_t stream, int16_t id, float since) {
    Voice* v = nullptr;
    if (int32_t c = check(member, {num(stream), num(id)}, stream, v, since)) return c;
    if (id < 0 || id >= kTriggers) return fail(CodesPlayer::ParametreHorsLimites);
    return v->clearTrigger(id) ? CodesPlayer::Ok : fail(CodesPlayer::DeclencheurAbsent);
}

int32_t Amp3dj::AddTrigger(int16_t stream, int16_t id, int32_t playedMs) {
    return addTrigger(QStringLiteral("AddTrigger"), stream, id, playedMs, 4.0f);
}
int32_t Amp3dj::RemoveTrigger(int16_t stream, int16_t id) {
    return removeTrigger(QStringLiteral("RemoveTrigger"), stream, id, 4.0f);
}
int32_t Amp3dj::AddTriggerLegacy(int16_t stream, int16_t id, int32_t playedMs) {
    return addTrigger(QStringLiteral("AddTriggerLegacy"), stream, id, playedMs, 0.0f);
}
int32_t Amp3dj::RemoveTriggerLegacy(int16_t stream, int16_t id) {
    return removeTrigger(QStringLiteral("RemoveTriggerLegacy"), stream, id, 0.0f);
}

int32_t Amp3dj::GetSoundPosition(int16_t stream) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("GetSoundPosition"), {num(stream)}, stream, v)) return c;
    return int32_t(std::lround(ms(v->position())));
}

int32_t Amp3dj::positionEx(const QString& member, int16_t stream, double& fileMs, bool duration) {
    Voice* v = nullptr;
    if (int32_t c = check(member, {num(stream)}, stream, v, 7.0f)) return c;
    // A negative length from the voice means it is not known, which is told apart from nothing
    // being loaded. The position has no such test. On every failure fileMs keeps the caller's
    // value.
    if (duration && (v->status() == StreamStatus::Empty || v->duration() < 0))
        return fail(v->status() == StreamStatus::Empty ? CodesPlayer::AucunSonCharge
                                                       : CodesPlayer::InformationIndisponible);
    fileMs = ms(duration ? v->duration() : v->position());
    return CodesPlayer::Ok;
}

int32_t Amp3dj::GetSoundPositionEx(int16_t stream, double& fileMs, int32_t) {
    return positionEx(QStringLiteral("GetSoundPositionEx"), stream, fileMs, false);
}

int32_t Amp3dj::GetSoundDurationEx(int16_t stream, double& fileMs, int32_t) {
    return positionEx(QStringLiteral("GetSoundDurationEx"), stream, fileMs, true);
}

int32_t Amp3dj::GetSoundDuration(int16_t stream) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("GetSoundDuration"), {num(stream)}, stream, v)) return c;
    if (v->status() == StreamStatus::Empty) return fail(CodesPlayer::AucunSonCharge);
    if (v->duration() < 0) return fail(CodesPlayer::InformationIndisponible);
    return int32_t(std::lround(ms(v->duration())));
}

audioengine::SoundLengths Amp3dj::LoadedLengths(int16_t stream) {
    Voice* v = voice(stream);
    return v ? v->lengthsMs() : audioengine::SoundLengths{};
}

int32_t Amp3dj::GetSoundFileDuration(const QString& nativePath) {
    note(QStringLiteral("GetSoundFileDuration"), {nativePath});
    int32_t code = 0;
    // Repeats the order of check by hand, because there is no stream to look up; the call
    // therefore works on an instance that is not bound. The decoder is opened at the engine's
    // rate, so its frame count can go through ms like any other, and it is closed on return.
    if (newer(4.0f)) return fail(CodesPlayer::NonPrisEnCharge);
    if (injected(QStringLiteral("GetSoundFileDuration"), code)) return fail(code);
    std::unique_ptr<audioengine::Decoder> d =
        audioengine::Decoder::open(nativePath, engine_.sampleRate(), nullptr);
    if (!d) return fail(CodesPlayer::FichierInvalide);
    if (d->durationFrames() < 0) return fail(CodesPlayer::InformationIndisponible);
    return int32_t(std::lround(ms(d->durationFrames())));
}

int16_t Amp3dj::GetStreamStatus(int16_t stream) {
    Voice* v = nullptr;
    // A failure comes back as its negative code, so callers must test for that before comparing
    // with 0 to 3.
    if (int32_t c = check(QStringLiteral("GetStreamStatus"), {num(stream)}, stream, v)) return int16_t(c);
    switch (v->status()) {
    case StreamStatus::Playing:
    case StreamStatus::Stopping:
        return 1;
    case StreamStatus::Paused:
        return 2;
    case StreamStatus::Loaded:
    case StreamStatus::Stopped:
    case StreamStatus::Ended:
        return 3;
    case StreamStatus::Empty:
        break;
    }
    return 0;
}

// ------------------------------------------------------------------------------------------------
// Internet streams and tags

int32_t Amp3dj::LoadInternetStream(int16_t stream, const QString& address) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("LoadInternetStream"), {num(stream), address}, stream, v)) return c;
    if (address.trimmed().isEmpty()) return fail(CodesPlayer::ParametreHorsLimites);
    streams_[size_t(stream)].tags.clear();
    // Events the render has raised for the earlier sound are posted before those of the new
    // address. Ok only means that the opening has begun; its outcome arrives later as a
    // NetworkState event. The buffer length is read at this call.
    engine_.flushEvents();
    return v->loadNetwork(address.trimmed(), int(bufferMs_), nullptr)
               ? CodesPlayer::Ok
               : fail(CodesPlayer::ErreurTamponInternet);
}

int32_t Amp3dj::ReadSoundInfo(int16_t stream) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("ReadSoundInfo"), {num(stream)}, stream, v)) return c;
    // An Empty voice that already has a path is let through; only one with neither a sound nor a
    // path is refused.
    if (v->status() == StreamStatus::Empty && v->path().isEmpty()) return fail(CodesPlayer::AucunSonCharge);
    StreamState& st = streams_[size_t(stream)];
    // Takes a cleaned copy that replaces the previous one. GetTagCount and GetTagText read this
    // copy, so their answers stay consistent until the next reading or load.
    st.tags.clear();
    for (const auto& [key, value] : v->metadata())
        st.tags.append({cleanTag(key), cleanTag(value)});
    st.title = cleanTag(v->streamTitle());
    return CodesPlayer::Ok;
}

namespace {
QString stationName(const QList<QPair<QString, QString>>& tags) {
    // The order of the keys decides, not that of the tags: with title "Song" listed before
    // icy-name "Radio", the answer is "Radio". Keys are compared with their case, and an empty
    // value falls through to the next match.
    for (const char* key : {"icy-name", "title", "TITLE", "Title"})
        for (const auto& [k, v] : tags)
            if (k == QLatin1String(key) && !v.isEmpty()) return v;
    return {};
}
} // namespace

int32_t Amp3dj::GetTagCount(int16_t stream, int16_t kind) {
    Voice* v = nullptr;
    if (int32_t c = check(QStringLiteral("GetTagCount"), {num(stream), num(kind)}, stream, v)) return c;
    const StreamState& st = streams_[size_t(stream)];
    switch (kind) {
    case 0:
        return stationName(st.tags).isEmpty() ? 0 : 1;
    case 2:
        return int32_t(st.tags.size());
    case 3:
        return st.title.isEmpty() ? 0 : 1;
    default:
        return 0;
    }
}

QString Amp3dj::GetTagText(int16_t stream, int16_t kind, int16_t index) {
    Voice* v = nullptr;
    if (check(QStringLiteral("GetTagText"), {num(stream), num(kind), num(index)}, stream, v)) return {};
    const StreamState& st = streams_[size_t(stream)];
    if (kind == 0 && index == 0) return stationName(st.tags);
    if (kind == 3 && index == 0) return st.title;
    // Cleaned a second time because joining can exceed the limit: a key and a value of 255
    // characters each would make 511 with the sign, and this cuts them back to 255. Any other kind
    // or index gives an empty text.
    if (kind == 2 && index >= 0 && index < st.tags.size())
        return cleanTag(st.tags.at(index).first + QLatin1Char('=') + st.tags.at(index).second);
    return {};
}

std::pair<float, float> Amp3dj::StreamPeaks(int16_t stream) {
    // Uses voice directly, so a meter that polls it neither fills the journal nor changes the last
    // error. Without a stream both levels are 0.
    Voice* v = voice(stream);
    return v ? v->takePeaks() : std::pair<float, float>{0.0f, 0.0f};
}

// ------------------------------------------------------------------------------------------------
// Engine events, on the main thread

void Amp3dj::onEngineEvent(const StreamEvent& e) {
    const int16_t s = e.stream;
    switch (e.kind) {
    case StreamEvent::Done:
        emit SoundDone(index_, s);
        break;
    case StreamEvent::Stopped:
        emit SoundStopped(index_, s);
        break;
    case StreamEvent::Trigger:
        emit TriggerReached(index_, s, int16_t(e.value));
        break;
    case StreamEvent::LoopDone:
        emit RangeLoopDone(index_, s, 0);
        break;
    case StreamEvent::DurationChanged:
        // The position in the event is the length in frames, announced in whole seconds: 61400 ms
        // gives 61 and 61500 ms gives 62.
        emit DurationChanged(index_, s, int32_t(std::lround(ms(e.filePos) / 1000.0)));
        break;
    case StreamEvent::NetworkState:
        // Zero means buffering has begun, a positive value that the stream is ready, and a
        // negative one that it failed. A ready stream raises three signals in this order, so
        // handlers of DownloadComplete can count on StreamLoaded having been raised before.
        if (e.value == 0) {
            emit DownloadBuffering(index_, s, 0);
        } else if (e.value > 0) {
            emit DownloadBuffering(index_, s, 1);
            emit StreamLoaded(index_, s, 1);
            emit DownloadComplete(index_, s);
        } else {
            emit StreamLoaded(index_, s, 0);
        }
        break;
    case StreamEvent::MetadataChanged:
        emit MetaTagChanged(index_, s);
        break;
    case StreamEvent::Underrun:
        break; // counted and logged by the engine
    }
}
