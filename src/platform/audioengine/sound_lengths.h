#pragma once
// What a loaded sound file announced of its length and what its decoding found of it, in ms: a file
// cut short (a copy broken off, a disk full while it was written) plays less than it announces.

namespace audioengine {

struct SoundLengths {
    double announcedMs = -1; // its header, or its size at its bit rate; -1: nothing loaded or not told
    double decodedMs = -1;   // where its decoding reached the end; -1: not reached yet
};

} // namespace audioengine
