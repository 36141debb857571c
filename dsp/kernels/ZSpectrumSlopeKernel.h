// Tilts a magnitude spectrum by a slope in decibels per octave above 20 Hz.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// For a spectrum of n bins spanning 0 Hz to half the sample rate:
//   s = float(slope * log2(10) / 20), c = 1 / (40 n),
//   r = float(k * rate * c)            (bin frequency over 20 Hz, in double),
//   dst[k] = float(exp(ln(max(r, 1)) * s)) * src[k]   (in float),
// a gain of slope * log2(r) dB, unity at and below 20 Hz (bin 0 included).
// dst may be exactly src (the spectrum analysis tilts in place).
// Cost: one logarithm and one exponential per bin; the ratios live in a
// 4 KiB stack table of 1024 bins at a time, nothing is allocated.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, double slope, double rate)> ApplySpectrumSlope;

}  // namespace zkernel
