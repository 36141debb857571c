// The two spectrum helpers of the string tuner (ZStringTunerAnalyser):
//
//   FindSpectralPeaks  bins that stand above both neighbours on each side,
//                      and the bounds of the regions between them
//   SmoothSpectrum     three stages of two-way one-pole smoothing over the
//                      magnitudes, in single precision
//
// Both are plain loops over n values with no allocation (audio thread).
#pragma once

#include <cstdint>

// Peaks: bin j (2 <= j <= n - 3) whose magnitude exceeds those of bins
// j - 2, j - 1, j + 1 and j + 2, ascending, at most min(maximum, n) of them.
// Bounds (count + 1 values): bound 0 = 1; bound k = the first smallest
// magnitude strictly between peaks k - 1 and k (peak k when they are
// adjacent); bound count = n. n < 5 gives no peak and bound 0 = n.
// `peaks` holds min(maximum, n) values, `bounds` one more. Returns the count.
int32_t FindSpectralPeaks(const float* magnitudes, int32_t n, int32_t* peaks, int32_t* bounds, int32_t maximum);

// out = the n magnitudes smoothed by three stages with the factors
// f = 2^(-k c), c = rate * 0.021333333333333333 / n and k = 0.5145731728297583,
// 1 and 1.7369655941662063; each stage runs backwards (y[i] += f (y[i+1] -
// y[i]), 0 beyond the last bin), then forwards (acc = f (acc + y[i]),
// y[i] = acc). out and magnitudes may not overlap unless they are the same.
void SmoothSpectrum(float* out, const float* magnitudes, int32_t n, double sampleRate);
