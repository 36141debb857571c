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
    // (d * (255 - a) + c * a) >> 8 on the colour bytes with c * a made
    // once, d * 256 >> 8 = d on the alpha byte: every sum fits 16 bits.
    const auto k = static_cast<int16_t>(255 - a);
    const auto c = [&](int shift) { return static_cast<int16_t>(((word >> shift) & 0xFFu) * a); };
    const __m128i keep = _mm_set_epi16(256, k, k, k, 256, k, k, k);
    const __m128i add = _mm_set_epi16(0, c(16), c(8), c(0), 0, c(16), c(8), c(0));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= count; i += 4) {
      __m128i* p = reinterpret_cast<__m128i*>(row + i);
      const __m128i d = _mm_loadu_si128(p);
      const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), keep), add), 8);
      const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), keep), add), 8);
      _mm_storeu_si128(p, _mm_packus_epi16(lo, hi));
    }
    for (; i < count; ++i) row[i] = zpixel::Blend<kDrawAlphaBlend>(row[i], word, a);
  } else {
    for (int64_t i = 0; i < count; ++i) row[i] = zpixel::Blend<M>(row[i], word, a);
  }
}

}  // namespace zshape
