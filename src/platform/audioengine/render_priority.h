#pragma once
// The render thread's scheduling: real-time (SCHED_FIFO) when the system allows it, so that a busy
// machine does not make a period late; otherwise the thread stays at normal priority and the engine
// logs it. A render thread paced by a test's clock never asks.

namespace audioengine {

enum class RenderPriority : int { Untried = 0, RealTime, Normal };

// Render thread: asks SCHED_FIFO for the calling thread (one already real-time is left as it is).
// System calls only, no allocation, no lock of the program's: fit for an audio callback. Returns 0
// when the thread runs at real-time priority, else the system's refusal (errno).
int raiseRenderThreadPriority();

} // namespace audioengine
