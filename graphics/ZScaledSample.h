// The per-pixel step the scaled blits share: one sample combined into one
// target word under the global alpha, and the nearest-pixel index. Inline,
// so each per-mode loop carries its mode's arithmetic.
#pragma once

#include <cmath>
#include <cstdint>

#include "graphics/ZPixelKernels.h"

namespace zscaled {

// The sample s (its own alpha a) into word under global alpha ga:
// A = ((a + 1) * ga) >> 8; Copy writes s's colour with alpha A, every
// other mode combines by its arithmetic.
template <int32_t M>
inline void Put(uint32_t& word, uint32_t s, uint32_t ga) {
  const uint32_t a = zpixel::Opacity(s >> 24, ga);
  if constexpr (M == kDrawCopy) {
    word = a << 24 | (s & zpixel::kColourMask);
  } else {
    word = zpixel::Blend<M>(word, s, a);
  }
}

// The nearest pixel of a position at or above 0: ties to even (the default
// rounding mode), held to the last pixel. A position can lie past the last
// centre: a source end between the last pixel and the source's size, or a
// negative start whose fraction the geometry drops, shifts a reduction.
inline int32_t Nearest(float v, int32_t last) {
  const auto i = static_cast<int32_t>(std::nearbyint(v));
  return i < last ? i : last;
}

}  // namespace zscaled
