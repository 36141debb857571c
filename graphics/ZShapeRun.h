// A run of whole pixels of an anti-aliased shape in draw mode M: each
// pixel gets the shape pixel step (ZShapePixel.h) at coverage 255, so the
// weight is the colour's alpha. Unlike the rectangle fill, AlphaBlend
// keeps the target's alpha byte also with an opaque colour, as every
// shape pixel does; Copy stores the colour word.
//
// Cost: one pass over the run, AlphaBlend four pixels a step with SSE2
// (bit for bit the scalar result); no allocation, never raises.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "graphics/ZBlendRows.h"
#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZPixelKernels.h"

namespace zshape {

template <int32_t M>
inline void PaintRun(uint32_t* row, int64_t count, ZColor colour) {
  const uint32_t word = colour.Word(), a = colour.Alpha();
  if constexpr (M == kDrawCopy) {
    for (int64_t i = 0; i < count; ++i) row[i] = word;
  } else if constexpr (M == kDrawAlphaBlend) {
    if (a == 0) return;
    int64_t i = 0;
    if (a == 255) {
      for (; i < count; ++i) row[i] = (row[i] & zpixel::kAlphaMask) | (word & zpixel::kColourMask);
      return;
    }
    const __m128i s = _mm_set1_epi32(static_cast<int32_t>(word));
    const __m128i weight = _mm_set1_epi32(static_cast<int32_t>(a));
    for (; i + 4 <= count; i += 4) {
      __m128i* p = reinterpret_cast<__m128i*>(row + i);
      _mm_storeu_si128(p, zblend::AlphaBlendInner4(_mm_loadu_si128(p), s, weight));
    }
    for (; i < count; ++i) row[i] = zpixel::Blend<kDrawAlphaBlend>(row[i], word, a);
  } else {
    for (int64_t i = 0; i < count; ++i) row[i] = zpixel::Blend<M>(row[i], word, a);
  }
}

}  // namespace zshape
