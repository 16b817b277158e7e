#pragma once
// A transport command on its way from the main thread to the render thread: what a stream's load,
// seek, preparation, start, pause, resume, stop or extension changes in the render's own state. The
// render thread applies every queued command at the start of a block, in the order given.

#include "platform/audioengine/fades.h"

#include <cstdint>

namespace audioengine {

struct VoiceCommand {
    static constexpr uint64_t kNoJump = UINT64_MAX;

    enum Kind : uint8_t {
        Unload,     // the stream is empty
        Loaded,     // a new file stands at frame 0
        Reposition, // frame: where the stream now stands (decoded again from there)
        Keep,       // frame: where the stream now stands (the decoded data already starts there)
        Range,      // frame: end of the range (-1: the file's end); flag: loop
        Play,       // flag: with fade-in; frame: fade-in; frame2: fade-out before the end
        Pause,
        Resume,
        Stop, // frame: fade-out (0: at once)
        FinishFade,
        Extend, // frame: the range's new end
    };
    Kind kind = Unload;
    bool flag = false;
    FadeCurve curve = FadeCurve::Linear;  // Stop: the fade's curve; Play: the fade-in's
    FadeCurve curve2 = FadeCurve::Linear; // Play: the fade-out before the end's
    int16_t voice = 0;
    int64_t frame = 0;
    int64_t frame2 = 0;
    // Unload, Reposition: the ring's data before this index and its markers before this sequence
    // number are void (kNoJump: the main thread dropped them itself).
    uint64_t jumpRead = kNoJump;
    uint64_t jumpMarker = 0;
    uint64_t seq = 0; // the stream's command count, this one included
};

} // namespace audioengine
