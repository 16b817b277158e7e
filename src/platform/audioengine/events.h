#pragma once
// What the engine tells the program about a stream. Raised by the render thread (or a decoder
// thread) and delivered on the main thread through the owning mixer's `streamEvent` signal, always
// later than the call that led to it.

#include <cstdint>

namespace audioengine {

struct StreamEvent {
    enum Kind : uint8_t {
        Done,            // the sound reached its end (or the end of its range) and stopped
        Stopped,         // a stop with a fade-out has faded out
        Trigger,         // value: the trigger's id; filePos: the trigger's position
        LoopDone,        // a pass of a loop range ended and the next one began
        Underrun,        // value: the stream's underrun count; the decoder fell behind
        DurationChanged, // filePos: the new length in frames
        NetworkState,    // value: 0 buffering, 1 buffered (ready to play), -1 failed
        MetadataChanged, // the internet stream's in-band title changed
    };
    Kind kind = Done;
    int16_t stream = 0;
    int32_t value = 0;
    int64_t filePos = 0;     // file frame the event belongs to
    int64_t deviceFrame = 0; // output frame (since the device started) at which it happened
};

} // namespace audioengine
