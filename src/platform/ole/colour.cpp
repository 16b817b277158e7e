#include "platform/ole/colour.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace ole {

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

constexpr QPalette::ColorGroup A = QPalette::Active;

// Windows system-colour indices 0 to 30 and the palette role that plays the same part in Qt. Index 25
// was never assigned a colour.
constexpr std::array<std::optional<SystemRole>, 31> kRoles{{
    SystemRole{A, QPalette::Button},                // 0 scroll bar
    SystemRole{A, QPalette::Dark},                  // 1 desktop
    SystemRole{A, QPalette::Highlight},             // 2 active caption
    SystemRole{A, QPalette::Mid},                   // 3 inactive caption
    SystemRole{A, QPalette::Window},                // 4 menu
    SystemRole{A, QPalette::Base},                  // 5 window background
    SystemRole{A, QPalette::Shadow},                // 6 window frame
    SystemRole{A, QPalette::WindowText},            // 7 menu text
    SystemRole{A, QPalette::WindowText},            // 8 window text
    SystemRole{A, QPalette::HighlightedText},       // 9 caption text
    SystemRole{A, QPalette::Button},                // 10 active border
    SystemRole{A, QPalette::Button},                // 11 inactive border
    SystemRole{A, QPalette::Mid},                   // 12 application workspace
    SystemRole{A, QPalette::Highlight},             // 13 selection
    SystemRole{A, QPalette::HighlightedText},       // 14 selected text
    SystemRole{A, QPalette::Button},                // 15 button face
    SystemRole{A, QPalette::Dark},                  // 16 button shadow
    SystemRole{QPalette::Disabled, QPalette::Text}, // 17 grey text
    SystemRole{A, QPalette::ButtonText},            // 18 button text
    SystemRole{A, QPalette::WindowText},            // 19 inactive caption text
    SystemRole{A, QPalette::Light},                 // 20 button highlight
    SystemRole{A, QPalette::Shadow},                // 21 3D dark shadow
    SystemRole{A, QPalette::Midlight},              // 22 3D light
    SystemRole{A, QPalette::ToolTipText},           // 23 tooltip text
    SystemRole{A, QPalette::ToolTipBase},           // 24 tooltip background
    std::nullopt,                                   // 25
    SystemRole{A, QPalette::Link},                  // 26 hot-tracked item
    SystemRole{A, QPalette::Highlight},             // 27 active caption gradient
    SystemRole{A, QPalette::Mid},                   // 28 inactive caption gradient
    SystemRole{A, QPalette::Highlight},             // 29 menu highlight
    SystemRole{A, QPalette::Window},                // 30 menu bar
}};

} // namespace

std::optional<uint32_t> OleTranslateColor(uint32_t colour) {
    const uint32_t high = colour & 0xFF000000u;
    if (high == 0) return colour;
    if (high != SystemColourFlag) return std::nullopt;
    const uint32_t index = colour & 0x00FFFFFFu;
    if (index >= kRoles.size() || !kRoles[index] || !qGuiApp) return std::nullopt;
    const QColor c = QGuiApplication::palette().color(kRoles[index]->group, kRoles[index]->role);
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}

} // namespace ole
