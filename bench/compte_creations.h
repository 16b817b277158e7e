#pragma once
// Counts the files this process creates (an open with O_CREAT of a path that did not exist) and the
// renames it makes: linked into a benchmark, these definitions stand before the C library's, count, and
// pass the call on.

#include <cstdint>

int64_t NombreCreations();
int64_t NombreRenommages();
