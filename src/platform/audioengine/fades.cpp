/*
 * Turns a stored curve code into a shape and works out that shape's gain at a given progress.
 */
#include "platform/audioengine/fades.h"

#include <cmath>
#include <numbers>

namespace audioengine {

FadeCurve fadeCurveFromCode(int code) {
    switch (code) {
    case 1:
        return FadeCurve::Logarithmic;
    case 2:
        return FadeCurve::EqualPower;
    case 3:
        return FadeCurve::SCurve;
    default:
        return FadeCurve::Linear;
    }
}

float fadeInGain(FadeCurve curve, float x) {
    // Both ends are answered before the formulas, so rounding in exp, sin or cos cannot leave a
    // finished fade slightly off.
    if (x <= 0.0f) return 0.0f;
    if (x >= 1.0f) return 1.0f;
    constexpr float pi = std::numbers::pi_v<float>;
    switch (curve) {
    case FadeCurve::Logarithmic:
        // Halfway, 1000^0.5 is about 31.6, which gives a gain near 0.031, or about -30 dB.
        return (std::exp(x * std::log(1000.0f)) - 1.0f) / 999.0f;
    case FadeCurve::EqualPower:
        return std::sin(x * pi / 2.0f);
    case FadeCurve::SCurve:
        return (1.0f - std::cos(x * pi)) / 2.0f;
    case FadeCurve::Linear:
        break;
    }
    return x;
}

} // namespace audioengine
