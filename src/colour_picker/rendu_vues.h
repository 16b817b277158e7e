#pragma once
// The pictures of the picker's two views for each mode: the colour field (the two components that
// the mode does not hold on the bar, over its two axes) and the bar (the mode's component, bottom to
// top). Each view is computed in integer arithmetic into a pixel array (bottom-up rows of blue, green,
// red bytes, each row padded to 4 bytes) and drawn 1:1 on an off-screen surface, whose copy is the
// picture. With webSafe every component written is snapped to its web-safe step.

#include "colour_picker/modeles_couleur.h"
#include "platform/ole/picture.h"

#include <QByteArray>
#include <cstdint>
#include <optional>

// The sizes of the views in pixels; the field is six hue sextants wide, the bar 16 pixels wide.
struct TaillesVues {
    int32_t RectWidth = 300;
    int32_t SextantWidth = 50;
    int32_t RectHeight = 302;
    int32_t BarHeight = 302;
};
constexpr int32_t LargeurBarre = 16;

// Field of the hue mode: saturation left to right, brightness bottom to top, for the hue of hsb.
std::optional<ole::Picture> PvCreateRectHue(const TaillesVues& t, bool webSafe, const HsbColor& hsb);
// Fields of the saturation and brightness modes: the hue across six sextants, the other of the two
// bottom to top, the given percent held.
std::optional<ole::Picture> PvCreateRectSaturation(const TaillesVues& t, bool webSafe, double saturation);
std::optional<ole::Picture> PvCreateRectBrightness(const TaillesVues& t, bool webSafe, double brightness);
// Fields of the red, green and blue modes: the component (0 red, 1 green, any other blue) held at
// valeur, the other two left to right and bottom to top in their order.
std::optional<ole::Picture> PvCreateRectRGB(const TaillesVues& t, bool webSafe, int32_t valeur,
                                            int32_t composante);

// Bars: hue 0 to 359 at full saturation and brightness; saturation or brightness 0 to 100 at the
// given other two; one component 0 to 255, the others 0.
std::optional<ole::Picture> PvCreateBarHue(const TaillesVues& t, bool webSafe);
std::optional<ole::Picture> PvCreateBarSaturation(const TaillesVues& t, bool webSafe, double hue,
                                                  double brightness);
std::optional<ole::Picture> PvCreateBarBrightness(const TaillesVues& t, bool webSafe, double hue,
                                                  double saturation);
std::optional<ole::Picture> PvCreateBarRGB(const TaillesVues& t, bool webSafe, int32_t composante);

// The picture of a pixel array of the field's or the bar's size.
std::optional<ole::Picture> PvExtractRect(const TaillesVues& t, const QByteArray& pixels);
std::optional<ole::Picture> PvExtractBar(const TaillesVues& t, const QByteArray& pixels);
