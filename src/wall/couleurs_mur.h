#pragma once
// Colours as the window system takes them, 0x00BBGGRR (red in the low byte), and their Qt form. A
// system colour (0x80000000 + index, which the settings files may hold) shows as the desktop's colour
// of that role.

#include "platform/ole/colour.h"

#include <QColor>
#include <cstdint>

inline QColor CouleurQt(uint32_t bgr) {
    if ((bgr & 0xFF000000u) == ole::SystemColourFlag) bgr = ole::OleTranslateColor(bgr).value_or(0);
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

inline uint32_t CouleurBGR(const QColor& couleur) {
    return static_cast<uint32_t>(couleur.red()) | (static_cast<uint32_t>(couleur.green()) << 8) |
           (static_cast<uint32_t>(couleur.blue()) << 16);
}
