#pragma once
// The audio engine shared by the player, sound-card and recorder stand-ins. It owns the decoder
// workers, the event dispatcher and the output devices; outputs (Mixer) are created by the façades.
//
//   Engine engine({.clock = &clock, .log = &sink});
//   auto device = engine.openOutputDevice(index, &error);   // PortAudio devices, then the null device
//   Mixer pipe(engine, 4, "Player 0");
//   device->attach(&pipe);
//   pipe.stream(0).load(path, &error); pipe.stream(0).play();
//
// Everything here is called on the main thread unless said otherwise; events reach the main thread
// through each Mixer's streamEvent signal, queued. Outputs and devices go before the engine.

#include "platform/audioengine/clock.h"
#include "platform/audioengine/log_sink.h"

#include <QList>
#include <QObject>
#include <QString>

class QTimer;
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>
#include <vector>

namespace audioengine {

class CaptureDevice;
class Device;
class Mixer;
class PortAudioLibrary;
class Voice;

struct DeviceInfo {
    enum Kind { PortAudio, Null, Offline };
    Kind kind = Null;
    QString name; // shown in the device lists: "ALSA: HDA Intel PCH: ALC892 Analog (hw:0,0)"
    int paIndex = -1;
    int channels = 2; // the most output channels the device gives
};

struct EngineOptions {
    Clock* clock = nullptr; // paces the null device; the steady clock when none
    LogSink* log = nullptr; // the engine's messages; dropped when none
    int sampleRate = 48000;
    int framesPerBuffer = 128; // period of the real and null devices
    int decoderThreads = 2;    // 0: decoding only in loads, seeks and offline renders
    bool realDevices = true;   // false: PortAudio is never touched and the list holds the null device
    // The name the program's JACK client takes; the application's name when empty.
    QString clientName;
    int offlineChannels = 0; // tests: above 0, the list ends with an offline device of that many channels
    // Tests: what the null input gives in place of its tone (stereo frames at the engine's rate, once,
    // then silence), still paced by the clock.
    std::shared_ptr<const std::vector<float>> nullInput;
};

class Engine : public QObject {
    Q_OBJECT

public:
    explicit Engine(const EngineOptions& options = {});
    ~Engine() override;

    int sampleRate() const { return options_.sampleRate; }
    int framesPerBuffer() const { return options_.framesPerBuffer; }
    Clock& clock() const { return *clock_; }
    int64_t msToFrames(double ms) const;
    double framesToMs(int64_t frames) const;

    // Output devices in a stable order: PortAudio's output devices (ALSA, then JACK, then any other
    // host API, each in PortAudio's order), always followed by the null device (and, in tests, the
    // offline device).
    QList<DeviceInfo> outputDevices();
    // The list position of the null device.
    int nullDeviceIndex();
    // Opens (or finds already open) the device at that list position and starts it with `channels`
    // channels, or as many as it gives when it gives fewer. Several outputs share one open device; an
    // open device asked for more channels is widened.
    std::shared_ptr<Device> openOutputDevice(int listIndex, QString* error, int channels = 2);
    // The device open at that list position, nullptr when none (tests render the offline device).
    std::shared_ptr<Device> openedDevice(int listIndex) const;
    // Input devices in the same order: PortAudio's input devices, always followed by the null input
    // (a test tone on the engine's clock). `channels` is the device's input count.
    QList<DeviceInfo> inputDevices();
    // The list position of the input device of that name (as the list shows it), -1 when none.
    int inputDeviceIndex(const QString& name);
    // A new capture of the device at that list position, started, on its inputs `firstChannel` and
    // the next (one input: on both sides). Each reader gets its own capture.
    std::shared_ptr<CaptureDevice> openInputDevice(int listIndex, int firstChannel, QString* error);
    // The name of the program's JACK client.
    QString clientName() const;
    // Main thread: looks at once for sound-card streams lost under their outputs (the watchdog does so
    // every kWatchdogMs), and, with `probe`, reads the device list again for the lost ones now.
    void checkDevices(bool probe = false);
    // How often the watchdog looks, and how often the list is read again while a device is lost.
    static constexpr int kWatchdogMs = 100;
    static constexpr int kProbeMs = 1000;
    // Library versions, for the logs.
    static QString versionText();

    // Posts every event already raised by the render threads to the main thread now (main thread).
    void flushEvents();
    // Thread-safe: the text reaches the log sink on the main thread.
    void log(LogLevel level, const QString& text);
    // Logs the underruns counted since the last report (a timer calls it every second).
    // and, once per device, the priority its render thread got.
    void reportUnderruns();

    // Used by Voice and Mixer.
    void addVoice(const std::shared_ptr<Voice>& voice);
    void removeVoice(const Voice* voice);
    void addMixer(Mixer* mixer);
    void removeMixer(Mixer* mixer);
    void wakeWorkers();    // lock-free: callable from the render thread
    void wakeDispatcher(); // lock-free: callable from the render thread

private:
    void workerLoop();
    void dispatcherLoop();
    void drainEventsLocked();
    void reportPriority(int listIndex, const Device& device);
    bool initPortAudio();
    // Lost devices (engine_devices.cpp).
    struct Displaced {
        int listIndex;
        QString name;
        int channels;
        std::shared_ptr<Device> standIn; // the null device the outputs play on meanwhile
    };
    void startWatchdog();
    void stopWatchdog();
    void deviceLost(int listIndex, const std::shared_ptr<Device>& device, const QString& why);
    void startProbe();
    void probeDone(std::shared_ptr<PortAudioLibrary> library);
    std::shared_ptr<Device> standInFor(int listIndex) const;

    EngineOptions options_;
    Clock* clock_;
    SilentLogSink silent_;
    LogSink* sink_;

    std::mutex voicesMutex_;
    std::vector<std::shared_ptr<Voice>> voices_;
    std::counting_semaphore<1 << 20> workSignal_{0};
    std::atomic<bool> workPending_{false};
    std::vector<std::thread> workers_;

    std::mutex dispatchMutex_;
    std::vector<Mixer*> mixers_;
    std::map<Mixer*, uint64_t> reportedUnderruns_;
    std::counting_semaphore<1 << 20> dispatchSignal_{0};
    std::atomic<bool> dispatchPending_{false};
    std::thread dispatcher_;
    std::atomic<bool> stopping_{false};

    std::map<int, std::weak_ptr<Device>> devices_;
    std::map<int, uint64_t> reportedDeviceUnderruns_;
    std::map<int, bool> reportedPriority_;
    std::shared_ptr<PortAudioLibrary> library_;
    bool portAudioTried_ = false;
    std::vector<Displaced> displaced_;
    QTimer* watchdog_ = nullptr;
    QTimer* probeTimer_ = nullptr;
    std::thread probe_;
    std::atomic<bool> probing_{false};
    QList<DeviceInfo> deviceCache_;
    bool deviceCacheValid_ = false;
    QList<DeviceInfo> inputCache_;
    bool inputCacheValid_ = false;
};

} // namespace audioengine
