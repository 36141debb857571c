// The interpolation kernel of the high-quality length resampler: a
// symmetric low-pass K(d), d in samples, tabulated at d = j / 128 and read
// between entries by linear interpolation.
//
// K(d) = K0 · sinc(fs · d) · w(d), sinc(x) = sin(πx) / (πx), with
//   K0 = 0.8314723729548406 (the kernel's value at 0),
//   fs = 0.8314705588877296 (the cutoff as a fraction of the source rate),
//   w  = the Kaiser window I0(β·sqrt(1 − (d/h)²)) / I0(β) of half-width
//        h = 19.25 samples (the table's end) and β = 10.096065113663284.
// The three were fitted (least maximum deviation) to the kernel's ten known
// values, which the table reproduces within 6e-7.
// The resampler sums 37 taps, |d| < 19, so it reads entries up to 2433.
#pragma once

#include <cstdint>

namespace zresample {

inline constexpr int32_t kKernelTableSize = 2464;
inline constexpr int32_t kKernelStepsPerSample = 128;
inline constexpr int32_t kKernelTaps = 18;  // on each side of the centre tap

// The table, built on first use (thread-safe static initialisation).
const double* KernelTable();

// K(|d|) by linear interpolation of the table; 0 at and beyond the table's end.
double Kernel(double d);

}  // namespace zresample
