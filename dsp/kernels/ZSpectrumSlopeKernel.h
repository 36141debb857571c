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
// The SSE build calls logf and expf for every bin. The AVX2 and AVX-512
// builds (the same bits as each other) take ApproxLog and ApproxExp in
// their vector groups and logf and expf for the last 0 to 3 bins only: a
// group's gain lies within 2.25 (1 + |s ln r|) ulps of the SSE build's
// (2.21 measured over slopes of 0.1 to 24 dB per octave both ways, rates
// of 8 to 192 kHz; 63 ulps at 24 dB per octave, 4800 times 20 Hz), and
// like it within 1.83 (1 + |s ln r|) ulps of the exact r^s. Both give
// exactly 1 at and below 20 Hz and at a slope of 0.
// Cost: one logarithm and one exponential per bin; the SSE build keeps the
// ratios in a 4 KiB stack table of 1024 bins at a time, the wide builds
// form them in the same pass; nothing is allocated.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, double slope, double rate)> ApplySpectrumSlope;

}  // namespace zkernel
