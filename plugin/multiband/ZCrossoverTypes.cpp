/*
 * Holds the crossover names, whose order in the arrays is their index, and the rounding to a power
 * of two.
 */
#include "plugin/multiband/ZCrossoverTypes.h"

#include <cstdlib>

const char* const kCrossoverTypeNames[kCrossoverTypeCount] = {
    "Analog", "Analog LP", "Linear-phase", "Hybrid",          "Level",  "Panorama",   "Mid/Side",
    "Parallel", "Spectrum", "Tonal/Transient", "Serial", "Reserved 2", "Reserved 3", "Reserved 4"};

const char* const kCrossoverSlopeNames[kCrossoverSlopeCount] = {"6dB/oct A", "6dB/oct B", "12dB/oct", "24dB/oct",
                                                                "48dB/oct",  "72dB/oct",  "96dB/oct", "120dB/oct"};

const ZKeywordTable& CrossoverTypeNames() {
  static const ZKeywordTable table(kCrossoverTypeNames);
  return table;
}

const ZKeywordTable& CrossoverSlopeNames() {
  static const ZKeywordTable table(kCrossoverSlopeNames);
  return table;
}

int32_t NearestPowerOfTwo(int32_t m) {
  if (m < 3) return m;
  // p stops at 2^30, since one more shift would overflow int32_t.
  int32_t p = 1;
  while (p < m && p < (1 << 30)) p <<= 1;
  // 6 lies 2 from both 8 and 4, so the strict comparison picks 4; 7 gives 8.
  return std::abs(m - p) < std::abs(m - p / 2) ? p : p / 2;
}
