#pragma once
// Tests: the 64-bit tick count's wrap tracking (systeme_info.h) back to the program's start, for a
// test whose clock starts again below the last tick seen (else that step back counts as a wrap of
// 49.7 days).

void RAZTickCount64();
