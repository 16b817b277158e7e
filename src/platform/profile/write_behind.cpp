#include "platform/profile/write_behind.h"

#include "platform/profile/locked_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace profile {

namespace {

bool SameKey(const PendingKey& a, const QString& section, const QString& key) {
    return a.section.compare(section, Qt::CaseInsensitive) == 0 &&
           a.key.compare(key, Qt::CaseInsensitive) == 0;
}

struct FileQueue {
    QString path;
    QList<PendingKey> waiting;  // not yet taken by the writer
    QList<PendingKey> inFlight; // being written: still what a read must see
    KeysEditor editor = nullptr;
    AfterWrite after = nullptr;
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
            if (!thread_.joinable()) return;
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Queue(const QString& path, const QList<PendingKey>& keys, KeysEditor editor, AfterWrite after) {
        {
            std::unique_lock lock(mutex_);
            FileQueue& f = Find(path);
            f.editor = editor;
            f.after = after;
            for (const PendingKey& k : keys) {
                f.waiting.removeIf([&](const PendingKey& w) { return SameKey(w, k.section, k.key); });
                f.waiting.append(k);
            }
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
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

    void Task(std::function<QString()> task) {
        {
            std::unique_lock lock(mutex_);
            tasks_.push_back(std::move(task));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    void Wait(const QString& path) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [&] {
            if (path.isEmpty() && (!tasks_.empty() || taskRunning_)) return false;
            for (const FileQueue& f : files_)
                if ((path.isEmpty() || f.path == path) && (!f.waiting.isEmpty() || !f.inFlight.isEmpty()))
                    return false;
            return true;
        });
    }

    QStringList Failures() {
        std::unique_lock lock(mutex_);
        QStringList f;
        f.swap(failures_);
        return f;
    }

private:
    FileQueue& Find(const QString& path) {
        for (FileQueue& f : files_)
            if (f.path == path) return f;
        files_.push_back(FileQueue{path, {}, {}, nullptr, nullptr});
        return files_.back();
    }

    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            FileQueue* next = nullptr;
            for (FileQueue& f : files_)
                if (!f.waiting.isEmpty()) {
                    next = &f;
                    break;
                }
            // The keys first: a task given after them reads the files they were written to.
            if (!next && !tasks_.empty()) {
                std::function<QString()> task = std::move(tasks_.front());
                tasks_.pop_front();
                taskRunning_ = true;
                lock.unlock();
                const QString failure = task();
                lock.lock();
                taskRunning_ = false;
                if (!failure.isEmpty()) failures_ << failure;
                done_.notify_all();
                continue;
            }
            if (!next) {
                if (stopping_) return;
                wake_.wait(lock);
                continue;
            }
            next->inFlight = std::exchange(next->waiting, {});
            const QString path = next->path;
            const QList<PendingKey> keys = next->inFlight;
            const KeysEditor editor = next->editor;
            const AfterWrite after = next->after;
            lock.unlock();
            std::optional<QByteArray> written;
            const Rewrite r = Write(path, keys, editor, written);
            if (after) after(path, written ? &*written : nullptr);
            lock.lock();
            if (r != Rewrite::Done) failures_ << path + QStringLiteral(": ") + QString::fromLatin1(Reason(r));
            Find(path).inFlight.clear();
            done_.notify_all();
        }
    }

    // A file that already holds every value waiting: read as it stands (it is only ever replaced
    // whole), it needs no lock, no rewrite and no sync.
    static bool AlreadyHolds(const QString& path, const QList<PendingKey>& keys, KeysEditor editor) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        const QByteArray current = file.readAll();
        return file.error() == QFileDevice::NoError && editor(current, keys) == current;
    }

    // The same retries as a write of the caller's own: the folder made, the read-only right cleared.
    static Rewrite Write(const QString& path, const QList<PendingKey>& keys, KeysEditor editor,
                         std::optional<QByteArray>& written) {
        if (AlreadyHolds(path, keys, editor)) return Rewrite::Done;
        QByteArray bytes;
        const auto edit = [&](const QByteArray& current, bool) { return bytes = editor(current, keys); };
        Rewrite r = RewriteFile(path, edit);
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
    std::thread thread_;
    bool stopping_ = false;
};

Writer& TheWriter() {
    static Writer w;
    return w;
}

} // namespace

void WriteBehind(const QString& nativePath, const QList<PendingKey>& keys, KeysEditor editor,
                 AfterWrite after) {
    if (keys.isEmpty() || !editor) return;
    TheWriter().Queue(nativePath, keys, editor, after);
}

std::optional<QString> PendingValue(const QString& nativePath, const QString& section, const QString& key) {
    return TheWriter().Pending(nativePath, section, key);
}

void AfterWritesBehind(std::function<QString()> task) {
    if (task) TheWriter().Task(std::move(task));
}

void WaitForWrites(const QString& nativePath) {
    TheWriter().Wait(nativePath);
}

QStringList TakeWriteFailures() {
    return TheWriter().Failures();
}

} // namespace profile
