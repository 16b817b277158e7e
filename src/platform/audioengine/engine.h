#pragma once
// The audio engine shared by the player, sound-card and recorder stand-ins. It owns the decoder
// workers, the event dispatcher and the output devices; outputs (Mixer) are created by the façades.
//
//   Engine engine({.clock = &clock, .log = &sink});
//   auto device = engine.openNamedOutputDevice("ALSA: default", &error);   // or by list position
//   Mixer pipe(engine, 4, "Player 0");
//   device->attach(&pipe);
//   pipe.stream(0).load(path, &error); pipe.stream(0).play();
//
// Everything here is called on the main thread unless said otherwise; events reach the main thread
// through each Mixer's streamEvent signal, queued. Outputs and devices go before the engine.

#include "platform/audioengine/clock.h"
#include "platform/audioengine/device_info.h"
#include "platform/audioengine/jack_link.h"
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
class JackDevice;
class Mixer;
class Voice;

struct EngineOptions {
    Clock* clock = nullptr; // paces the null device; the steady clock when none
    LogSink* log = nullptr; // the engine's messages; dropped when none
    int sampleRate = 48000;
    int framesPerBuffer = 128; // period of the ALSA and null devices (JACK's is the server's)
    int decoderThreads = 2;    // 0: decoding only in loads, seeks and offline renders
    bool realDevices = true;   // false: ALSA and JACK are never touched and the list holds the null device
    // The name the program's JACK client takes; the application's name when empty.
    QString clientName;
    // Where the program's JACK ports are connected (JackLink).
    JackConnections jackConnections;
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

    // Output devices: ALSA's (each card's, then the configuration's PCMs), JACK while a server runs,
    // always followed by the null device (and, in tests, the offline device). The list the positions
    // refer to is the one last read: read at the first call, then again by refreshDevices.
    QList<DeviceInfo> outputDevices();
    // Reads the lists again (the device lists of the set-up and the audio page read them so).
    void refreshDevices();
    // The list position of the null device.
    int nullDeviceIndex();
    // The position of the output device of that name in the list last read (or of the card an
    // earlier version named so), -1 when none.
    int outputDeviceIndex(const QString& name);
    // Opens (or finds already open) the device at that list position and starts it with `channels`
    // channels, or as many as it gives when it gives fewer. Several outputs share one open device; an
    // open device asked for more channels is widened. An ALSA device listed that refuses to open (its
    // rate, its sample formats, busy) gives the null device standing in for it, its refusal said once
    // with what it takes: its outputs move onto it once it opens.
    std::shared_ptr<Device> openOutputDevice(int listIndex, QString* error, int channels = 2);
    // The same for the device of that name, wherever the machine's list has it now (read again for
    // it). A name the list lacks gives the null device standing in for it, with `standingIn` set: its
    // outputs move onto the device as soon as it appears, with a line in the log.
    std::shared_ptr<Device> openNamedOutputDevice(const QString& name, QString* error, int channels = 2,
                                                  bool* standingIn = nullptr);
    // The device at that list position for an output kept by its position alone (a card pair without
    // a name). While the null device stands there, or nothing does (a program started before its sound
    // server), the null device stands in for the device that comes to stand there, with `standingIn`
    // set: the output moves onto it as soon as it is there, with a line in the log.
    std::shared_ptr<Device> openPositionedOutputDevice(int listIndex, QString* error, int channels = 2,
                                                       bool* standingIn = nullptr);
    // The device open at that list position, nullptr when none (tests render the offline device).
    std::shared_ptr<Device> openedDevice(int listIndex);
    // Input devices in the same order: ALSA's, JACK's while a server runs, always followed by the null
    // input (a test tone on the engine's clock).
    QList<DeviceInfo> inputDevices();
    // The list position of the input device of that name (as the list shows it), -1 when none.
    int inputDeviceIndex(const QString& name);
    // A new capture of the device at that list position, started, on its inputs `firstChannel` and
    // the next (one input: on both sides). Each reader gets its own capture.
    std::shared_ptr<CaptureDevice> openInputDevice(int listIndex, int firstChannel, QString* error);
    // The same for the input of that name, wherever the machine's list has it now (read again for
    // it); a name the list lacks gives the null input, with `standingIn` set.
    std::shared_ptr<CaptureDevice> openNamedInputDevice(const QString& name, int firstChannel, QString* error,
                                                        bool* standingIn = nullptr);
    // The name of the program's JACK client.
    QString clientName() const;
    // Main thread: looks at once for devices lost under their outputs (the watchdog does so every
    // kWatchdogMs), and, with `probe`, for the devices outputs wait for.
    void checkDevices(bool probe = false);
    // How often the watchdog looks, and how often the list is read again while outputs wait.
    static constexpr int kWatchdogMs = 100;
    static constexpr int kProbeMs = 1000;
    // The names of the devices outputs play on the null device for (missing or lost), in order.
    QStringList waitingDevices() const;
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
    void reportPriority(const QString& name, const Device& device);
    // Devices (engine_devices.cpp).
    QList<DeviceInfo> readOutputDevices(bool firstLook);
    QList<DeviceInfo> readInputDevices();
    // The entry of `list` that bears `name` (or that an earlier version named so), -1 when none.
    static int indexOf(const QList<DeviceInfo>& list, const QString& name);
    // `quiet`: a failure is not logged (the caller says it once).
    std::shared_ptr<Device> openInfo(const DeviceInfo& info, int channels, QString* error,
                                     bool quiet = false);
    std::shared_ptr<CaptureDevice> openInput(const DeviceInfo& info, int firstChannel, QString* error);
    // Outputs on the null device for a device that is missing, refused or lost, until it opens. Kept
    // by position (`position` 0 or more), what they wait for is whatever real device comes to stand
    // there.
    struct Waiting {
        QString name;
        int channels;
        std::shared_ptr<Device> standIn;
        bool lost;         // went away under its outputs (else: missing or refused when they asked)
        QString refusal;   // why it was last not opened once listed, said once
        int position = -1; // kept by this list position, not by a name
    };
    // `refusal`: the device is listed but did not open (its rate, its formats): said once, with why.
    std::shared_ptr<Device> standInFor(const QString& name, int channels, bool lost,
                                       const QString& refusal = {}, int position = -1);
    // The entry of `now` that the waiting outputs `w` go onto, -1 while there is none.
    int placeOf(const Waiting& w, const QList<DeviceInfo>& now) const;
    // Opens what `waiting_[k]` waits for when `now` lists it, and moves its outputs there; false
    // (the entry kept) while it is not listed or not opened.
    bool tryToJoin(size_t k, const QList<DeviceInfo>& now);
    void startWatchdog();
    void deviceLost(const QString& name, const std::shared_ptr<Device>& device, const QString& why);
    void probe();
    // Moves the outputs waiting for `w.name` onto `device`, and says so.
    void join(Waiting& w, const std::shared_ptr<Device>& device);
    void jackOpened(const std::shared_ptr<JackDevice>& device);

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

    std::map<QString, std::weak_ptr<Device>> devices_; // by name
    std::map<QString, uint64_t> reportedDeviceUnderruns_;
    std::map<QString, uint64_t> reportedServerXruns_;
    std::map<QString, bool> reportedPriority_;
    std::vector<Waiting> waiting_;
    QTimer* watchdog_ = nullptr;
    QTimer* probeTimer_ = nullptr;
    std::unique_ptr<JackLink> jack_;
    bool listedOnce_ = false;
    QList<DeviceInfo> deviceCache_;
    bool deviceCacheValid_ = false;
    QList<DeviceInfo> inputCache_;
    bool inputCacheValid_ = false;
};

} // namespace audioengine
