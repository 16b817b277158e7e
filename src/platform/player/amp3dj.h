#pragma once
// The audio player control of the output pipes, on the audio engine: one object per instance (the
// players of pipes 0 to 3 and the pre-listen player 4), each bound to one output device and holding its
// streams (4 for a pipe, 2 for pre-listen). The members are those the program calls, under the names
// it calls them, with their answers: 0 for done and a negative code for a failure (`CodesPlayer`),
// unless said otherwise.
//
// Units. Times are milliseconds; volumes dB; tempo percent. Under a tempo change the callers divide
// seek and trigger positions by the tempo ratio themselves, so those two are in PLAYED time (the file
// position is the value times the stream's ratio); the position query, the durations and the bounds of
// a range are in FILE time. Each member says which.
//
// Paths are native paths of this machine: the audio subsystem turns its path texts into them.
//
// Timing. Every member but LoadInternetStream has done its work when it returns. Events come later,
// through the event loop, in the order things happened, and never from inside the call that caused
// them: SoundLoaded, SoundPlaying, SoundPaused and SoundClosed follow their call; SoundStopped follows a
// StopSound once its fade-out is over; SoundDone, TriggerReached and RangeLoopDone come from the
// render, at the moment the sound reaches them.
//
// Versions. The program picks member forms by the control's version (`ReportedVersion`, 7 by
// default). A member newer than the reported version answers Unsupported, as an older control would
// not have it; the older forms ("...Legacy") answer in every version.

#include "platform/audioengine/sound_lengths.h"
#include "platform/player/vu_meter.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace audioengine {
class Device;
class Engine;
class Mixer;
class Voice;
struct StreamEvent;
} // namespace audioengine

namespace CodesPlayer {
constexpr int32_t Ok = 0;
constexpr int32_t JoueurInvalide = -1; // not bound, or no such stream
constexpr int32_t ParametreHorsLimites = -3;
constexpr int32_t FichierInvalide = -6;
constexpr int32_t ErreurTamponInternet = -13;
constexpr int32_t AucunSonCharge = -20;
constexpr int32_t PiloteInvalide = -22;  // the device cannot be opened
constexpr int32_t NonPrisEnCharge = -24; // member newer than the reported version
constexpr int32_t TempoEchoue = -25;
constexpr int32_t DeclencheurExiste = -33;
constexpr int32_t DeclencheurAbsent = -34;
constexpr int32_t InformationIndisponible = -48;
constexpr int32_t ErreurInconnue = -100; // StopSound with nothing loaded
constexpr int32_t PeripheriqueInvalide = -139;
} // namespace CodesPlayer

class Amp3dj : public QObject {
    Q_OBJECT

public:
    static constexpr int kTriggers = 6;      // kinds 0 to 5
    static constexpr int16_t kPreListen = 4; // the pre-listen player's index
    static constexpr float kVolumeMaxDb = 12.0f;
    static constexpr float kTempoMaxPercent = 20.0f;

    Amp3dj(int16_t index, audioengine::Engine& engine, QObject* parent = nullptr);
    ~Amp3dj() override;

    int16_t Index() const { return index_; }

    // --- Version of the installed control (shared by all instances) ------------------------------
    static float ReportedVersion();
    static void SetReportedVersion(float version); // tests: 0, 3, 4, 5, 7
    QString ControlVersion() const;
    QString EngineVersion() const;

    // --- Set-up -----------------------------------------------------------------------------------
    int16_t GetDeviceCount();
    QString GetDeviceDescription(int16_t device);
    // The position of the device of that name in the list the last GetDeviceCount read (or of the
    // card an earlier version named so), -1 when none; the null device's position.
    int16_t DeviceIndexOf(const QString& name);
    int16_t NullDeviceIndex();
    // Binds the instance to a device with `players` streams; answers `players` (above 0) when bound,
    // 0 when not (GetLastError then tells why). Binding again rebinds. The four device indexes are the
    // control's; the streams all play on the first.
    int32_t InitDJSystem(int16_t players, quintptr windowHandle, int16_t device0, int16_t device1,
                         int16_t device2, int16_t device3);
    // The same on the device of that name, wherever the engine's list has it now. A name the list
    // lacks binds it on the null device standing in for that device (`standingIn`), and the instance
    // moves onto the device as soon as it is there.
    int32_t InitDJSystemNamed(int16_t players, quintptr windowHandle, const QString& deviceName,
                              bool* standingIn = nullptr);
    // The same on a device the caller made (the offline device of tests); the instance shares it.
    int32_t InitDJSystemOn(int16_t players, std::shared_ptr<audioengine::Device> device);
    int32_t GetLastError() const { return lastError_; }
    // The device the instance plays on now (empty when not bound): its name as the list shows it, its
    // period and its output latency in frames, at the engine's rate.
    QString BoundDeviceName() const;
    int BoundDevicePeriod() const;
    int64_t BoundDeviceLatency() const;
    // Stops and closes every stream and releases the device.
    void ResetEngine();
    // Binds again with the set-up's arguments, without a result.
    void ResetControl(int16_t players, quintptr windowHandle, int16_t device0, int16_t device1,
                      int16_t device2, int16_t device3);
    // The same on the device of that name (InitDJSystemNamed).
    void ResetControlNamed(int16_t players, quintptr windowHandle, const QString& deviceName);
    int32_t SetPlayerOutputDevice(int16_t stream, int16_t device);       // from version 5
    int32_t SetPlayerOutputDeviceLegacy(int16_t stream, int16_t device); // before 5
    // Buffer size in ms (the settings' 100 to 5000): how much of an internet stream is buffered
    // before it is reported loaded. Files always decode their first second at load.
    void SetBufferSize(double ms) { bufferMs_ = ms; }
    double BufferSize() const { return bufferMs_; }
    // The set-up's final call; its argument (0) is accepted and nothing else happens.
    int32_t EndSetup(int32_t value);
    // On the null device: a native WAV path that receives what this player plays. Set before binding.
    void SetCaptureFile(const QString& nativePath) { captureFile_ = nativePath; }

    // --- Streams --------------------------------------------------------------------------------------
    // Loads the file (its first second decoded at once); the stream stands stopped at 0. Triggers of
    // the stream are removed; volume, smoothing and tempo stay.
    int32_t LoadSoundFast(int16_t stream, const QString& nativePath);
    int32_t SeekSound(int16_t stream, int32_t playedMs);
    int32_t StreamVolumeSet(int16_t stream, float db, int16_t scale);       // from version 5
    int32_t StreamVolumeSetLegacy(int16_t stream, float db, int16_t scale); // before 5
    float StreamVolumeGet(int16_t stream, int16_t scale);                   // from version 5: dB
    // Volume smoothing (from version 7): a stream then starts from silence and rises to its volume
    // over `timeMs` (a fade-in), moves to a new volume over that time, and a StopSound without a fade
    // length fades out over it. 0 resets. Smoothing fades are linear in amplitude (fade curve 0).
    int32_t StreamVolumeSmoothingSet(int16_t stream, int16_t mode, int32_t timeMs, int16_t a, int16_t b);
    // Before version 7: fade-in at each start, fade-out of a StopSound without a fade length.
    int32_t SetSmoothingTimeLength(int16_t stream, int32_t fadeInMs, int32_t fadeOutMs);
    int32_t PlaySound(int16_t stream);
    int32_t PauseSound(int16_t stream);
    int32_t ResumeSound(int16_t stream);
    // Stops the stream, fading it out over `fadeOutMs` (below 0: the smoothing's fade-out) with the
    // linear shape; SoundStopped follows once the fade is over. A stream already stopped or ended
    // answers 0 and raises nothing; a stream with nothing loaded answers ErreurInconnue.
    int32_t StopSound(int16_t stream, int32_t fadeOutMs = -1);
    int32_t CloseSound(int16_t stream);
    // File ms; toMs -1 (or 0) is the end; plays the range over and over, RangeLoopDone at each pass.
    int32_t PlaySoundRangeLoop(int16_t stream, int32_t fromMs, int32_t toMs, int32_t count);
    // File ms; plays the range once, then SoundDone. On a playing stream it goes on from `fromMs`
    // without a new fade-in.
    int32_t PlaySoundRange(int16_t stream, int32_t fromMs, int32_t toMs);
    // -20 to +20 percent, tempo without pitch change; stays on the stream across loads.
    int32_t SetTempoPerc(int16_t stream, float percent);
    // Trigger kinds 0 to 5 at a PLAYED-time position (ms); TriggerReached when the sound gets there.
    int32_t AddTrigger(int16_t stream, int16_t id, int32_t playedMs);       // from version 4
    int32_t RemoveTrigger(int16_t stream, int16_t id);                      // from version 4
    int32_t AddTriggerLegacy(int16_t stream, int16_t id, int32_t playedMs); // before 4
    int32_t RemoveTriggerLegacy(int16_t stream, int16_t id);                // before 4
    // The position now heard, FILE ms (the render position less the device's latency).
    int32_t GetSoundPosition(int16_t stream);
    int32_t GetSoundPositionEx(int16_t stream, double& fileMs, int32_t reserved); // from version 7
    // The loaded sound's length, FILE ms; negative when nothing is loaded.
    int32_t GetSoundDuration(int16_t stream);
    int32_t GetSoundDurationEx(int16_t stream, double& fileMs, int32_t reserved); // from version 7
    // Not a member of the control: what the loaded sound announced of its length and what its decoding
    // found, for the program's own look at a damaged file. Journals nothing, fails nothing; all -1 for a
    // stream that holds no file.
    audioengine::SoundLengths LoadedLengths(int16_t stream);
    // A file's length without loading it (no stream), ms; negative on failure. From version 4.
    int32_t GetSoundFileDuration(const QString& nativePath);
    // 1 playing (also while fading out), 2 paused, 3 stopped (loaded, stopped or ended), 0 nothing.
    int16_t GetStreamStatus(int16_t stream);

    // --- Internet streams ----------------------------------------------------------------------------
    // Accepts the address and opens it in the background: DownloadBuffering(0), then StreamLoaded(1),
    // DownloadBuffering(1) and DownloadComplete once a buffer's worth is there, or StreamLoaded(0).
    int32_t LoadInternetStream(int16_t stream, const QString& address);
    // Reads the stream's tags for the queries below. Kinds: 0 the station's name (or the file's title),
    // 2 every tag as "key=value", 3 the title now playing. Texts come without control characters or
    // line breaks, at most 255 characters.
    int32_t ReadSoundInfo(int16_t stream);
    int32_t GetTagCount(int16_t stream, int16_t kind);
    QString GetTagText(int16_t stream, int16_t kind, int16_t index);
    QString GetTagText(int16_t stream, int16_t kind) { return GetTagText(stream, kind, 0); }

    // The stream's VU meter, drawn in a host widget.
    VuMeter& VUMeter() { return vuMeter_; }
    // Peak levels of a stream (0..1) since the last call; the VU meter reads them.
    std::pair<float, float> StreamPeaks(int16_t stream);

    // --- Tests ----------------------------------------------------------------------------------------
    // The next `times` calls of the member (named as in the journal) fail with `code`.
    void InjectFailure(const QString& member, int32_t code, int times = 1);
    void ClearFailures() { failures_.clear(); }
    // Each call as "Member(arg, arg...)" while on.
    void SetJournalEnabled(bool on) { journalOn_ = on; }
    const QStringList& Journal() const { return journal_; }
    void ClearJournal() { journal_.clear(); }
    audioengine::Mixer* Output() const { return mixer_.get(); }

signals:
    void SoundLoaded(int16_t index, int16_t stream, int32_t value);
    void SoundPlaying(int16_t index, int16_t stream);
    void SoundPaused(int16_t index, int16_t stream);
    void SoundStopped(int16_t index, int16_t stream);
    void SoundClosed(int16_t index, int16_t stream);
    void SoundDone(int16_t index, int16_t stream);
    void TriggerReached(int16_t index, int16_t stream, int16_t id);
    void RangeLoopDone(int16_t index, int16_t stream, int32_t value);
    void DurationChanged(int16_t index, int16_t stream, int32_t seconds);
    void DownloadBuffering(int16_t index, int16_t stream, int32_t state);
    void DownloadComplete(int16_t index, int16_t stream);
    void MetaTagChanged(int16_t index, int16_t stream);
    void StreamLoaded(int16_t index, int16_t stream, int32_t result);
    // The device went away under the instance: its streams were stopped at once (they raise nothing
    // more) and the instance goes on, silent, on the null device until the device is back.
    void DeviceLost(int16_t index, const QString& device);

private:
    struct StreamState {
        float volumeDb = 0.0f;
        int32_t smoothingMs = 0; // version 7 smoothing
        int32_t fadeInMs = 0;    // older smoothing
        int32_t fadeOutMs = 0;
        double tempo = 1.0;
        QList<QPair<QString, QString>> tags;
        QString title;
    };

    bool newer(float since) const { return ReportedVersion() + 1e-4f < since; }
    void note(const QString& member, const QStringList& args);
    bool injected(const QString& member, int32_t& code);
    audioengine::Voice* voice(int16_t stream);
    int32_t check(const QString& member, const QStringList& args, int16_t stream, audioengine::Voice*& v,
                  float since = 0.0f);
    int32_t fail(int32_t code) {
        lastError_ = code;
        return code;
    }
    int32_t applyVolume(int16_t stream, float db);
    int32_t addTrigger(const QString& member, int16_t stream, int16_t id, int32_t playedMs, float since);
    int32_t removeTrigger(const QString& member, int16_t stream, int16_t id, float since);
    int32_t setOutputDevice(const QString& member, int16_t stream, int16_t device, float since);
    int32_t positionEx(const QString& member, int16_t stream, double& ms, bool duration);
    int32_t playRange(const QString& member, const QStringList& args, int16_t stream, int32_t fromMs,
                      int32_t toMs, bool loop);
    int64_t frames(double ms) const;
    double ms(int64_t frames) const;
    void startFadeIn(int16_t stream, audioengine::Voice& v);
    void release();
    // The set-up's checks of both forms: a refusal the tests inject, then the stream count; false
    // with the last error set.
    bool initAllowed(int16_t players);
    int32_t bind(int16_t players, std::shared_ptr<audioengine::Device> device, int16_t deviceIndex);
    void later(std::function<void()> raise);
    void onEngineEvent(const audioengine::StreamEvent& e);
    void onDeviceLost(const QString& device);

    const int16_t index_;
    audioengine::Engine& engine_;
    std::unique_ptr<audioengine::Mixer> mixer_;
    int16_t deviceIndex_ = -1;
    std::vector<StreamState> streams_;
    int32_t lastError_ = 0;
    double bufferMs_ = 500.0;
    QString captureFile_;
    VuMeter vuMeter_;

    struct Failure {
        int32_t code;
        int left;
    };
    QHash<QString, Failure> failures_;
    bool journalOn_ = false;
    QStringList journal_;
};
