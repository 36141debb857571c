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
// in groups of four with SSE2 (every product and sum fits 16 bits
// unsigned; the exact ends, A = 0 keeps the pixel and A = 255 writes the
// drawn colour, selected per pixel only in groups that hold one). The
// other modes run the scalar kernel pixel by pixel.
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

// Four pixels of AlphaBlend whose opacities a (one 32-bit lane a pixel)
// all lie in 1 to 254: every colour byte (d * (255 - a) + s * a) >> 8,
// d's alpha bytes kept.
inline __m128i AlphaBlendInner4(__m128i d, __m128i s, __m128i a) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int32_t>(zpixel::kAlphaMask));
  const __m128i full = _mm_set1_epi16(255);
  // Each pixel's opacity spread over its four 16-bit channel lanes.
  const __m128i a16 = _mm_packs_epi32(a, a);
  const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
  const __m128i aLo = _mm_unpacklo_epi32(pairs, pairs);
  const __m128i aHi = _mm_unpackhi_epi32(pairs, pairs);
  const __m128i dLo = _mm_unpacklo_epi8(d, zero);
  const __m128i dHi = _mm_unpackhi_epi8(d, zero);
  const __m128i sLo = _mm_unpacklo_epi8(s, zero);
  const __m128i sHi = _mm_unpackhi_epi8(s, zero);
  const __m128i mixLo =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dLo, _mm_sub_epi16(full, aLo)), _mm_mullo_epi16(sLo, aLo)), 8);
  const __m128i mixHi =
      _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(dHi, _mm_sub_epi16(full, aHi)), _mm_mullo_epi16(sHi, aHi)), 8);
  return _mm_or_si128(_mm_andnot_si128(alphaBytes, _mm_packus_epi16(mixLo, mixHi)), _mm_and_si128(d, alphaBytes));
}

// Any opacities 0 to 255: the exact ends of the mix selected per pixel
// (0 keeps the pixel, 255 writes s's colour bytes over d's alpha).
inline __m128i AlphaBlend4(__m128i d, __m128i s, __m128i a, __m128i isZero, __m128i isFull) {
  const __m128i alphaBytes = _mm_set1_epi32(static_cast<int32_t>(zpixel::kAlphaMask));
  const __m128i mixed = AlphaBlendInner4(d, s, a);
  const __m128i whole = _mm_or_si128(_mm_andnot_si128(alphaBytes, s), _mm_and_si128(d, alphaBytes));
  const __m128i partOrFull = _mm_or_si128(_mm_and_si128(isFull, whole), _mm_andnot_si128(isFull, mixed));
  return _mm_or_si128(_mm_and_si128(isZero, d), _mm_andnot_si128(isZero, partOrFull));
}

// Four pixels of d blended with s at opacities a, stored over d. Most
// groups of a translucent picture have no end opacity and take the short
// road; groups of opacity 0 alone (transparent margins, the blank between
// glyph strokes) leave the target unread and unwritten.
inline void AlphaBlendStore4(uint32_t* at, __m128i s, __m128i a) {
  const __m128i isZero = _mm_cmpeq_epi32(a, _mm_setzero_si128());
  const __m128i isFull = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
  const int32_t ends = _mm_movemask_epi8(_mm_or_si128(isZero, isFull));
  __m128i* p = reinterpret_cast<__m128i*>(at);
  if (ends == 0) {
    _mm_storeu_si128(p, AlphaBlendInner4(_mm_loadu_si128(p), s, a));
  } else if (_mm_movemask_epi8(isZero) != 0xFFFF) {
    _mm_storeu_si128(p, AlphaBlend4(_mm_loadu_si128(p), s, a, isZero, isFull));
  }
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
    const __m128i sv = _mm_set1_epi32(static_cast<int32_t>(colour));
    const __m128i alphaPlusOne = _mm_set1_epi32(static_cast<int32_t>(colourAlpha + 1));
    for (; i + 4 <= count; i += 4) {
      int32_t bytes;
      std::memcpy(&bytes, m + i, 4);
      if (bytes == 0) continue;  // the blank between glyph strokes
      const __m128i m32 = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero), zero);
      AlphaBlendStore4(d + i, sv, _mm_srli_epi32(_mm_mullo_epi16(m32, alphaPlusOne), 8));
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
