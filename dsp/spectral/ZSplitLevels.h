// Split levels between bands of a crossover that divides by a level in dB
// (the spectral crossover's per-bin values, the level crossover's signal
// level): for each of the n - 1 splits an upper and a lower edge 6/s dB
// either side of it, so that at a split level both neighbouring bands are
// 6 dB down (gain 0.5). A band passes at 0 dB between its two edges and
// falls by s dB per dB beyond them. Filled by
// ZSpectralCrossover::SetSplitLevels.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

struct ZSplitLevels {
  ZSplitLevels() = default;
  ZSplitLevels(const ZSplitLevels&) = delete;
  ZSplitLevels& operator=(const ZSplitLevels&) = delete;

  int32_t bandCount = 0;
  // bandCount values each; element i = split i +- 6/s, the last one 0.
  ZArray<double, 8> upperEdges;
  ZArray<double, 8> lowerEdges;
  // s: dB of band gain per dB of level, the absolute value of the slope given.
  double slope = 0.0;
};
