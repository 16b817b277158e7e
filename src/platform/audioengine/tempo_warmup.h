#pragma once
// The tempo path run once before the audio callback may use it, so that its buffers have grown to
// their working size on the main thread and not in the callback.

namespace soundtouch {
class SoundTouch;
}

namespace audioengine {

// Feeds silence through the processor at both ends of the tempo range, in blocks of up to maxBlock
// frames, then empties it and sets its tempo back to 1.
void WarmUpTempo(soundtouch::SoundTouch& st, int maxBlock);

} // namespace audioengine
