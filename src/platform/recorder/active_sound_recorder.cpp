/*
 * Records one audio engine input into an encoded file or into memory, and answers its callers with
 * numeric codes. A start opens the encoder, then the input; a timer then runs Pump(), which hands
 * the blocks read to writeInput() for gain, peak levels and writing. Stopping goes through
 * finish(), which drains the input, closes the encoder and gives a memory recording to the
 * RecordedSound. Commands such as starting, pausing and stopping pass through enter() first, which
 * can journal them or make them fail on request. status_ (0 idle, 1 recording, 2 paused) and the
 * process-wide reportedVersion decide which calls are accepted.
 */
#include "platform/recorder/active_sound_recorder.h"

#include "platform/audioengine/engine.h"

#include <QMetaObject>
#include <algorithm>
#include <cmath>

namespace {

// Shared by all recorders of the process. At 3.5, Stop() is accepted (it needs 3.0), while
// InitRecordingSystem, RecorderSetMode and StartFromDirectSoundDevice refuse until 4.0 or more is
// set.
float reportedVersion = 3.5f;

// The most frames taken by one read, which also sizes buffer_. With an engine at 48000 Hz a 20 ms
// tick brings about 960 frames, so one block holds two ticks; Pump() loops for longer delays.
constexpr int kPumpFrames = 2048;
constexpr int kPumpMs = 20;

// A volume of 0 to 100 as the gain applied to the input: 100 leaves it as it is, each step less is
// a dB less, 0 is silence.
float gainOf(int volume) {
    // 94 gives 10^(-0.3), about half the amplitude. Zero needs its own case because the formula
    // would still let 0.00001 of the signal through.
    return volume <= 0 ? 0.0f : std::pow(10.0f, float(volume - 100) / 20.0f);
}

struct FormatDesc {
    int rate;
    int bits;
    int channels;
};

// The formats every input offers, best first; a one-input device offers the mono ones only.
constexpr FormatDesc kFormats[] = {
    {48000, 16, 2}, {48000, 16, 1}, {44100, 16, 2}, {44100, 16, 1}, {32000, 16, 2},
    {32000, 16, 1}, {22050, 16, 2}, {22050, 16, 1}, {22050, 8, 2},  {22050, 8, 1},
    {11025, 16, 1}, {11025, 8, 1},  {8000, 16, 1},  {8000, 8, 1},
};

std::vector<FormatDesc> formatsFor(int channels) {
    std::vector<FormatDesc> list;
    // The table's order is kept, since callers name a format by its index in this list. A
    // one-input device gets the 9 mono entries, so its format 0 is 48000 Hz, 16 bits, mono; an
    // unknown device has 0 channels and gets none.
    for (const FormatDesc& f : kFormats)
        if (f.channels <= channels) list.push_back(f);
    return list;
}

QString describe(const FormatDesc& f) {
    return QStringLiteral("%1 Hz, %2 bits, %3")
        .arg(f.rate)
        .arg(f.bits)
        .arg(f.channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"));
}

} // namespace

// ------------------------------------------------------------------------------------------------
// The recorded sound

int32_t RecordedSound::FreeMemory() {
    int32_t code = 0;
    if (owner_.enter(QStringLiteral("RecordedSound.FreeMemory"), {}, code)) return code;
    samples_.clear();
    // clear() may keep the allocation; this asks for the memory itself to be given back.
    samples_.shrink_to_fit();
    return CodesRecorder::Ok;
}

int32_t RecordedSound::Stop() {
    int32_t code = 0;
    if (owner_.enter(QStringLiteral("RecordedSound.Stop"), {}, code)) return code;
    // Nothing is ever played back here; a status forced to playing is ended.
    if (owner_.forcedStatus_ == 5 || owner_.forcedStatus_ == 6) {
        // -1 ends the forcing, so GetRecorderStatus() reports the recorder's own status again.
        owner_.forcedStatus_ = -1;
        return CodesRecorder::Ok;
    }
    return CodesRecorder::ErreurInconnue;
}

int32_t RecordedSound::DurationMs() const {
    // Samples are interleaved: 88200 of them in stereo at 44100 Hz are 44100 frames, hence 1000
    // ms. The 64-bit count keeps the multiplication by 1000 from overflowing, which 32 bits would
    // do after about 48 s at that rate, and the two max() calls prevent a division by zero.
    const int64_t frames = int64_t(samples_.size()) / std::max(channels_, 1);
    return int32_t(frames * 1000 / std::max(rate_, 1));
}

// ------------------------------------------------------------------------------------------------
// Set-up

ActiveSoundRecorder::ActiveSoundRecorder(int16_t index, audioengine::Engine& engine, QObject* parent)
    : QObject(parent), index_(index), engine_(engine), recorded_(*this),
      buffer_(size_t(kPumpFrames) * 2, 0.0f) {
    pump_.setInterval(kPumpMs);
    connect(&pump_, &QTimer::timeout, this, [this] { Pump(); });
}

ActiveSoundRecorder::~ActiveSoundRecorder() {
    // A recording still running is closed without finish(): the input's last frames are not read
    // and no RecordingStopped is sent.
    if (file_) file_->close();
}

float ActiveSoundRecorder::ReportedVersion() {
    return reportedVersion;
}

void ActiveSoundRecorder::SetReportedVersion(float version) {
    reportedVersion = version;
}

QString ActiveSoundRecorder::ControlVersion() const {
    return QString::number(double(reportedVersion), 'f', 2);
}

QString ActiveSoundRecorder::EngineVersion() const {
    return audioengine::Engine::versionText();
}

bool ActiveSoundRecorder::enter(const QString& member, const QStringList& args, int32_t& code) {
    // Journaled before the failure lookup, so a call made to fail leaves its line too.
    if (journalOn_)
        journal_ << member + QLatin1Char('(') + args.join(QStringLiteral(", ")) + QLatin1Char(')');
    auto it = failures_.find(member);
    if (it == failures_.end()) return false;
    // code is written only when a failure is due; otherwise the caller's value stays and the call
    // goes on. The count drops after use: with times at 2 the next two calls fail and the third
    // passes, and with 0 or less one call still fails.
    code = it->first;
    if (--it->second <= 0) failures_.erase(it);
    return true;
}

void ActiveSoundRecorder::InjectFailure(const QString& member, int32_t code, int times) {
    // Replaces a failure already set for the same member, its remaining count included.
    failures_[member] = {code, times};
}

int32_t ActiveSoundRecorder::InitRecordingSystem(quintptr windowHandle) {
    int32_t code = 0;
    if (enter(QStringLiteral("InitRecordingSystem"), {QString::number(windowHandle)}, code)) return code;
    // Below 4.0 only InitRecordingSystemLegacy() can initialise; both set the same flag, so
    // whichever comes second gets DejaInitialise.
    if (reportedVersion < 4.0f) return CodesRecorder::NonPrisEnCharge;
    if (initialised_) return CodesRecorder::DejaInitialise;
    initialised_ = true;
    return CodesRecorder::Ok;
}

int32_t ActiveSoundRecorder::InitRecordingSystemLegacy(quintptr windowHandle, int32_t reserved, bool flag) {
    int32_t code = 0;
    if (enter(QStringLiteral("InitRecordingSystemLegacy"),
              {QString::number(windowHandle), QString::number(reserved), QString::number(flag ? -1 : 0)},
              code))
        return code;
    if (initialised_) return CodesRecorder::DejaInitialise;
    initialised_ = true;
    return CodesRecorder::Ok;
}

int16_t ActiveSoundRecorder::GetInputDevicesCount() {
    // hidden_ zeroes the count alone, which is enough for start() and the device setters to refuse
    // every device number.
    return ready() && !hidden_ ? int16_t(engine_.inputDevices().size()) : int16_t(0);
}

QString ActiveSoundRecorder::GetInputDeviceDesc(int16_t device) {
    const auto list = engine_.inputDevices();
    return ready() && device >= 0 && device < list.size() ? list.at(device).name : QString();
}

int ActiveSoundRecorder::channelsOf(int16_t device) {
    const auto list = engine_.inputDevices();
    // 0 stands for an unknown device as well, and from it follow no channels and no formats.
    return ready() && device >= 0 && device < list.size() ? list.at(device).channels : 0;
}

int16_t ActiveSoundRecorder::GetInputDeviceChannelsCount(int16_t device) {
    const int n = channelsOf(device);
    // A channel here is a pair of inputs: 8 inputs make 4 channels, 5 make 2 with the last input
    // left out, and a single input counts as one channel.
    return int16_t(n <= 1 ? n : n / 2);
}

QString ActiveSoundRecorder::GetInputDeviceChannelDesc(int16_t device, int16_t channel) {
    if (channel < 0 || channel >= GetInputDeviceChannelsCount(device)) return {};
    if (channelsOf(device) == 1) return QStringLiteral("Input 1");
    // Channel 2 is named "Inputs 5-6".
    return QStringLiteral("Inputs %1-%2").arg(2 * channel + 1).arg(2 * channel + 2);
}

int32_t ActiveSoundRecorder::SetInputDeviceChannelDefault(int16_t device, int16_t channel) {
    int32_t code = 0;
    if (enter(QStringLiteral("SetInputDeviceChannelDefault"),
              {QString::number(device), QString::number(channel)}, code))
        return code;
    if (!ready()) return CodesRecorder::NonInitialise;
    if (device < 0 || device >= GetInputDevicesCount()) return CodesRecorder::PeripheriqueInvalide;
    if (channel < 0 || channel >= GetInputDeviceChannelsCount(device)) return CodesRecorder::CanalInvalide;
    defaultDevice_ = device;
    defaultChannel_ = channel;
    return CodesRecorder::Ok;
}

int32_t ActiveSoundRecorder::RecorderChangeInputDevice(int16_t device) {
    int32_t code = 0;
    if (enter(QStringLiteral("RecorderChangeInputDevice"), {QString::number(device)}, code)) return code;
    if (!ready()) return CodesRecorder::NonInitialise;
    if (device < 0 || device >= GetInputDevicesCount()) return CodesRecorder::PeripheriqueInvalide;
    defaultDevice_ = device;
    // Back to the first pair, since the pair chosen before may not exist on the new device.
    defaultChannel_ = 0;
    return CodesRecorder::Ok;
}

int16_t ActiveSoundRecorder::GetInputDeviceFormatsCount(int16_t device) {
    // -1 means the list is still being built, as opposed to 0, a device without formats.
    if (enumerating_) return -1;
    if (testDescriptions_) return int16_t(descriptionsForTest_.size());
    return int16_t(formatsFor(channelsOf(device)).size());
}

QString ActiveSoundRecorder::GetInputDeviceFormatDesc(int16_t device, int16_t format) {
    if (testDescriptions_) return descriptionsForTest_.value(format);
    const auto list = formatsFor(channelsOf(device));
    return format >= 0 && format < int(list.size()) ? describe(list[size_t(format)]) : QString();
}

void ActiveSoundRecorder::SetInputDeviceChannelVolume(int16_t device, int16_t channel, int16_t volume) {
    int32_t code = 0;
    if (enter(QStringLiteral("SetInputDeviceChannelVolume"),
              {QString::number(device), QString::number(channel), QString::number(volume)}, code))
        return;
    // Device and channel share one key: device 1, channel 2 is 66. Keys stay distinct while
    // channels are below 64. The pair is not checked against the devices present, and the volume
    // is kept for the next start.
    volumes_[device * 64 + channel] = std::clamp<int16_t>(volume, 0, 100);
    // Takes effect at once on a recording in progress or paused, but only if it uses this same
    // pair.
    if (status_ != 0 && device * 64 + channel == volumeKey_) gain_ = gainOf(volumes_[volumeKey_]);
}

int16_t ActiveSoundRecorder::InputDeviceChannelVolume(int16_t device, int16_t channel) const {
    return volumes_.value(device * 64 + channel, 100);
}

// ------------------------------------------------------------------------------------------------
// Record format

int32_t ActiveSoundRecorder::RecorderSetMode(int16_t mode) {
    int32_t code = 0;
    if (enter(QStringLiteral("RecorderSetMode"), {QString::number(mode)}, code)) return code;
    if (reportedVersion < 4.0f) return CodesRecorder::NonPrisEnCharge;
    if (status_ != 0) return CodesRecorder::Occupe;
    mode_ = mode;
    return CodesRecorder::Ok;
}

int32_t ActiveSoundRecorder::RecorderSetModeLegacy(int16_t mode) {
    int32_t code = 0;
    if (enter(QStringLiteral("RecorderSetModeLegacy"), {QString::number(mode)}, code)) return code;
    if (status_ != 0) return CodesRecorder::Occupe;
    mode_ = mode;
    return CodesRecorder::Ok;
}

ActiveSoundRecorder::Target ActiveSoundRecorder::target(int frequency, int channels, int bits) const {
    // The newer interface writes its object, the older the control's own properties.
    const bool newer = reportedVersion >= 4.0f;
    Target t;
    t.format = newer ? newer_.Format : EncodeFormat;
    recorder::EncodeSettings& s = t.settings;
    s.sampleRate = frequency;
    s.channels = channels;
    s.bits = bits <= 8 ? 8 : 16;
    // Format numbers without a case of their own are written as WAV.
    switch (t.format) {
    case 0:
        s.codec = recorder::Codec::Memory;
        break;
    case 2: {
        s.codec = recorder::Codec::Mp3;
        const int preset = newer ? int(newer_.Mp3.Second) : Mp3Preset;
        // Presets 0, 1, 2 and 3 give 2, 4, 0 and -1; other values fall back to 4, as preset 1
        // does.
        s.quality = preset == 1 ? 4 : preset == 0 ? 2 : preset == 2 ? 0 : preset == 3 ? -1 : 4;
        break;
    }
    case 3:
        s.codec = recorder::Codec::Wma;
        // Maps 0 to 100 onto 32000 to 192000: 50 gives 112000.
        s.quality = 32000.0 + std::clamp(WmaValue, 0.0, 100.0) * 1600.0;
        break;
    case 4:
        s.codec = recorder::Codec::Ogg;
        s.quality = std::clamp(newer ? newer_.Ogg.Second : OggValue, 0.0, 10.0);
        break;
    case 6:
        s.codec = recorder::Codec::Aac;
        // The setting is in thousands: 128 gives 128000, within 10000 to 500000.
        s.quality = std::clamp(newer ? newer_.Aac.Second : AacValue, 10.0, 500.0) * 1000.0;
        break;
    default:
        s.codec = recorder::Codec::Wav;
        break;
    }
    return t;
}

// ------------------------------------------------------------------------------------------------
// Recording

int32_t ActiveSoundRecorder::StartFromDirectSoundDevice(int16_t device, int16_t channel,
                                                        const QString& nativePath) {
    int32_t code = 0;
    if (enter(QStringLiteral("StartFromDirectSoundDevice"),
              {QString::number(device), QString::number(channel), nativePath}, code))
        return code;
    if (reportedVersion < 4.0f) return CodesRecorder::NonPrisEnCharge;
    // An unknown device also asks for 2 channels here, but start() refuses it before the format is
    // used.
    return start(device, channel, 44100, channelsOf(device) == 1 ? 1 : 2, 16, nativePath);
}

int32_t ActiveSoundRecorder::RecorderStartParam(int32_t frequency, int32_t channels, int32_t bits,
                                                const QString& nativePath) {
    int32_t code = 0;
    if (enter(QStringLiteral("RecorderStartParam"),
              {QString::number(frequency), QString::number(channels), QString::number(bits), nativePath},
              code))
        return code;
    // start() does not check the format itself, so values from the caller must be stopped here.
    if (frequency < 8000 || frequency > 192000 || channels < 1 || channels > 2 || (bits != 8 && bits != 16))
        return CodesRecorder::FormatInvalide;
    return start(defaultDevice_, defaultChannel_, frequency, channels, bits, nativePath);
}

int32_t ActiveSoundRecorder::start(int16_t device, int16_t channel, int frequency, int channels, int bits,
                                   const QString& path) {
    if (!ready()) return CodesRecorder::NonInitialise;
    if (status_ != 0) return CodesRecorder::Occupe;
    if (device < 0 || device >= GetInputDevicesCount()) return CodesRecorder::PeripheriqueInvalide;
    if (channel < 0 || channel >= GetInputDeviceChannelsCount(device)) return CodesRecorder::CanalInvalide;
    const Target t = target(frequency, channels, bits);
    QString why;
    auto file = std::make_unique<recorder::EncodedFile>();
    // The file and the input are held in locals until both are open, so a failure of either
    // returns with the recorder still idle and its members unchanged.
    if (!file->open(path, t.settings, engine_.sampleRate(), &why)) {
        engine_.log(audioengine::LogLevel::Error,
                    QStringLiteral("Recorder: \"%1\" not created: %2").arg(path, why));
        return CodesRecorder::CreationFichierEchouee;
    }
    // The engine takes the first input of the pair: channel 1 starts at input 2, counted from 0.
    auto input = engine_.openInputDevice(device, channelsOf(device) == 1 ? 0 : 2 * channel, &why);
    if (!input) return CodesRecorder::PeripheriqueInvalide;
    toMemory_ = t.settings.codec == recorder::Codec::Memory;
    // Kept for finish(), which needs them to describe the samples handed to recorded_.
    memoryRate_ = t.settings.sampleRate;
    memoryChannels_ = t.settings.channels;
    file_ = std::move(file);
    input_ = std::move(input);
    volumeKey_ = device * 64 + channel;
    gain_ = gainOf(InputDeviceChannelVolume(device, channel));
    inputFrames_ = 0;
    status_ = 1;
    if (pumpOn_) pump_.start();
    // Queued, so that handlers run from the event loop after the caller has received the return
    // code, not inside the start call.
    QMetaObject::invokeMethod(
        this, [this] { emit RecordingStarted(index_); }, Qt::QueuedConnection);
    return CodesRecorder::Ok;
}

void ActiveSoundRecorder::SetPumpTimerEnabled(bool on) {
    // With the timer off, Pump() has to be called by hand. Turning it on restarts it for a paused
    // recording too, because the input must still be drained then.
    pumpOn_ = on;
    if (!on)
        pump_.stop();
    else if (status_ != 0)
        pump_.start();
}

void ActiveSoundRecorder::Pump() {
    if (!input_ || !file_) return;
    // Reads until the input has nothing left, so a late tick catches up on the whole backlog.
    for (int got; (got = input_->read(buffer_.data(), kPumpFrames)) > 0;)
        writeInput(buffer_.data(), got);
    emit RecordingPosition(index_, RecordedMs());
}

void ActiveSoundRecorder::writeInput(float* frames, int count) {
    for (int i = 0; i < 2 * count; ++i) {
        // Two floats per frame whatever the file's channel count; i & 1 picks the side. Gain comes
        // before the peak, so levels show what is recorded, and both run while paused, so the
        // levels keep moving.
        frames[i] *= gain_;
        peaks_[i & 1] = std::max(peaks_[i & 1], std::fabs(frames[i]));
    }
    if (status_ != 1) return; // paused: the input is read and dropped
    file_->write(frames, count);
    inputFrames_ += count;
}

int32_t ActiveSoundRecorder::RecordedMs() const {
    // Frames are counted as they come from the input, so the engine's rate applies and not the
    // file's: 96000 frames at 48000 Hz are 2000 ms. Paused time is not counted.
    return int32_t(inputFrames_ * 1000 / engine_.sampleRate());
}

std::pair<float, float> ActiveSoundRecorder::InputPeaks() {
    const std::pair<float, float> p{peaks_[0], peaks_[1]};
    // Reading resets the peaks: each call covers the time since the previous one, so two readers
    // would take levels from each other.
    peaks_[0] = peaks_[1] = 0.0f;
    return p;
}

int16_t ActiveSoundRecorder::GetRecorderStatus() {
    // A forced status wins over everything, even the version rule below, which reports 0 during a
    // recording when the version is under 3.0.
    if (forcedStatus_ >= 0) return forcedStatus_;
    return reportedVersion < 3.0f ? int16_t(0) : status_;
}

// Reads what the input still holds, completes and closes the file; 0 when it is complete.
int32_t ActiveSoundRecorder::finish() {
    // Must come before the input and file are released, or the last frames would be lost. If
    // paused, writeInput() drops them.
    Pump();
    pump_.stop();
    input_.reset();
    QString why;
    const bool ok = file_->close(&why);
    if (toMemory_) {
        // Taken after close(), once the encoder is complete, and before file_ is destroyed. This
        // happens even when close() failed.
        recorded_.samples_ = file_->takeMemory();
        recorded_.rate_ = memoryRate_;
        recorded_.channels_ = memoryChannels_;
    }
    file_.reset();
    status_ = 0;
    if (!ok)
        engine_.log(audioengine::LogLevel::Error,
                    QStringLiteral("Recorder: file not completed: %1").arg(why));
    // The signal carries 1 for a completed file and 0 for a failed one; it is not the code
    // returned to the caller.
    const int32_t result = ok ? 1 : 0;
    QMetaObject::invokeMethod(
        this, [this, result] { emit RecordingStopped(index_, result); }, Qt::QueuedConnection);
    return ok ? CodesRecorder::Ok : CodesRecorder::CreationFichierEchouee;
}

int32_t ActiveSoundRecorder::Stop() {
    int32_t code = 0;
    if (enter(QStringLiteral("Stop"), {}, code)) return code;
    // RecorderStop() does the same work without this version limit.
    if (reportedVersion < 3.0f) return CodesRecorder::NonPrisEnCharge;
    return status_ == 0 ? CodesRecorder::ErreurInconnue : finish();
}

int32_t ActiveSoundRecorder::RecorderStop() {
    int32_t code = 0;
    if (enter(QStringLiteral("RecorderStop"), {}, code)) return code;
    return status_ == 0 ? CodesRecorder::ErreurInconnue : finish();
}

int32_t ActiveSoundRecorder::RecorderPause() {
    int32_t code = 0;
    if (enter(QStringLiteral("RecorderPause"), {}, code)) return code;
    if (status_ != 1) return CodesRecorder::ErreurInconnue;
    // Runs while status_ is still 1, so that sound captured up to the pause reaches the file.
    Pump();
    status_ = 2;
    return CodesRecorder::Ok;
}

int32_t ActiveSoundRecorder::RecorderResume() {
    int32_t code = 0;
    if (enter(QStringLiteral("RecorderResume"), {}, code)) return code;
    if (status_ != 2) return CodesRecorder::ErreurInconnue;
    // Has to precede the status change: with status_ at 1, writeInput() would add this backlog to
    // the file.
    Pump(); // what came in while paused is dropped
    status_ = 1;
    return CodesRecorder::Ok;
}
