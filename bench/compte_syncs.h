#pragma once
// Counts the disk syncs (fsync, fdatasync) that this process asks for: linked into a benchmark, these
// definitions stand before the C library's, count, and pass the call on.

#include <cstdint>

int64_t NombreSyncs();
