#include "platform/audioengine/portaudio_library.h"

#include "platform/audioengine/engine.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <dlfcn.h>
#include <link.h>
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

constexpr const char* kLibraryName = "libportaudio.so.2";

QByteArray copyName(int fd) {
    return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd);
}

// The process's own PortAudio. The program is not linked with it: every instance, this one included,
// is loaded local to itself, so that no PortAudio is in the process's global scope and a copy's calls
// between its own parts find no object before the copy itself. Loaded once, never unloaded.
struct ProcessLibrary {
    void* handle = nullptr;
    QString path; // the file it was loaded from
    QString error;
};

const ProcessLibrary& processLibrary() {
    static const ProcessLibrary library = [] {
        ProcessLibrary l;
        l.handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
        link_map* map = nullptr;
        if (!l.handle)
            l.error = QString::fromLocal8Bit(dlerror());
        else if (dlinfo(l.handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name)
            l.path = QString::fromLocal8Bit(map->l_name);
        return l;
    }();
    return library;
}

// A private copy of the library. The copy is code this process runs: it is written into an anonymous
// memory file of this process (no name in any folder, so no other user can put a link or a file of
// their own in its place between the write and the load) and loaded from it through /proc. The
// loader knows an object by the name it was opened by: the file stays open as long as its copy is
// loaded, so that its number, and with it the name, is never given to another copy meanwhile.
void* loadCopy(int* fd, QString* error) {
    const ProcessLibrary& system = processLibrary();
    QFile original(system.path);
    if (system.path.isEmpty() || !original.open(QIODevice::ReadOnly)) {
        *error = system.error.isEmpty() ? QStringLiteral("PortAudio's library not found") : system.error;
        return nullptr;
    }
    const QByteArray bytes = original.readAll();
    *fd = memfd_create("zq3-portaudio", MFD_CLOEXEC);
    if (*fd < 0) {
        *error = QStringLiteral("PortAudio's copy not made: %1").arg(qt_error_string(errno));
        return nullptr;
    }
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = write(*fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = QStringLiteral("PortAudio's copy not written: %1").arg(qt_error_string(errno));
            return nullptr;
        }
        done += n;
    }
    void* handle = dlopen(copyName(*fd).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) *error = QString::fromLocal8Bit(dlerror());
    return handle;
}

// JACK's complaints (no server) go to stderr; the engine reports what matters itself. The instance's
// libjack is found through its own dependencies, since it is in no global scope either.
void silentJack(const char*) {}

void silenceJack(void* handle) {
    using SetFunction = void (*)(void (*)(const char*));
    for (const char* name : {"jack_set_error_function", "jack_set_info_function"})
        if (auto set = reinterpret_cast<SetFunction>(dlsym(handle, name))) set(&silentJack);
}

// JACK keeps the pointer it is given: the name lives as long as the process. Instances are loaded on
// the main thread and on the engines' probe threads.
const char* keptName(const QString& name) {
    static std::mutex mutex;
    static std::vector<std::unique_ptr<QByteArray>> names;
    std::lock_guard lock(mutex);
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
    if (fresh) {
        lib->handle_ = loadCopy(&lib->copyFd_, &why);
    } else {
        lib->handle_ = processLibrary().handle;
        why = processLibrary().error;
    }
    if (!lib->handle_ || !lib->bind(&why)) {
        if (error) *error = why.isEmpty() ? QStringLiteral("PortAudio not loaded") : why;
        return nullptr;
    }
    silenceJack(lib->handle_);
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
    if (fresh_) unloadCopy();
}

void PortAudioLibrary::unloadCopy() {
    if (handle_) dlclose(handle_);
    if (copyFd_ < 0) return;
    // A copy the loader keeps after all keeps its name, and so the file that gives it.
    if (void* still = dlopen(copyName(copyFd_).constData(), RTLD_NOW | RTLD_NOLOAD)) {
        dlclose(still);
        return;
    }
    close(copyFd_);
}

QString PortAudioLibrary::versionText() {
    using Version = const char* (*)();
    void* handle = processLibrary().handle;
    const auto version = handle ? reinterpret_cast<Version>(dlsym(handle, "Pa_GetVersionText")) : nullptr;
    return version ? QString::fromUtf8(version()) : QStringLiteral("not loaded");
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
