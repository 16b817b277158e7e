#pragma once
// The carts holding the song the recorder panel records into: they show the recording marker and
// lose their local copy (they play the server file, which the recorder is writing).

#include <cstdint>

namespace Machine {

// Recorder: the recorder panel's number (0).
void AnalyseMorceauInRecorder(int16_t Recorder);

} // namespace Machine
