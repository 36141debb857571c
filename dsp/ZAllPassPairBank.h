// Two chains of four second-order all-pass sections whose outputs stay about
// 90 degrees apart over the audio band: a caller runs one signal through both
// chains and combines the two results (the side-chain's quadrature rectifier
// takes sqrt(a^2 + b^2) as an envelope; the mixer sums or subtracts them).
//
// The eight sections are interleaved: chain one is sections 0, 2, 4, 6, chain
// two is sections 1, 3, 5, 7, each run in that order. Every section is
// designed at 44100 Hz whatever the running rate, so the turnover
// frequencies scale with the rate the bank runs at.
//
// The bank holds coefficients only; the running states live with the users,
// one ZAllPassPairState per processed channel.
#pragma once

#include <cstdint>

#include "dsp/ZFilterSection.h"

// The running states of all eight sections for one channel, section i at
// byte 32 i; all zero is silence.
struct alignas(32) ZAllPassPairState {
  ZFilterSectionState sections[8];
};
static_assert(sizeof(ZAllPassPairState) == 256);

struct ZAllPassPairBank {
  static constexpr int32_t kSectionCount = 8;
  static constexpr int32_t kRowCount = 4;
  static constexpr double kDesignRate = 44100.0;

  // Designs all eight sections from row `row` of the coefficient table
  // (0..3; any other row is clamped into it). Only coefficients change.
  // Cost: eight section designs; configuration threads only.
  static void Design(ZAllPassPairBank& bank, int32_t row);

  // The (frequency in Hz, quality) pair of section `section` of row `row`.
  static double TableFrequency(int32_t row, int32_t section);
  static double TableQuality(int32_t row, int32_t section);

  ZFilterSection sections[kSectionCount];
};
