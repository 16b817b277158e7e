#include "platform/audioengine/frame_levels.h"

#include <QCoreApplication>
#include <QFile>
#include <QMetaObject>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

namespace audioengine {

namespace {

constexpr int kBlockBytes = 768;
constexpr int kMaxFrameBytes = 836; // a card frame at 44.1 kHz with its padding byte

CardFrameLevels LevelsAtEnd(const uint8_t* frame, int size) {
    return {uint16_t((frame[size - 5] << 8) | frame[size - 4]),
            uint16_t((frame[size - 2] << 8) | frame[size - 1])};
}

} // namespace

// The reading itself, on whichever thread reads: one buffer of a piece, used again piece after piece.
class LevelReader {
public:
    LevelReader(const QString& path, FrameLevelScan::Frames frames, int64_t blocks)
        : file_(path), frames_(frames),
          blocksLeft_(frames == FrameLevelScan::Frames::Blocks768 ? blocks : 0) {
        const bool wanted = frames_ == FrameLevelScan::Frames::CardHeaders || blocksLeft_ > 0;
        if (wanted && !file_.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot open %1").arg(path);
            ended_ = true;
        }
        if (!ended_ && wanted)
            buffer_.resize(
                size_t(FrameLevelScan::kPieceFrames) *
                size_t(frames_ == FrameLevelScan::Frames::Blocks768 ? kBlockBytes : kMaxFrameBytes));
    }
    // The next piece's levels; false at the end, or on a failure (`error` then says why).
    bool next(std::vector<CardFrameLevels>& piece) {
        piece.clear();
        if (ended_) return false;
        if (frames_ == FrameLevelScan::Frames::Blocks768 ? !nextBlocks(piece) : !nextFrames(piece))
            ended_ = true;
        return !piece.empty();
    }
    bool ended() const { return ended_; }

    QString error;

private:
    bool nextBlocks(std::vector<CardFrameLevels>& piece) {
        const int n = int(std::min<int64_t>(blocksLeft_, FrameLevelScan::kPieceFrames));
        if (n <= 0) return false;
        const qint64 wanted = qint64(n) * kBlockBytes;
        const qint64 got = file_.read(reinterpret_cast<char*>(buffer_.data()), wanted);
        if (got < 0) {
            error = file_.errorString();
            return false;
        }
        // Past the file's end, a block (or the rest of one) reads as zeros.
        std::memset(buffer_.data() + got, 0, size_t(wanted - got));
        piece.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            piece.push_back(LevelsAtEnd(buffer_.data() + size_t(i) * kBlockBytes, kBlockBytes));
        blocksLeft_ -= n;
        return true;
    }
    bool nextFrames(std::vector<CardFrameLevels>& piece) {
        while (int(piece.size()) < FrameLevelScan::kPieceFrames) {
            if (!hold(4)) return false;
            const LayerTwoHeader h = parseLayerTwoHeader(buffer_.data() + at_);
            // A cut last frame carries no levels.
            if (!h.valid || h.bitRate != CardFileWriter::kHeaderBitRate || !hold(size_t(h.size)))
                return false;
            piece.push_back(LevelsAtEnd(buffer_.data() + at_, h.size));
            at_ += size_t(h.size);
        }
        return true;
    }
    // At least `bytes` bytes of the file from `at_` on in the buffer, read on as needed: false when the
    // file holds fewer.
    bool hold(size_t bytes) {
        if (held_ - at_ >= bytes) return true;
        std::memmove(buffer_.data(), buffer_.data() + at_, held_ - at_);
        held_ -= at_;
        at_ = 0;
        while (held_ < bytes && !atEnd_) {
            const qint64 got =
                file_.read(reinterpret_cast<char*>(buffer_.data() + held_), qint64(buffer_.size() - held_));
            if (got < 0) error = file_.errorString();
            if (got <= 0) atEnd_ = true;
            held_ += size_t(std::max<qint64>(0, got));
        }
        return held_ >= bytes;
    }

    QFile file_;
    FrameLevelScan::Frames frames_;
    int64_t blocksLeft_;
    std::vector<uint8_t> buffer_;
    size_t at_ = 0, held_ = 0; // card frames: the bytes read and not yet parsed lie in [at_, held_)
    bool atEnd_ = false;
    bool ended_ = false;
};

struct FrameLevelScan::Shared {
    Shared(const QString& path, Frames frames, int64_t blocks) : reader(path, frames, blocks) {}

    LevelReader reader; // the scan's thread's, in the background
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::vector<CardFrameLevels>> pieces;
    bool finished = false;
    bool stop = false;
    QString error;
};

namespace {

// The reader's event loop, wherever it waits, goes round once.
void WakeReader() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] {}, Qt::QueuedConnection);
}

void Run(const std::shared_ptr<FrameLevelScan::Shared>& s) {
    for (;;) {
        {
            std::unique_lock lock(s->mutex);
            s->changed.wait(
                lock, [&] { return s->stop || s->pieces.size() < size_t(FrameLevelScan::kPiecesAhead); });
            if (s->stop) return;
        }
        std::vector<CardFrameLevels> piece;
        const bool more = s->reader.next(piece);
        {
            std::lock_guard lock(s->mutex);
            if (more)
                s->pieces.push_back(std::move(piece));
            else {
                s->finished = true;
                s->error = s->reader.error;
            }
        }
        WakeReader();
        if (!more) return;
    }
}

} // namespace

FrameLevelScan::FrameLevelScan(const QString& nativePath, Frames frames, int64_t blocks, bool background)
    : shared_(std::make_shared<Shared>(nativePath, frames, blocks)) {
    if (background) thread_ = std::thread([s = shared_] { Run(s); });
}

FrameLevelScan::~FrameLevelScan() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    shared_->changed.notify_all();
    thread_.join();
}

bool FrameLevelScan::take(std::vector<CardFrameLevels>& piece) {
    if (!thread_.joinable()) return shared_->reader.next(piece);
    std::lock_guard lock(shared_->mutex);
    if (shared_->pieces.empty()) return false;
    piece = std::move(shared_->pieces.front());
    shared_->pieces.pop_front();
    shared_->changed.notify_all();
    return true;
}

bool FrameLevelScan::done() const {
    if (!thread_.joinable()) return shared_->reader.ended();
    std::lock_guard lock(shared_->mutex);
    return shared_->finished && shared_->pieces.empty();
}

QString FrameLevelScan::error() const {
    if (!thread_.joinable()) return shared_->reader.error;
    std::lock_guard lock(shared_->mutex);
    return shared_->error;
}

} // namespace audioengine
