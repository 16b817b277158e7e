#include "platform/profile/write_behind.h"

#include "platform/profile/locked_file.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace profile {

namespace {

bool SameKey(const PendingKey& a, const QString& section, const QString& key) {
    return a.section.compare(section, Qt::CaseInsensitive) == 0 &&
           a.key.compare(key, Qt::CaseInsensitive) == 0;
}

// A write that failed, and the marks of the keys it held: those after `after`, up to `upTo`.
struct Failure {
    uint64_t after = 0;
    uint64_t upTo = 0;
    Rewrite reason = Rewrite::Failed;
};

constexpr qsizetype kFailuresKept = 32;

// Files written at once: on a slow disk each write waits for its syncs, and the syncs of different
// files overlap (the disk's journal takes those that come together in one commit). A wall's load
// writes a file beside each of its local copies, up to 32, and a first start a dozen files.
constexpr size_t kWriters = 16;

struct FileQueue {
    QString path;
    QList<PendingKey> waiting;  // not yet taken by the writer
    QList<PendingKey> inFlight; // being written: still what a read must see
    KeysEditor editor = nullptr;
    AfterWrite after = nullptr;
    Retries retries = Retries::FolderAndReadOnly;
    // Marks: the calls that gave keys, those the writer took, those whose write is over.
    uint64_t given = 0;
    uint64_t taken = 0;
    uint64_t over = 0;
    QList<Failure> failures;
};

const char* Reason(Rewrite r) {
    switch (r) {
    case Rewrite::FolderMissing:
        return "folder missing";
    case Rewrite::ReadOnly:
        return "read-only";
    case Rewrite::Busy:
        return "locked by another writer";
    case Rewrite::Failed:
        return "could not be replaced";
    case Rewrite::Done:
        break;
    }
    return "";
}

// One writer for the process: started at the first key, stopped (after the last key is written) when
// the program's statics go, so that an ordinary exit loses nothing.
class Writer {
public:
    ~Writer() {
        {
            std::unique_lock lock(mutex_);
            if (threads_.empty()) return;
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    void Queue(const QString& path, const QList<PendingKey>& keys, KeysEditor editor, AfterWrite after,
               Retries retries) {
        {
            std::unique_lock lock(mutex_);
            FileQueue& f = Find(path);
            f.editor = editor;
            f.after = after;
            f.retries = retries;
            for (const PendingKey& k : keys) {
                f.waiting.removeIf([&](const PendingKey& w) { return SameKey(w, k.section, k.key); });
                f.waiting.append(k);
            }
            ++f.given;
            Start();
        }
        wake_.notify_all();
    }

    std::optional<QString> Pending(const QString& path, const QString& section, const QString& key) {
        std::unique_lock lock(mutex_);
        for (const FileQueue& f : files_) {
            if (f.path != path) continue;
            for (const QList<PendingKey>* list : {&f.waiting, &f.inFlight})
                for (auto k = list->crbegin(); k != list->crend(); ++k)
                    if (SameKey(*k, section, key)) return k->value;
        }
        return std::nullopt;
    }

    // The editor and the keys a read of the file must see over what the disk holds: those being written,
    // then those waiting, in their order.
    QList<PendingKey> PendingKeys(const QString& path, KeysEditor& editor) {
        std::unique_lock lock(mutex_);
        const FileQueue* f = Known(path);
        if (!f) return {};
        editor = f->editor;
        return f->inFlight + f->waiting;
    }

    bool Busy(const QString& path) {
        std::unique_lock lock(mutex_);
        const FileQueue* f = Known(path);
        return f && (!f->waiting.isEmpty() || !f->inFlight.isEmpty());
    }

    void Task(std::function<QString()> task) {
        {
            std::unique_lock lock(mutex_);
            tasks_.push_back(std::move(task));
            Start();
        }
        wake_.notify_all();
    }

    void Gather() {
        std::unique_lock lock(mutex_);
        gathering_ = true;
    }

    void Wait(const QString& path) {
        std::unique_lock lock(mutex_);
        EndGathering();
        done_.wait(lock, [&] {
            if (path.isEmpty() && (!tasks_.empty() || taskRunning_)) return false;
            for (const FileQueue& f : files_)
                if ((path.isEmpty() || f.path == path) && (!f.waiting.isEmpty() || !f.inFlight.isEmpty()))
                    return false;
            return true;
        });
    }

    uint64_t Mark(const QString& path) {
        std::unique_lock lock(mutex_);
        const FileQueue* f = Known(path);
        return f ? f->given : 0;
    }

    Rewrite WaitYielding(const QString& path, uint64_t since, uint64_t upTo,
                         const std::function<void()>& yield) {
        {
            std::unique_lock lock(mutex_);
            EndGathering();
        }
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        if (!loop || !yield) {
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&] { return Outcome(path, since, upTo).has_value(); });
            return *Outcome(path, since, upTo);
        }
        {
            std::unique_lock lock(mutex_);
            wakers_.append(loop);
        }
        struct Waker {
            Writer& writer;
            QAbstractEventDispatcher* loop;
            ~Waker() {
                std::unique_lock lock(writer.mutex_);
                writer.wakers_.removeOne(loop);
            }
        } waker{*this, loop};
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                if (const auto r = Outcome(path, since, upTo)) return *r;
            }
            yield();
        }
    }

    QStringList Failures() {
        std::unique_lock lock(mutex_);
        QStringList f;
        f.swap(failures_);
        return f;
    }

private:
    // The keys gathered go to the writers (the mutex held).
    void EndGathering() {
        if (!std::exchange(gathering_, false)) return;
        wake_.notify_all();
    }

    // The writers, made at the first key or task (the mutex held).
    void Start() {
        while (threads_.size() < kWriters)
            threads_.emplace_back([this] { Run(); });
    }

    bool Idle() const {
        for (const FileQueue& f : files_)
            if (!f.waiting.isEmpty() || !f.inFlight.isEmpty()) return false;
        return !taskRunning_;
    }

    FileQueue& Find(const QString& path) {
        for (FileQueue& f : files_)
            if (f.path == path) return f;
        FileQueue f;
        f.path = path;
        files_.push_back(std::move(f));
        return files_.back();
    }

    const FileQueue* Known(const QString& path) const {
        for (const FileQueue& f : files_)
            if (f.path == path) return &f;
        return nullptr;
    }

    // How the writes of the keys after since and up to upTo ended; nothing while one is not over.
    std::optional<Rewrite> Outcome(const QString& path, uint64_t since, uint64_t upTo) const {
        const FileQueue* f = Known(path);
        if (!f || upTo <= since) return Rewrite::Done;
        if (f->over < upTo) return std::nullopt;
        for (const Failure& failure : f->failures)
            if (failure.upTo > since && failure.after < upTo) return failure.reason;
        return Rewrite::Done;
    }

    // Each writer takes a file whose keys wait and that no other writer is writing, so that a file's
    // writes keep their order while a slow disk's syncs of different files overlap.
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            FileQueue* next = nullptr;
            // The writers' own end gathers nothing: it writes what waits.
            if (stopping_) gathering_ = false;
            for (FileQueue& f : files_)
                if (!gathering_ && !f.waiting.isEmpty() && f.inFlight.isEmpty()) {
                    next = &f;
                    break;
                }
            // The keys first: a task given after them reads the files they were written to.
            if (!next && !gathering_ && !tasks_.empty() && Idle()) {
                std::function<QString()> task = std::move(tasks_.front());
                tasks_.pop_front();
                taskRunning_ = true;
                lock.unlock();
                const QString failure = task();
                lock.lock();
                taskRunning_ = false;
                if (!failure.isEmpty()) failures_ << failure;
                done_.notify_all();
                wake_.notify_all();
                continue;
            }
            if (!next) {
                if (stopping_ && Idle() && tasks_.empty()) return;
                wake_.wait(lock);
                continue;
            }
            next->inFlight = std::exchange(next->waiting, {});
            const uint64_t before = std::exchange(next->taken, next->given);
            const uint64_t upTo = next->taken;
            const QString path = next->path;
            const QList<PendingKey> keys = next->inFlight;
            const KeysEditor editor = next->editor;
            const AfterWrite after = next->after;
            const Retries retries = next->retries;
            lock.unlock();
            std::optional<QByteArray> written;
            bool existed = true;
            const Rewrite r = Write(path, keys, editor, retries, written, existed);
            if (after) after(path, written ? &*written : nullptr, existed);
            lock.lock();
            if (r != Rewrite::Done) failures_ << path + QStringLiteral(": ") + QString::fromLatin1(Reason(r));
            FileQueue& f = Find(path);
            f.inFlight.clear();
            f.over = upTo;
            if (r != Rewrite::Done) {
                f.failures.append(Failure{before, upTo, r});
                if (f.failures.size() > kFailuresKept) f.failures.removeFirst();
            }
            done_.notify_all();
            // A file written may free a task, or a wait of another writer for the writes' end.
            wake_.notify_all();
            for (QAbstractEventDispatcher* loop : wakers_)
                loop->wakeUp();
        }
    }

    // The same retries as a write of the caller's own: the folder made, the read-only right cleared, or
    // none.
    static Rewrite Write(const QString& path, const QList<PendingKey>& keys, KeysEditor editor,
                         Retries retries, std::optional<QByteArray>& written, bool& existed) {
        if (FileHolds(path, keys, editor)) return Rewrite::Done;
        QByteArray bytes;
        const auto edit = [&](const QByteArray& current, bool exists) {
            existed = exists;
            return bytes = editor(current, keys);
        };
        Rewrite r = RewriteFile(path, edit);
        if (retries == Retries::None) {
            if (r == Rewrite::Done) written = std::move(bytes);
            return r;
        }
        if (r == Rewrite::FolderMissing && QDir().mkpath(QFileInfo(path).absolutePath()))
            r = RewriteFile(path, edit);
        if (r == Rewrite::ReadOnly && ClearReadOnly(path)) r = RewriteFile(path, edit);
        if (r == Rewrite::Done) written = std::move(bytes);
        return r;
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<FileQueue> files_;
    std::deque<std::function<QString()>> tasks_;
    bool taskRunning_ = false;
    QStringList failures_;
    // The event loops of the threads waiting through WaitYielding, once per wait.
    QList<QAbstractEventDispatcher*> wakers_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
    // GatherWrites: no new write starts until the next wait.
    bool gathering_ = false;
};

Writer& TheWriter() {
    static Writer w;
    return w;
}

} // namespace

bool FileHolds(const QString& nativePath, const QList<PendingKey>& keys, KeysEditor editor) {
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray current = file.readAll();
    return file.error() == QFileDevice::NoError && editor(current, keys) == current;
}

void WriteBehind(const QString& nativePath, const QList<PendingKey>& keys, KeysEditor editor,
                 AfterWrite after, Retries retries) {
    if (keys.isEmpty() || !editor) return;
    TheWriter().Queue(nativePath, keys, editor, after, retries);
}

std::optional<QString> PendingValue(const QString& nativePath, const QString& section, const QString& key) {
    return TheWriter().Pending(nativePath, section, key);
}

std::optional<QByteArray> ReadWithPending(const QString& nativePath) {
    KeysEditor editor = nullptr;
    // Taken before the read: a write that ends in between leaves its keys in the file, applied again.
    const QList<PendingKey> keys = TheWriter().PendingKeys(nativePath, editor);
    QFile file(nativePath);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) return std::nullopt;
    } else if (keys.isEmpty() || !editor) {
        return std::nullopt;
    }
    return keys.isEmpty() || !editor ? bytes : editor(bytes, keys);
}

bool WritesPending(const QString& nativePath) {
    return TheWriter().Busy(nativePath);
}

void AfterWritesBehind(std::function<QString()> task) {
    if (task) TheWriter().Task(std::move(task));
}

void GatherWrites() {
    TheWriter().Gather();
}

void WaitForWrites(const QString& nativePath) {
    TheWriter().Wait(nativePath);
}

uint64_t WriteMark(const QString& nativePath) {
    return TheWriter().Mark(nativePath);
}

Rewrite WaitForWritesYielding(const QString& nativePath, uint64_t since, uint64_t upTo,
                              const std::function<void()>& yield) {
    return TheWriter().WaitYielding(nativePath, since, upTo, yield);
}

QStringList TakeWriteFailures() {
    return TheWriter().Failures();
}

} // namespace profile
