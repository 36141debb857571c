// Adds the second to fifth harmonics to a signal: a sum of Chebyshev
// polynomials of the driven input. With x = drive * input and c = x clipped
// to [-1, 1]:
//   y = w1 x + w2 (T2(c) + 1) + w3 T3(c) + w4 (T4(c) - 1) + w5 T5(c)
// The even terms are offset so that silence stays silent; the fundamental
// takes the unclipped x, so loud input is not clipped. The modules call it
// ZHarmonicsGenerator.
//
// A plain record the saturation module fills per block.
#pragma once

#include <cstdint>

struct ZHarmonicShaper {
  // One channel's block in place. Terms above the highest non-zero weight
  // are not computed. Cost: per sample up to 12 multiplies and adds and a
  // clamp, vectorised; no allocation.
  void Process(float* samples, int32_t count) const;

  double drive = 1.0;  // linear input gain
  double weight1 = 0.0;
  double weight2 = 0.0;
  double weight3 = 0.0;
  double weight4 = 0.0;
  double weight5 = 0.0;
};
