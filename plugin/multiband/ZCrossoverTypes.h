// The crossover types and slopes a multiband plug-in divides its signal
// with, their stored names, and the power-of-two rounding the FIR and
// spectral crossovers are sized by.
//
//   CrossoverTypeNames()   the 14 names by index; Find ignores case and
//                          accents, -1 for none (the stored CrossoverType)
//   kCrossoverSlopeNames   the 8 names of "Crossover analog mode"; found
//                          ignoring case through CrossoverSlopeNames()
//   NearestPowerOfTwo(m)   p = the smallest power of two >= m (m itself
//                          below 3); p when |m - p| < |m - p/2|, else p/2
//                          (a tie goes to the smaller one)
#pragma once

#include <cstdint>

#include "core/ZKeywordTable.h"

enum ZCrossoverType : int32_t {
  kCrossoverAnalog = 0,
  kCrossoverAnalogLP = 1,
  kCrossoverLinearPhase = 2,
  kCrossoverHybrid = 3,
  kCrossoverLevel = 4,
  kCrossoverPanorama = 5,
  kCrossoverMidSide = 6,
  kCrossoverParallel = 7,
  kCrossoverSpectrum = 8,
  kCrossoverTonalTransient = 9,
  kCrossoverSerial = 10,
};

inline constexpr int32_t kCrossoverTypeCount = 14;
inline constexpr int32_t kCrossoverSlopeCount = 8;
extern const char* const kCrossoverTypeNames[kCrossoverTypeCount];
extern const char* const kCrossoverSlopeNames[kCrossoverSlopeCount];

// Built once, on first use.
const ZKeywordTable& CrossoverTypeNames();
const ZKeywordTable& CrossoverSlopeNames();

int32_t NearestPowerOfTwo(int32_t m);
