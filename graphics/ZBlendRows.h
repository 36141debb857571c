// The inner rows of the one-to-one drawing loops: a run of target pixels
// combined with a run of source pixels (BitBlt, PatBlt) or with one colour
// through a run of coverage bytes (AlphaMask, and so every glyph), in one
// draw mode chosen at compile time.
//
// Source rows: pixel i takes the source word s[i] at opacity
// A = ((alpha of s[i] + 1) * global alpha) >> 8 by the mode's arithmetic
// (zpixel::Blend); Copy writes s[i]'s colour with alpha A and reads
// nothing of the target. Mask rows: the colour at A = ((colour alpha + 1)
// * m[i]) >> 8; Copy writes the colour with alpha A, also where m[i] = 0.
//
// AlphaBlend, the mode nearly every caller uses, gives the scalar result
// bit for bit in groups of pixels: source rows through the kernel table's
// AlphaBlendRow (four pixels a register with SSE2, eight with AVX2; the
// exact ends of the mix carried as weights, no branch a pixel), mask rows
// in groups of four with SSE2 by the same arithmetic (the exact ends,
// A = 0 keeps the pixel and A = 255 writes the drawn colour, carried in the
// weights; groups of coverage 0 left unread). The other modes run the
// scalar kernel pixel by pixel.
//
// Cost: one pass over the run; no allocation, no branches on the mode.
// The source run must not overlap the target run (the callers see to it).
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "dsp/kernels/ZPixelBlendKernel.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZPixelKernels.h"

namespace zblend {

// Four pixels of d blended with one colour at opacities a (0 to 255, both
// 16-bit lanes of each pixel's word holding its own), stored over d, by the
// arithmetic of the AlphaBlend kernel (dsp/kernels/wide/ZPixelBlendRow.h):
// each colour byte is d plus bits 8 to 15 of s * add - d * takeD, formed in
// 16-bit lanes that wrap (the even bytes masked in place, the odd ones
// shifted down; sEven and sOdd are the colour's so), with add = a, or 256
// at a = 255, and takeD = a + 1, or 0 at a = 0, which give d or the colour
// exactly. One byte add finishes the four channels; d's alpha byte stays.
inline void AlphaBlendStore4(uint32_t* at, __m128i sEven, __m128i sOdd, __m128i a) {
  const __m128i bytes = _mm_set1_epi32(0x00FF00FF);
  const __m128i add = _mm_sub_epi16(a, _mm_cmpeq_epi16(a, _mm_set1_epi16(255)));
  const __m128i takeD = _mm_sub_epi16(a, _mm_cmpgt_epi16(a, _mm_setzero_si128()));
  __m128i* p = reinterpret_cast<__m128i*>(at);
  const __m128i d = _mm_loadu_si128(p);
  const __m128i even = _mm_sub_epi16(_mm_mullo_epi16(sEven, add), _mm_mullo_epi16(_mm_and_si128(d, bytes), takeD));
  const __m128i odd = _mm_sub_epi16(_mm_mullo_epi16(sOdd, add), _mm_mullo_epi16(_mm_srli_epi16(d, 8), takeD));
  const __m128i high = _mm_or_si128(_mm_srli_epi16(even, 8), _mm_and_si128(odd, _mm_set1_epi32(0x0000FF00)));
  _mm_storeu_si128(p, _mm_add_epi8(d, high));
}

template <int32_t M>
inline void SourceRow(uint32_t* d, const uint32_t* s, int32_t count, uint32_t alpha) {
  if constexpr (M == kDrawAlphaBlend) {
    zkernel::AlphaBlendRow(d, s, count, alpha);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t a = zpixel::Opacity(s[i] >> 24, alpha);
    if constexpr (M == kDrawCopy) {
      d[i] = a << 24 | (s[i] & zpixel::kColourMask);
    } else {
      d[i] = zpixel::Blend<M>(d[i], s[i], a);
    }
  }
}

template <int32_t M>
inline void MaskRow(uint32_t* d, const uint8_t* m, int32_t count, uint32_t colour) {
  const uint32_t colourAlpha = colour >> 24;
  int32_t i = 0;
  if constexpr (M == kDrawAlphaBlend) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sEven = _mm_set1_epi32(static_cast<int32_t>(colour & 0x00FF00FFu));
    const __m128i sOdd = _mm_set1_epi32(static_cast<int32_t>(colour >> 8 & 0x00FF00FFu));
    const __m128i alphaPlusOne = _mm_set1_epi16(static_cast<int16_t>(colourAlpha + 1));
    for (; i + 4 <= count; i += 4) {
      int32_t bytes;
      std::memcpy(&bytes, m + i, 4);
      if (bytes == 0) continue;  // the blank between glyph strokes
      // Each coverage byte in both 16-bit lanes of its pixel.
      const __m128i m16 = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
      const __m128i pairs = _mm_unpacklo_epi16(m16, m16);
      AlphaBlendStore4(d + i, sEven, sOdd, _mm_srli_epi16(_mm_mullo_epi16(pairs, alphaPlusOne), 8));
    }
  }
  for (; i < count; ++i) {
    const uint32_t a = zpixel::Opacity(colourAlpha, m[i]);
    if constexpr (M == kDrawCopy) {
      d[i] = a << 24 | (colour & zpixel::kColourMask);
    } else {
      d[i] = zpixel::Blend<M>(d[i], colour, a);
    }
  }
}

}  // namespace zblend
