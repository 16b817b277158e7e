#pragma once
// The render's innermost loop: one stream's stereo frames, scaled by one gain, added into the mix,
// with the peak of each side of what was added. Four samples at a time where the processor has SSE
// (every x86-64), so that 96 streams cost no more than a plain decode-and-mix loop would; and the
// clip of the finished mix to full scale.

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace audioengine {

// Adds frames[0 .. 2*count) * gain into mix and raises peakL / peakR to the largest magnitude added on
// each side. A NaN sample is mixed as it is but never becomes a peak.
inline void MixScaled(float* mix, const float* frames, int count, float gain, float& peakL, float& peakR) {
    const int samples = 2 * count;
    int i = 0;
    float pl = peakL, pr = peakR;
#if defined(__SSE2__)
    if (samples >= 4) {
        const __m128 g = _mm_set1_ps(gain);
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
        // Lanes 0 and 2 hold the left side, 1 and 3 the right.
        __m128 peak = _mm_setr_ps(pl, pr, pl, pr);
        for (; i + 4 <= samples; i += 4) {
            const __m128 x = _mm_mul_ps(_mm_loadu_ps(frames + i), g);
            _mm_storeu_ps(mix + i, _mm_add_ps(_mm_loadu_ps(mix + i), x));
            // maxps gives its second operand when the first is NaN: the peak stays.
            peak = _mm_max_ps(_mm_and_ps(x, magnitude), peak);
        }
        alignas(16) float lanes[4];
        _mm_store_ps(lanes, peak);
        pl = std::max(lanes[0], lanes[2]);
        pr = std::max(lanes[1], lanes[3]);
    }
#endif
    for (; i < samples; i += 2) {
        const float l = frames[i] * gain, r = frames[i + 1] * gain;
        mix[i] += l;
        mix[i + 1] += r;
        pl = std::max(pl, std::fabs(l));
        pr = std::max(pr, std::fabs(r));
    }
    peakL = pl;
    peakR = pr;
}

// Holds every sample to [-1, 1]; a NaN becomes silence.
inline void ClipToFullScale(float* samples, size_t count) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128 lo = _mm_set1_ps(-1.0f), hi = _mm_set1_ps(1.0f);
    for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_loadu_ps(samples + i);
        const __m128 number = _mm_and_ps(x, _mm_cmpord_ps(x, x));
        _mm_storeu_ps(samples + i, _mm_min_ps(_mm_max_ps(number, lo), hi));
    }
#endif
    for (; i < count; ++i) {
        const float x = samples[i];
        samples[i] = x > 1.0f ? 1.0f : x < -1.0f ? -1.0f : x == x ? x : 0.0f;
    }
}

} // namespace audioengine
