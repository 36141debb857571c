// The per-pixel step the scaled blits share: one sample combined into one
// target word under the global alpha, and the nearest-pixel index. Inline,
// so each per-mode loop carries its mode's arithmetic.
#pragma once

#include <emmintrin.h>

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

// AlphaBlend of samples over a row, four pixels a step (SSE2), as many
// fours as fit; returns the pixels done. Per pixel A = ((a + 1) * ga) >> 8;
// each colour byte (d * (255 - A) + s * A) >> 8 and the alpha byte
// d * 256 >> 8 = d, every product and sum within 16 bits unsigned, so the
// lanes give the scalar result exactly; A = 255 takes the sample's colour
// and A = 0 the target word whole, as the scalar form does.
inline int32_t AlphaBlendFours(uint32_t* row, const uint32_t* samples, int32_t count, uint32_t ga) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i gaLanes = _mm_set1_epi32(static_cast<int32_t>(ga));
  const __m128i one = _mm_set1_epi32(1);
  const __m128i full = _mm_set1_epi32(255);
  const __m128i colour = _mm_set1_epi32(static_cast<int32_t>(zpixel::kColourMask));
  const __m128i colourLanes = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i alphaKeep = _mm_set_epi16(256, 0, 0, 0, 256, 0, 0, 0);
  const __m128i lanes255 = _mm_set1_epi16(255);
  int32_t i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
    // (a + 1) * ga fits the low 16 bits of each 32-bit lane exactly.
    const __m128i a = _mm_srli_epi32(_mm_mullo_epi16(_mm_add_epi32(_mm_srli_epi32(s, 24), one), gaLanes), 8);
    const __m128i pair = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const auto mix = [&](__m128i aEach, __m128i dBytes, __m128i sBytes) {
      const __m128i add = _mm_and_si128(aEach, colourLanes);
      const __m128i keep = _mm_or_si128(_mm_and_si128(_mm_sub_epi16(lanes255, aEach), colourLanes), alphaKeep);
      return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dBytes, keep), _mm_mullo_epi16(sBytes, add)), 8);
    };
    const __m128i low = mix(_mm_unpacklo_epi32(pair, pair), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
    const __m128i high = mix(_mm_unpackhi_epi32(pair, pair), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
    const __m128i mixed = _mm_packus_epi16(low, high);
    const __m128i whole = _mm_cmpeq_epi32(a, full);
    const __m128i none = _mm_cmpeq_epi32(a, zero);
    const __m128i exact = _mm_or_si128(_mm_and_si128(s, colour), _mm_andnot_si128(colour, d));
    __m128i out = _mm_or_si128(_mm_and_si128(whole, exact), _mm_andnot_si128(whole, mixed));
    out = _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), out);
  }
  return i;
}

// Samples over a row of count target words in mode M.
template <int32_t M>
inline void PutRow(uint32_t* row, const uint32_t* samples, int32_t count, uint32_t ga) {
  int32_t i = 0;
  if constexpr (M == kDrawAlphaBlend) i = AlphaBlendFours(row, samples, count, ga);
  for (; i < count; ++i) Put<M>(row[i], samples[i], ga);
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
