// Quality factors of Butterworth low-pass and high-pass cascades.
//
// Row n-1 describes a cascade of n second-order sections (order 2n):
// Q_k = 1/(2*cos((2*(n-k)+1)*pi/(4*n))) for k = 1..n, highest first,
// rounded to ten decimal places; unused entries are 0. Crossovers,
// equalizers and the oversampler design their cascades from it.
#pragma once

#include <cstdint>

struct ZButterworthRow {
  int32_t sections;
  double q[10];
};

inline constexpr int32_t kButterworthMaxSections = 10;

extern const ZButterworthRow ButterworthSectionTable[kButterworthMaxSections];
