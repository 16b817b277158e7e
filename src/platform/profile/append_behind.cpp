#include "platform/profile/append_behind.h"

#include <QFile>
#include <QFileInfo>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace profile {

namespace {

struct Block {
    QString path;
    QByteArray bytes;
    QStringList lines;
};

bool Failed(const QList<AppendFailure>& failures, const QString& path) {
    for (const AppendFailure& f : failures)
        if (f.path == path) return true;
    return false;
}

// One thread for the process: started at the first block, stopped (after the last block is written)
// when the program's statics go, so that an ordinary exit loses nothing.
class Appender {
public:
    ~Appender() {
        {
            std::unique_lock lock(mutex_);
            if (!thread_.joinable()) return;
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Queue(Block block) {
        {
            std::unique_lock lock(mutex_);
            queue_.push_back(std::move(block));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_all();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        const uint64_t target = queued_ + queue_.size();
        done_.wait(lock, [&] { return finished_ >= target; });
    }

    QList<AppendFailure> Failures() {
        std::unique_lock lock(mutex_);
        QList<AppendFailure> f;
        f.swap(failures_);
        return f;
    }

private:
    // The queue's owner is whoever holds the mutex; the block being written belongs to this thread alone.
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (queue_.empty()) {
                if (stopping_) return;
                wake_.wait(lock);
                continue;
            }
            Block block = std::move(queue_.front());
            queue_.pop_front();
            ++queued_;
            // A file that failed keeps its order: what follows waits with it for the caller.
            std::optional<AppendFault> fault;
            if (Failed(failures_, block.path)) {
                fault = AppendFault::Refused;
            } else {
                lock.unlock();
                fault = Write(block);
                lock.lock();
            }
            if (fault) failures_.append(AppendFailure{block.path, *fault, std::move(block.lines)});
            ++finished_;
            done_.notify_all();
        }
    }

    static std::optional<AppendFault> Write(const Block& block) {
        if (!QFileInfo(QFileInfo(block.path).absolutePath()).isDir()) return AppendFault::FolderMissing;
        QFile file(block.path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return AppendFault::Refused;
        if (file.write(block.bytes) != block.bytes.size() || !file.flush()) return AppendFault::Incomplete;
        return std::nullopt;
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Block> queue_;
    QList<AppendFailure> failures_;
    // Blocks taken from the queue, and blocks over (written or failed).
    uint64_t queued_ = 0;
    uint64_t finished_ = 0;
    std::thread thread_;
    bool stopping_ = false;
};

Appender& TheAppender() {
    static Appender a;
    return a;
}

} // namespace

void AppendBehind(const QString& nativePath, const QByteArray& bytes, const QStringList& lines) {
    if (bytes.isEmpty()) return;
    TheAppender().Queue(Block{nativePath, bytes, lines});
}

void WaitForAppends() {
    TheAppender().Wait();
}

QList<AppendFailure> TakeAppendFailures() {
    return TheAppender().Failures();
}

} // namespace profile
