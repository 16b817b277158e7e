#pragma once
// One loaded instance of PortAudio, with its own device list.
//
// PortAudio 19.6 reads its devices once, at Pa_Initialize, and a stream whose JACK server went away
// can never be stopped, closed or terminated: each of those waits for a process callback that no
// longer comes (and Pa_Terminate then fails an assertion). So the engine never reads the list again
// in the instance it plays on. To see a card plugged back or a JACK server started again it loads a
// fresh instance beside it: a private copy of the library (dlopen of a copy of its file, local to
// itself, as the process's own instance is: the program is not linked with PortAudio, so a copy's
// calls between its own parts resolve within the copy), which shares ALSA and libjack with the first
// and keeps all PortAudio's own state apart. An instance that holds a lost stream is "abandoned": it is never
// terminated nor unloaded, it only stays in memory until the process ends.
//
// Main thread, except where said. An instance is used by one thread at a time; a fresh one may be
// loaded on another thread, since it shares nothing with the others.

#include <QList>
#include <QString>
#include <atomic>
#include <memory>
#include <portaudio.h>

namespace audioengine {

struct DeviceInfo;

class PortAudioLibrary : public std::enable_shared_from_this<PortAudioLibrary> {
public:
    // How long the end of a stream may take before it is given up.
    static constexpr int kStreamEndBoundMs = 1000;

    // Loads and initialises an instance. `fresh`: a private copy, not the process's own library.
    // `clientName`: the name of the JACK client (set before initialisation). Null on failure, with why.
    static std::shared_ptr<PortAudioLibrary> load(bool fresh, const QString& clientName, QString* error);
    ~PortAudioLibrary();
    PortAudioLibrary(const PortAudioLibrary&) = delete;
    PortAudioLibrary& operator=(const PortAudioLibrary&) = delete;

    // The devices with channels in the direction asked for, "host API: name": ALSA, then JACK, then
    // any other host API, each in PortAudio's order.
    QList<DeviceInfo> devices(bool input) const;
    // Marks the instance as holding a stream that cannot be closed: it is then never terminated.
    void abandon();
    // Stops and closes a stream, within kStreamEndBoundMs: past it, or for a stream already `lost`
    // (its host no longer calls it back), the stream is left as it is and the instance abandoned.
    // True when the stream ended in time.
    bool endStream(PaStream* stream, bool lost);
    bool abandoned() const { return abandoned_.load(); }
    // The version of the process's own PortAudio, for the logs.
    static QString versionText();
    // An instance that opened a stream is never terminated either: PortAudio's JACK host fails an
    // assertion (and ends the process) when its server went away meanwhile, which nothing can rule
    // out. It stays until the process ends; only an instance that only listed devices is unloaded.
    void streamOpened() { streamOpened_.store(true); }

    // PortAudio's calls, in this instance.
    PaError (*Initialize)() = nullptr;
    PaError (*Terminate)() = nullptr;
    PaDeviceIndex (*GetDeviceCount)() = nullptr;
    const PaDeviceInfo* (*GetDeviceInfo)(PaDeviceIndex) = nullptr;
    const PaHostApiInfo* (*GetHostApiInfo)(PaHostApiIndex) = nullptr;
    PaError (*OpenStream)(PaStream**, const PaStreamParameters*, const PaStreamParameters*, double,
                          unsigned long, PaStreamFlags, PaStreamCallback*, void*) = nullptr;
    PaError (*StartStream)(PaStream*) = nullptr;
    PaError (*StopStream)(PaStream*) = nullptr;
    PaError (*AbortStream)(PaStream*) = nullptr;
    PaError (*CloseStream)(PaStream*) = nullptr;
    PaError (*IsStreamActive)(PaStream*) = nullptr;
    const PaStreamInfo* (*GetStreamInfo)(PaStream*) = nullptr;
    const char* (*GetErrorText)(PaError) = nullptr;

private:
    PortAudioLibrary() = default;
    bool bind(QString* error);
    void unloadCopy();

    void* handle_ = nullptr;
    bool fresh_ = false;
    int copyFd_ = -1; // a copy's memory file, open while the copy is loaded
    bool initialised_ = false;
    std::atomic<bool> abandoned_{false};
    std::atomic<bool> streamOpened_{false};
};

} // namespace audioengine
