// A fixed run of N filter sections with the number in use: the cut filters
// of the side-chain equalizer and its prefilter stages. Sections from
// Count on are not run. The sections free their own pair blocks.
#pragma once

#include <cstdint>

#include "dsp/ZFilterSection.h"

template <int32_t N>
struct ZFilterCascade {
  static constexpr int32_t kCapacity = N;

  ZFilterSection Sections[N];
  int32_t Count = 0;
};
