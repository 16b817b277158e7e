#pragma once
// The level bytes of a card file's frames (card_file.h), read in pieces, so that a long sound (a
// three-hour programme of 345 MB) costs neither memory that grows with it nor its reader's time. In
// the background, a thread of its own reads a few pieces ahead of its reader at most and wakes the
// reader's event loop as each is ready; otherwise the reader reads each piece itself as it asks.
//
//   FrameLevelScan scan(path, FrameLevelScan::Frames::Blocks768, blocks, /*background=*/true);
//   std::vector<CardFrameLevels> piece;
//   while (!scan.done())
//       if (!scan.take(piece)) waitForEvents(); // else: piece holds the next levels, in order
//
// Two ways of finding the frames: fixed 768-byte blocks, as every station reads an ".s48" (the caller
// says how many: blocks past the file's end, or the part of one past it, read as zero bytes), or the
// card writer's frames by their headers (768 bytes at 48 kHz, 835 or 836 at 44.1 kHz), up to the first
// that is not one or is cut short.
//
// Main thread (the reader), except the scan's own thread.

#include "platform/audioengine/card_file.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace audioengine {

class FrameLevelScan {
public:
    enum class Frames { Blocks768, CardHeaders };
    // The levels handed over at a time (96 s of sound), and how many pieces the background reads ahead.
    static constexpr int kPieceFrames = 4000;
    static constexpr int kPiecesAhead = 4;

    // `blocks`: with Blocks768, how many blocks are read; ignored otherwise.
    FrameLevelScan(const QString& nativePath, Frames frames, int64_t blocks, bool background);
    ~FrameLevelScan();
    FrameLevelScan(const FrameLevelScan&) = delete;
    FrameLevelScan& operator=(const FrameLevelScan&) = delete;

    // The next piece's levels, in the file's order; false when none is ready yet (in the background)
    // or none is left.
    bool take(std::vector<CardFrameLevels>& piece);
    // Every level read and taken, or the reading failed.
    bool done() const;
    // Why the reading failed (the file could not be opened or read), empty when it did not.
    QString error() const;

    // What the scan's thread and its reader share (frame_levels.cpp).
    struct Shared;

private:
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

} // namespace audioengine
