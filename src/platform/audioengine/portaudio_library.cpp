#include "platform/audioengine/portaudio_library.h"

#include "platform/audioengine/engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>
#include <pa_jack.h>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace audioengine {

namespace {

int hostApiRank(PaHostApiTypeId type) {
    switch (type) {
    case paALSA:
        return 0;
    case paJACK:
        return 1;
    default:
        return 2;
    }
}

// The file the process's own PortAudio was loaded from.
QString systemLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&Pa_Initialize), &info) == 0 || !info.dli_fname) return {};
    return QString::fromLocal8Bit(info.dli_fname);
}

// A private copy of the library, opened with its own symbols first so that the copy's calls between
// its own parts never reach another instance. The loader knows an object by its file name: each copy
// gets a name of its own, and its file goes as soon as it is loaded.
void* loadCopy(QString* error) {
    QFile original(systemLibraryPath());
    if (!original.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("PortAudio's library not found");
        return nullptr;
    }
    static std::atomic<int> copies{0};
    const QString path = QDir::temp().filePath(
        QStringLiteral("zq3-portaudio-%1-%2.so").arg(QCoreApplication::applicationPid()).arg(++copies));
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) || copy.write(original.readAll()) < 0) {
        *error = QStringLiteral("PortAudio's copy not written in %1").arg(path);
        return nullptr;
    }
    copy.close();
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!handle) *error = QString::fromLocal8Bit(dlerror());
    QFile::remove(path);
    return handle;
}

// JACK keeps the pointer it is given: the name lives as long as the process.
const char* keptName(const QString& name) {
    static std::vector<std::unique_ptr<QByteArray>> names;
    for (const auto& n : names)
        if (*n == name.toUtf8()) return n->constData();
    names.push_back(std::make_unique<QByteArray>(name.toUtf8()));
    return names.back()->constData();
}

// Once abandoned, the process's own instance keeps the list it read: later engines load a copy.
std::atomic<bool> gProcessInstanceAbandoned{false};

} // namespace

void PortAudioLibrary::abandon() {
    abandoned_.store(true);
    if (!fresh_) gProcessInstanceAbandoned.store(true);
}

std::shared_ptr<PortAudioLibrary> PortAudioLibrary::load(bool fresh, const QString& clientName,
                                                         QString* error) {
    std::shared_ptr<PortAudioLibrary> lib(new PortAudioLibrary);
    QString why;
    fresh = fresh || gProcessInstanceAbandoned.load();
    lib->fresh_ = fresh;
    lib->handle_ = fresh ? loadCopy(&why) : dlopen("libportaudio.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!lib->handle_ && !fresh) lib->handle_ = dlopen(systemLibraryPath().toLocal8Bit(), RTLD_NOW);
    if (!lib->handle_ || !lib->bind(&why)) {
        if (error) *error = why.isEmpty() ? QStringLiteral("PortAudio not loaded") : why;
        return nullptr;
    }
    using SetName = PaError (*)(const char*);
    if (auto setName = reinterpret_cast<SetName>(dlsym(lib->handle_, "PaJack_SetClientName"));
        setName && !clientName.isEmpty())
        setName(keptName(clientName));
    const PaError e = lib->Initialize();
    if (e != paNoError) {
        if (error) *error = QString::fromUtf8(lib->GetErrorText(e));
        return nullptr;
    }
    lib->initialised_ = true;
    return lib;
}

bool PortAudioLibrary::bind(QString* error) {
    bool ok = true;
    auto get = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle_, name));
        if (!fn) {
            ok = false;
            *error = QStringLiteral("PortAudio has no %1").arg(QLatin1String(name));
        }
    };
    get(Initialize, "Pa_Initialize");
    get(Terminate, "Pa_Terminate");
    get(GetDeviceCount, "Pa_GetDeviceCount");
    get(GetDeviceInfo, "Pa_GetDeviceInfo");
    get(GetHostApiInfo, "Pa_GetHostApiInfo");
    get(OpenStream, "Pa_OpenStream");
    get(StartStream, "Pa_StartStream");
    get(StopStream, "Pa_StopStream");
    get(AbortStream, "Pa_AbortStream");
    get(CloseStream, "Pa_CloseStream");
    get(IsStreamActive, "Pa_IsStreamActive");
    get(GetStreamInfo, "Pa_GetStreamInfo");
    get(GetErrorText, "Pa_GetErrorText");
    return ok;
}

PortAudioLibrary::~PortAudioLibrary() {
    // An abandoned instance stays as it is: terminating it would wait for ever on its lost stream.
    if (abandoned()) return;
    if (streamOpened_.load()) {
        abandon();
        return;
    }
    if (initialised_) Terminate();
    if (handle_ && fresh_) dlclose(handle_);
}

bool PortAudioLibrary::endStream(PaStream* stream, bool lost) {
    if (!stream) return true;
    if (lost) {
        abandon();
        return false;
    }
    // The helper keeps the instance alive, and what it shares with this thread, until it returns.
    struct Shared {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([self = shared_from_this(), shared, stream] {
        self->StopStream(stream);
        self->CloseStream(stream);
        std::lock_guard lock(shared->mutex);
        shared->done = true;
        shared->ended.notify_all();
    }).detach();
    std::unique_lock lock(shared->mutex);
    if (shared->ended.wait_for(lock, std::chrono::milliseconds(kStreamEndBoundMs),
                               [&] { return shared->done; }))
        return true;
    abandon();
    return false;
}

QList<DeviceInfo> PortAudioLibrary::devices(bool input) const {
    std::vector<std::pair<int, DeviceInfo>> found;
    const int count = GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* d = GetDeviceInfo(i);
        const int channels = d ? (input ? d->maxInputChannels : d->maxOutputChannels) : 0;
        if (channels < 1) continue;
        const PaHostApiInfo* api = GetHostApiInfo(d->hostApi);
        DeviceInfo info;
        info.kind = DeviceInfo::PortAudio;
        info.paIndex = i;
        info.channels = channels;
        info.name = QStringLiteral("%1: %2").arg(QString::fromUtf8(api ? api->name : "?"),
                                                 QString::fromUtf8(d->name));
        found.emplace_back(api ? hostApiRank(api->type) : 3, info);
    }
    // Stable: within a host API the devices keep PortAudio's order.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<DeviceInfo> list;
    for (const auto& f : found)
        list.append(f.second);
    return list;
}

} // namespace audioengine
