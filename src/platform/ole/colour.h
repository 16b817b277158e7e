#pragma once
// In place of the OLE colour translation. A colour value is 32 bits: 0x00BBGGRR is a plain RGB colour
// (red in the low byte); 0x80000000 plus an index names one of the desktop's system colours (the
// Windows numbering: 5 window background, 8 window text, 15 button face, ...), which stands here for
// the matching role of the application's current QPalette. The station's settings files may hold
// such values, so every part of the program translates through this one table.

#include <cstdint>
#include <optional>

namespace ole {

constexpr uint32_t SystemColourFlag = 0x80000000u;

// The system colour of a Windows index (0x80000000 + index).
constexpr uint32_t SystemColour(uint32_t index) {
    return SystemColourFlag | index;
}

// Plain RGB unchanged; a system colour as its current RGB value; nothing for any other value (a
// palette entry, an unknown system index, -1).
std::optional<uint32_t> OleTranslateColor(uint32_t colour);

} // namespace ole
