#pragma once
// Colours as the window system takes them, 0x00BBGGRR (red in the low byte), and their Qt form.

#include <QColor>
#include <cstdint>

inline QColor CouleurQt(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

inline uint32_t CouleurBGR(const QColor& couleur) {
    return static_cast<uint32_t>(couleur.red()) | (static_cast<uint32_t>(couleur.green()) << 8) |
           (static_cast<uint32_t>(couleur.blue()) << 16);
}
