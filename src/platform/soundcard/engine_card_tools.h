#pragma once
// The card tools on the audio engine. The control plane (registration, survey, pipes, clocks, levels)
// answers from a card profile; the data plane is the engine: each output pipe is one engine output
// mixing its streams (up to 24) into its stereo pair of channels on its pair's device (the pairs of
// one multichannel device share one open device; a device of its own gives channels 1-2), with tempo
// through the engine; the record pipe records what its input source gives into the card's own Layer II
// files, MPEG Layer 3 or WAV.
// Clock and digital routing are accepted and logged and have no effect on the sound.
//
// Everything is called on the main thread. Each operation begins by clearing the last-error code and
// asking `refused` (the simulated card scripts refusals there); a refusal sets the code.

#include "platform/audioengine/card_file.h"
#include "platform/audioengine/fades.h"
#include "platform/audioengine/wav_writer.h"
#include "platform/recorder/encoded_file.h"
#include "platform/soundcard/card_profile.h"
#include "platform/soundcard/card_tools.h"
#include "platform/soundcard/level_trigger.h"

#include <QStringList>
#include <QTimer>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace audioengine {
class CaptureDevice;
class Device;
class Engine;
class Mixer;
class Voice;
} // namespace audioengine

namespace soundcard {

class EngineCardTools : public CardTools {
public:
    // Where a stereo pair plays: a device, and the first of the pair's two channels on it.
    struct PairOutput {
        std::shared_ptr<audioengine::Device> device;
        int firstChannel = 0;
        // Its device is missing (by its name, or nothing real at its position): the null device
        // stands in for it until it is there.
        bool standingIn = false;
    };
    // The output of a stereo pair (pair 0 to 3).
    using DeviceProvider = std::function<PairOutput(int pair, QString* error)>;
    // What the record input gives: up to `maxFrames` stereo frames now (interleaved, -1..1); the
    // number written. Without one the record pipe captures the profile's input device.
    using RecordSource = std::function<int(float* frames, int maxFrames)>;
    // The layer's own messages (pipes opened, clocks and routing accepted, files that fail).
    using Log = std::function<void(const QString& text)>;
    // An output pipe's device went away under it (pipe handle, pair, the device's name): its owner
    // ends what played there; the layer then stops what is left of its streams.
    using DeviceLost = std::function<void(int32_t handle, int pair, const QString& device)>;
    // An output pipe's pair went from the null device standing in onto the device it waited for (pair,
    // the device's name).
    using DeviceJoined = std::function<void(int pair, const QString& device)>;

    EngineCardTools(audioengine::Engine& engine, CardProfile profile, DeviceProvider devices = {});
    ~EngineCardTools() override;

    // The engine's devices for the profile's pairs (by name where the profile names them, else by
    // position, waiting on the null device while no real device stands there; -1 follows pair 0, else
    // the null device), each opened with the channels that all its pairs need.
    static DeviceProvider engineDevices(audioengine::Engine& engine, const CardProfile& profile);

    const CardProfile& profile() const { return profile_; }
    // The machine's inputs the record pipe can record from, as the engine lists them (the null input
    // last, alone on a machine without inputs).
    QStringList inputDeviceNames() const;
    // The input the record pipe records from (a name of that list; empty: none). A recording under
    // way keeps the input it opened; the next start of the record pipe opens this one.
    void setInputDevice(const QString& name);
    void setLog(Log log) { log_ = std::move(log); }
    void setDeviceLost(DeviceLost lost) { deviceLost_ = std::move(lost); }
    void setDeviceJoined(DeviceJoined joined) { deviceJoined_ = std::move(joined); }
    void setRecordSource(RecordSource source) { recordSource_ = std::move(source); }
    // Takes what the record source has and writes it to the files recording; a timer calls it every
    // 20 ms while a recording runs (tests that drive the clock call it themselves).
    void pumpRecording();
    void setRecordTimerEnabled(bool on) { recordTimerOn_ = on; }
    // Every call as "TOOLName(arg, ...)" while on.
    void setJournalEnabled(bool on) { journalOn_ = on; }
    const QStringList& journal() const { return journal_; }
    void clearJournal() { journal_.clear(); }
    // The engine output of an output pipe (tests read what it played), nullptr when none.
    audioengine::Mixer* output(int32_t handle) const;
    bool registered() const { return registered_; }

    // --- CardTools ----------------------------------------------------------------------------------
    int16_t TOOLRegister(quintptr window, const QString& program, int32_t a, int32_t b) override;
    int16_t TOOLUnregister() override;
    int16_t TOOLGetVersions(int16_t& driverMajor, int16_t& driverMinor, int16_t& driverRelease,
                            int16_t& libraryMajor, int16_t& libraryMinor, int16_t& libraryRelease) override;
    int16_t TOOLGetLastError(int16_t a, int16_t b) override;
    int16_t TOOLGetErrorString(int16_t code, int16_t size, char* text, char* unused) override;

    int16_t TOOLHowManyInputs(int16_t& count) override;
    int16_t TOOLHowManyOutputs(int16_t& count) override;
    int16_t TOOLGetMonitor(int16_t audio, int16_t& monitor, int16_t& unused) override;
    int16_t TOOLGetLevelFeatures(int16_t audio, int16_t direction, int16_t zero, float& maxLevel,
                                 float& offsetGain, float& variableGain, float& variableGainStep) override;
    int16_t TOOLGetInputInfosEx(int16_t audio, int32_t& info) override;
    int16_t TOOLGetOutputInfosEx(int16_t audio, int32_t& info) override;
    int16_t TOOLGetBoardInfosEx(int16_t audio, int16_t direction, int16_t textSize, int16_t& boardType,
                                int16_t& busType, int16_t& firstInput, int16_t& nbInputs,
                                int16_t& firstOutput, int16_t& nbOutputs, char* text, int32_t& unused1,
                                int32_t& unused2, int32_t& unused3) override;
    int16_t TOOLGetInputInfoClockCapabilities(int16_t audio, int16_t clock, int16_t& capable) override;
    int16_t TOOLGetOutputInfoClockCapabilities(int16_t audio, int16_t clock, int16_t& capable) override;
    int16_t TOOLGetBoardFeaturesInfo(int16_t audio, int16_t direction, int32_t& cardPlayFormat,
                                     int32_t& hostPlayFormat, int32_t& cardRecFormat, int32_t& hostRecFormat,
                                     int32_t& playEffect, int32_t& recordEffect, int32_t& dspFeature,
                                     int32_t& unused1, int32_t& unused2) override;
    int16_t TOOLGetBoardExternalClock(int16_t audio, int16_t direction, int16_t kind, int16_t& present,
                                      int32_t& frequency) override;
    int16_t TOOLGetDigitalInputExternalClock(int16_t audio, int16_t& present, int32_t& frequency) override;

    int16_t TOOLAllocatePipeEx(int16_t kind, int16_t& firstAudio, int16_t streams, int16_t direction,
                               int16_t format, int32_t maxBitRate, int32_t a, int32_t b, int32_t hostFormat,
                               int32_t& handle) override;
    int16_t TOOLReleasePipe(int32_t output, int32_t input) override;
    int16_t TOOLPipeStart(int32_t output, int32_t input) override;
    int16_t TOOLPipeStop(int32_t output, int32_t input) override;
    int16_t TOOLPipePause(int32_t output, int32_t input, int16_t pause) override;

    int16_t TOOLPipeSetClockEx(int32_t output, int32_t input, int32_t clock, int32_t board,
                               int16_t uerInput) override;
    int16_t TOOLPipeGetClock(int32_t output, int32_t input, int16_t& kind, int32_t& present,
                             int32_t& value) override;
    int16_t TOOLPipeDefineDigitalOutput(int32_t handle, int16_t format) override;
    int16_t TOOLPipeDefineDigitalInput(int32_t handle, int16_t source) override;

    int16_t TOOLPipeSetLevel(int32_t handle, int16_t direction, int16_t kind, float left,
                             float right) override;
    int16_t TOOLPipeGetLevel(int32_t handle, int16_t direction, int16_t kind, float& left,
                             float& right) override;
    int16_t TOOLPipeGetVuMeter(int32_t handle, int16_t direction, float& vuLeft, float& vuRight,
                               float& peakLeft, float& peakRight) override;
    int16_t TOOLStreamSetDigitalLevel(int32_t handle, int32_t mask, float level) override;

    int16_t TOOLPlayFile(int32_t handle, int32_t mask, const QString& path, int16_t mode, int16_t a,
                         int16_t b, int16_t c, int16_t d, int32_t start, int32_t loopStart, int32_t end,
                         int16_t loop, int32_t fadeIn, int32_t fadeOut, float level, int16_t curve) override;
    int16_t TOOLPlayFileRecording(int32_t handle, int32_t mask, const QString& path, int16_t d, int32_t start,
                                  int32_t end, float level) override;
    int32_t TOOLPlayChangeLoop(int32_t handle, int32_t mask, int32_t& a, int32_t& b) override;
    int16_t TOOLStreamStart(int32_t output, int32_t input, int32_t mask) override;
    int16_t TOOLStreamPause(int32_t output, int32_t input, int32_t mask, int16_t pause) override;
    int16_t TOOLStreamStop(int32_t output, int32_t input, int32_t mask, int32_t fadeOut) override;
    int16_t TOOLStreamGetStatus(int32_t handle, int16_t direction, int32_t mask, int16_t& status) override;
    audioengine::SoundLengths loadedLengths(int32_t handle, int32_t mask) override;
    int16_t TOOLStreamGetInfo(int32_t handle, int16_t direction, int32_t mask, int32_t& position,
                              int32_t& remaining, std::array<char, kFileNameSize>& fileName,
                              int32_t& unused) override;
    int16_t TOOLPipeSetStretch(int32_t handle, float ratio) override;
    int16_t TOOLFileInfo(const QString& path, int16_t d, int32_t& u1, int32_t& u2, int32_t& u3, int32_t& u4,
                         int32_t& u5, int32_t& u6, int32_t& u7, int32_t& u8, int32_t& sampleRate,
                         int32_t& durationMs) override;

    int16_t TOOLStreamSetRecordFormatEx(int32_t handle, int32_t mask, int16_t channelMode,
                                        int16_t compression, int16_t fileType, int16_t layer, int16_t bitRate,
                                        int16_t ancillary, int16_t padding, int32_t frequency, int32_t a,
                                        int32_t b) override;
    int16_t TOOLRecordFile(int32_t handle, int32_t mask, const QString& path, int16_t overwrite,
                           int16_t startCondition, int32_t start, int32_t end) override;
    int16_t TOOLRecordFileOnThreshold(int32_t handle, int32_t mask, const QString& path, int16_t overwrite,
                                      int16_t startCondition, int32_t start, int32_t end,
                                      int32_t startDurationPlus, float startThreshold, int32_t startDuration,
                                      int32_t endDurationPlus, float endThreshold,
                                      int32_t endDuration) override;

protected:
    // The simulated card scripts refusals here: true with the code to report (0: none).
    virtual bool refused(const QString& operation, int16_t& code) { return false; }
    // The library's version as TOOLGetVersions gives it.
    virtual CardVersion libraryVersion() const { return profile_.library; }

private:
    struct Stream {
        bool loaded = false;
        bool startWithPipe = false; // a start sound: plays when the pipe starts
        bool finished = false;      // stopped or ended: status 1 until loaded again
        bool looping = false;
        int64_t endFrame = -1; // end of the range being played, -1 the file's end
        uint64_t underrunsSeen = 0;
        float levelDb = 0.0f;
        audioengine::FadeCurve curve = audioengine::FadeCurve::Linear;
    };
    // What TOOLFileInfo learnt of a file, kept while its size and time stay the same: a bank change
    // asks it for every cart, and opening each file through the decoder again costs a millisecond.
    struct FileInfo {
        int64_t size = -1;
        int64_t modified = 0;
        int32_t sampleRate = 0;
        int32_t durationMs = 0;
    };
    // What the record format asks for: the card's Layer II file, MPEG Layer 3, or 16-bit linear WAV.
    enum class RecordKind { CardLayerTwo, LayerThree, Linear };
    // What TOOLRecordFile or TOOLRecordFileOnThreshold asked for.
    struct RecordArming {
        int16_t overwrite = 1;
        int16_t condition = 1; // 0 as soon as possible, 1 on the stream's start, 2 once the others end
        int32_t start = 0;
        int32_t end = 0;
        std::optional<LevelTrigger::Settings> trigger;
    };
    struct Recording {
        QString path;
        std::unique_ptr<audioengine::CardFileWriter> card;
        std::unique_ptr<audioengine::WavWriter> wav;
        std::unique_ptr<recorder::EncodedFile> encoded;
        // The exclusive lock this recorder holds on its file (-1 none): another process recording or
        // writing the file holds it too.
        int lock = -1;
        int16_t condition = 1;
        bool streamStarted = false;
        bool paused = false; // the stream's own pause
        std::unique_ptr<LevelTrigger> trigger;
        // What the mode keeps of the old sound after the new one: its own bytes, or (a file coded
        // otherwise) its frames, encoded again.
        QByteArray tailBytes;
        std::vector<float> head, tail;
        int64_t limit = -1;   // engine frames the recording may last (-1: until stopped)
        int64_t recorded = 0; // engine frames of new sound in the file
        bool finished = false;
        std::shared_ptr<std::atomic<bool>> growing;
        bool open() const { return card || wav || encoded; }
    };
    struct Pipe {
        int32_t handle = 0;
        int16_t direction = 0; // 0 output, 1 record
        int16_t pair = 0;
        int16_t streams = 0;
        bool started = false;
        bool paused = false;
        float levels[2][2] = {{0, 0}, {0, 0}}; // [analog 0 / digital 1][left, right]
        int32_t clock = 4;
        int16_t digitalOutput = 0;
        int16_t digitalInput = 0;
        float stretch = 1.0f;
        RecordKind recordKind = RecordKind::CardLayerTwo;
        int32_t recordRate = 48000;
        int16_t recordBitRate = 256;
        float peaks[2] = {0, 0};
        std::unique_ptr<audioengine::Mixer> mixer;
        std::vector<Stream> voices;
        std::vector<Recording> recordings;
    };

    // Starts an operation: clears the last error, notes the call, applies a scripted refusal (true).
    bool enter(const QString& operation, std::initializer_list<QString> args = {});
    bool fail(int16_t code);
    bool needRegistered();
    void note(const QString& text) const;
    void noteError(const QString& text) const;
    Pipe* pipeOf(int32_t output, int32_t input);
    Pipe* pipeOf(int32_t handle, int16_t direction);
    int streamOf(const Pipe& pipe, int32_t mask) const;
    // The pipe and the stream (in `stream`) a call names; nullptr, with the code set, when there is none.
    Pipe* target(int32_t output, int32_t input, int32_t mask, int& stream);
    Pipe* target(int32_t handle, int16_t direction, int32_t mask, int& stream);
    audioengine::Voice* voiceOf(Pipe& pipe, int stream);
    bool pairFree(int16_t direction, int16_t pair) const;
    void applyLevel(Pipe& pipe);
    int64_t frames(double ms) const;
    int32_t ms(int64_t frames) const;
    int16_t load(Pipe& pipe, int stream, const QString& path, int64_t start, int64_t loopStart, int64_t end,
                 bool loop, int32_t fadeIn, int32_t fadeOut, float level, int16_t curve,
                 std::shared_ptr<std::atomic<bool>> growing);
    bool fileBusy(const QString& path) const;
    std::shared_ptr<std::atomic<bool>> growingFile(const QString& path) const;
    void endRecording(Pipe& pipe, int stream);
    int16_t openRecording(int32_t handle, int32_t mask, const QString& path, const RecordArming& arming);
    bool validArming(const RecordArming& arming);
    // Lays out in the file what the mode keeps of its old sound before the new one (also in `r`: the
    // tail and the limit); false when the file cannot be written.
    bool keepOldSound(const Pipe& pipe, Recording& r, const QString& path, const RecordArming& arming,
                      bool& spliced);
    bool openWriter(Pipe& pipe, Recording& r, const QString& path, bool append, QString* why);
    void writeTo(Recording& r, const float* frames, int count);
    // New sound into the file, within the recording's limit.
    void record(Recording& r, const float* frames, int count);
    // Whether the stream's file takes the input now: its start condition met, the pipe and stream not
    // paused (a threshold still waits for its level).
    bool recordReady(const Pipe& pipe, int stream) const;
    bool recordingNow(const Pipe& pipe, int stream) const;
    int16_t recordStatus(const Pipe& pipe, int stream) const;
    void feedRecordings(Pipe& pipe, const float* frames, int count);
    // Opens the profile's input device for the record pipe; false, with the reason logged, when it
    // cannot be had.
    bool openCapture(const Pipe& pipe);
    int readInput(float* frames, int maxFrames);
    void startPipeStreams(Pipe& pipe);
    void release(Pipe& pipe);

    audioengine::Engine& engine_;
    CardProfile profile_;
    DeviceProvider devices_;
    Log log_;
    DeviceLost deviceLost_;
    DeviceJoined deviceJoined_;
    RecordSource recordSource_;
    std::shared_ptr<audioengine::CaptureDevice> capture_;
    uint64_t overrunsSeen_ = 0;
    std::map<QString, FileInfo> fileInfos_;
    bool registered_ = false;
    int16_t lastError_ = 0;
    int32_t nextHandle_ = 1;
    std::map<int32_t, Pipe> pipes_;
    QTimer recordTimer_;
    bool recordTimerOn_ = true;
    std::vector<float> recordBuffer_;
    bool journalOn_ = false;
    QStringList journal_;
};

} // namespace soundcard
