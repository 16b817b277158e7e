#pragma once
// Fade shapes. A cart's sound record carries a one-digit fade-curve code (the cart table's "Curve"
// column) that the card stand-in passes with each load; the player stand-in's volume smoothing uses
// the linear shape. Each shape is given as the gain g(x) of a fade-in at progress x from 0 (start of
// the fade) to 1 (end); a fade-out plays the same shape backwards, g(1 - x), so that a fade-out with a
// code is the mirror image of the fade-in with that code.
//
//   code  shape            g(x)                              use
//   0     linear           x                                 default; volume smoothing
//   1     logarithmic      (1000^x - 1) / 999                even fall in dB over the last 60 dB
//   2     equal power      sin(x * pi / 2)                   cross-fades without a dip
//   3     S-curve          (1 - cos(x * pi)) / 2             soft start and soft end
//   other digits           as 0
//
// Every shape starts at exactly 0 and ends at exactly 1, so a fade never clicks at either end.

namespace audioengine {

enum class FadeCurve : int { Linear = 0, Logarithmic = 1, EqualPower = 2, SCurve = 3 };

FadeCurve fadeCurveFromCode(int code);

// The gain of a fade-in at progress x (clamped to 0..1).
float fadeInGain(FadeCurve curve, float x);

inline float fadeOutGain(FadeCurve curve, float x) {
    return fadeInGain(curve, 1.0f - x);
}

} // namespace audioengine
