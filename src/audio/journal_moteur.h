#pragma once
// The audio engine's messages (late periods, underruns, devices that refused a setting or did not open)
// in the station's log. The engine hands every message to its sink on the thread that owns it, so the
// lines join the log buffer there, in the order the engine gave them.

#include "platform/audioengine/log_sink.h"

// The sink the program's engine writes to.
audioengine::LogSink& JournalMoteurStation();
