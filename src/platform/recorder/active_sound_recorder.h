#pragma once
// The recorder control, on the audio engine: it lists the engine's input devices, their channels
// (stereo pairs) and the record formats each offers, and records one input into a file with FFmpeg's
// encoders (WAV, MP3, WMA, Ogg Vorbis, AAC) or into memory (the format "Mémoire", kept as the
// recorded sound). The members are those the program calls, under the names it calls them; they
// answer 0 for done and a negative code for a failure (`CodesRecorder`), unless said otherwise.
//
// Paths are native paths of this machine: the audio subsystem turns its path texts into them.
//
// Timing. A start has opened the file and the input when it returns; a stop that answers 0 has
// written, completed and closed the file. The input is read every 20 ms on the main thread (tests
// call Pump themselves); RecordingPosition follows at each read, so at least every 100 ms.
// RecordingStarted and RecordingStopped come through the event loop after their call.
//
// Versions. The program picks member forms by the control's version (`ReportedVersion`, 3.5 by
// default, so that the older start with an explicit format records the quality the operator chose).
// A member of the newer interface answers Unsupported below the version that brought it; the older
// members answer in every version.
//
// Statuses (GetRecorderStatus): 0 idle, 1 recording, 2 recording paused (nothing is written: the
// "silent" status), 5 and 6 playing the recorded sound and paused (this control does not play it back;
// tests force them).

#include "platform/audioengine/capture.h"
#include "platform/recorder/encoded_file.h"
#include "platform/recorder/level_meter.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <vector>

namespace audioengine {
class Engine;
}

namespace CodesRecorder {
constexpr int32_t Ok = 0;
constexpr int32_t ParametreHorsLimites = -3;
constexpr int32_t CreationFichierEchouee = -8;
constexpr int32_t DejaInitialise = -14;
constexpr int32_t NonPrisEnCharge = -24;
constexpr int32_t NonInitialise = -49;
constexpr int32_t PeripheriqueInvalide = -50;
constexpr int32_t CanalInvalide = -51;
constexpr int32_t FormatInvalide = -53;
constexpr int32_t Occupe = -64;
constexpr int32_t AucunEnregistrementEnMemoire = -73;
constexpr int32_t ErreurInconnue = -100;
} // namespace CodesRecorder

class ActiveSoundRecorder;

// The last recording kept in memory (format 0), and the control of its playback.
class RecordedSound {
public:
    explicit RecordedSound(ActiveSoundRecorder& owner) : owner_(owner) {}
    // Frees the recording kept in memory; 0 also when there was none.
    int32_t FreeMemory();
    // Stops the playback of the recorded sound: 0 when it played, else an error.
    int32_t Stop();

    // The recording kept in memory: interleaved 16-bit samples.
    const std::vector<int16_t>& Samples() const { return samples_; }
    int SampleRate() const { return rate_; }
    int Channels() const { return channels_; }
    int32_t DurationMs() const;

private:
    friend class ActiveSoundRecorder;
    ActiveSoundRecorder& owner_;
    std::vector<int16_t> samples_;
    int rate_ = 44100;
    int channels_ = 2;
};

// A codec's settings as the newer interface writes them (their meaning: EncodeFormatForSave below).
struct CodecSettings {
    int32_t First = 0;
    double Second = 0;
};

// The newer interface's encoding choice: SetFormatA for the formats 0 to 3, SetFormatB for the others
// (each sets the one format of the next recording); MP3 Second: the preset; Ogg and AAC Second: the
// value; WAV First: 1 for PCM.
struct EncodingFormat {
    void SetFormatA(int32_t format) { Format = format; }
    void SetFormatB(int32_t format) { Format = format; }
    int32_t Format = 1;
    CodecSettings Mp3;
    CodecSettings Ogg;
    CodecSettings Aac;
    CodecSettings Wav;
};

class ActiveSoundRecorder : public QObject {
    Q_OBJECT

public:
    ActiveSoundRecorder(int16_t index, audioengine::Engine& engine, QObject* parent = nullptr);
    ~ActiveSoundRecorder() override;

    int16_t Index() const { return index_; }

    // --- Version (shared by all instances) -----------------------------------------------------------
    static float ReportedVersion();
    static void SetReportedVersion(float version); // tests: 2, 3, 4
    QString ControlVersion() const;                // "3.50"
    QString EngineVersion() const;

    // --- Set-up -----------------------------------------------------------------------------------------
    int32_t InitRecordingSystem(quintptr windowHandle);                                    // from version 4
    int32_t InitRecordingSystemLegacy(quintptr windowHandle, int32_t reserved, bool flag); // older
    int16_t GetInputDevicesCount();
    QString GetInputDeviceDesc(int16_t device);
    // Channels are the device's stereo pairs ("Inputs 1-2", ...), or its one input.
    int16_t GetInputDeviceChannelsCount(int16_t device);
    QString GetInputDeviceChannelDesc(int16_t device, int16_t channel);
    // The device and channel the older start records from.
    int32_t SetInputDeviceChannelDefault(int16_t device, int16_t channel);
    int32_t RecorderChangeInputDevice(int16_t device);
    // The formats of a device: negative while they are being enumerated, 0 when none. Descriptions
    // read "<rate> Hz, <bits> bits, mono|stereo".
    int16_t GetInputDeviceFormatsCount(int16_t device);
    QString GetInputDeviceFormatDesc(int16_t device, int16_t format);
    // The input volume of a device's channel, 0 (silence) to 100 (as it comes); no result.
    void SetInputDeviceChannelVolume(int16_t device, int16_t channel, int16_t volume);
    int16_t InputDeviceChannelVolume(int16_t device, int16_t channel) const;

    // --- Record format ---------------------------------------------------------------------------------
    int32_t RecorderSetMode(int16_t mode);       // from version 4
    int32_t RecorderSetModeLegacy(int16_t mode); // older
    // Older interface: the format (0 memory, 1 WAV, 2 MP3, 3 WMA, 4 Ogg Vorbis, 6 AAC; others WAV),
    // the MP3 preset (1 VBR 150-180, 0 VBR 170-210, 2 VBR 200-240, 3 CBR 320 kbit/s), the WMA value
    // (0 to 100: 32 to 192 kbit/s), the Ogg value (quality 0 to 10), the AAC value (kbit/s).
    int32_t EncodeFormat = 1;
    int32_t Mp3Preset = 1;
    double WmaValue = 50;
    double OggValue = 5;
    double AacValue = 128;
    // Newer interface.
    EncodingFormat& EncodeFormatForSave() { return newer_; }
    ::RecordedSound& RecordedSound() { return recorded_; }
    // The input's level meter, drawn in a host widget.
    ::LevelMeter& LevelMeter() { return meter_; }

    // --- Recording -------------------------------------------------------------------------------------
    // From version 4: records the device's channel in 44100 Hz, 16 bits, stereo (one input: mono).
    int32_t StartFromDirectSoundDevice(int16_t device, int16_t channel, const QString& nativePath);
    // Older: records the default device and channel in the format given.
    int32_t RecorderStartParam(int32_t frequency, int32_t channels, int32_t bits, const QString& nativePath);
    int16_t GetRecorderStatus(); // from version 3
    int32_t Stop();              // from version 3
    int32_t RecorderStop();      // older
    int32_t RecorderPause();
    int32_t RecorderResume();
    // Milliseconds recorded so far (pauses left out).
    int32_t RecordedMs() const;
    // Peak levels of the input (0..1) since the last call; the level meter reads them.
    std::pair<float, float> InputPeaks();

    // --- Tests ---------------------------------------------------------------------------------------------
    // Reads the input and writes it now (a timer does it every 20 ms while recording).
    void Pump();
    void SetPumpTimerEnabled(bool on);
    // While on, every device's format count is negative (being enumerated).
    void HoldEnumeration(bool on) { enumerating_ = on; }
    // The descriptions every device lists instead of its own (none: no format at all).
    void SetFormatDescriptions(const QStringList& descriptions) {
        descriptionsForTest_ = descriptions;
        testDescriptions_ = true;
    }
    // While on, the control lists no input device.
    void HideInputDevices(bool on) { hidden_ = on; }
    // The status the next GetRecorderStatus answers (-1: the real one).
    void ForceStatus(int16_t status) { forcedStatus_ = status; }
    // The next `times` calls of the member (named as in the journal) fail with `code`.
    void InjectFailure(const QString& member, int32_t code, int times = 1);
    // Each call as "Member(arg, arg...)" while on.
    void SetJournalEnabled(bool on) { journalOn_ = on; }
    const QStringList& Journal() const { return journal_; }
    void ClearJournal() { journal_.clear(); }

signals:
    void RecordingStarted(int16_t index);
    void RecordingStopped(int16_t index, int32_t result);
    void RecordingPosition(int16_t index, int32_t ms);

private:
    friend class ::RecordedSound;
    struct Target {
        int format = 1; // the control's format value
        recorder::EncodeSettings settings;
    };
    // Notes the call; answers a scripted failure (true, with its code).
    bool enter(const QString& member, const QStringList& args, int32_t& code);
    bool ready() const { return initialised_; }
    int channelsOf(int16_t device);
    Target target(int frequency, int channels, int bits) const;
    int32_t start(int16_t device, int16_t channel, int frequency, int channels, int bits,
                  const QString& path);
    int32_t finish();
    void writeInput(float* frames, int count);

    int16_t index_;
    audioengine::Engine& engine_;
    bool initialised_ = false;
    bool enumerating_ = false;
    bool hidden_ = false;
    QStringList descriptionsForTest_;
    bool testDescriptions_ = false;
    int16_t forcedStatus_ = -1;
    int16_t defaultDevice_ = 0;
    int16_t defaultChannel_ = 0;
    QHash<int, int16_t> volumes_; // device * 64 + channel -> 0..100
    int16_t mode_ = 0;
    EncodingFormat newer_;
    ::RecordedSound recorded_;
    ::LevelMeter meter_{*this};

    // The recording running.
    int16_t status_ = 0;
    std::shared_ptr<audioengine::CaptureDevice> input_;
    std::unique_ptr<recorder::EncodedFile> file_;
    bool toMemory_ = false;
    int memoryRate_ = 44100;
    int memoryChannels_ = 2;
    int64_t inputFrames_ = 0; // frames of the engine's rate written
    // The input's volume as its device and channel have it: a change of that volume during the
    // recording applies to what comes in from then on.
    int volumeKey_ = -1;
    float gain_ = 1.0f;
    float peaks_[2] = {0, 0};
    std::vector<float> buffer_;
    QTimer pump_;
    bool pumpOn_ = true;

    QHash<QString, QPair<int32_t, int>> failures_;
    bool journalOn_ = false;
    QStringList journal_;
};
