#pragma once
// Facts about the machine: the tick count, and (below) the system's version and disks.

#include <cstdint>

// Milliseconds since the machine started, on 64 bits: the 32-bit system tick with its wraps counted.
// A wrap is seen as long as the program asks at least once every 49.7 days.
int64_t GetTickCount64();
