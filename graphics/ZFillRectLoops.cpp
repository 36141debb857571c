/*
 * Fills a rectangle of a bitmap with one colour under a draw mode chosen at run time.
 * FillRectLoopOf turns the mode into a function pointer from a constant table; behind each pointer
 * is an instantiation of FillRectInMode, which clips, settles the cases that need no blending and
 * passes row after row to FillRowInMode. Rows are changed in place, and the target is marked
 * changed once, after the last row.
 */
#include "graphics/ZFillRectLoops.h"

#include <emmintrin.h>

#include "graphics/ZBitmap.h"
#include "graphics/ZPixelKernels.h"

namespace {

// AlphaBlend of one colour at opacity a (1 to 254) over a row, keeping
// each pixel's alpha: (d * (255 - a) + s * a) >> 8 on every colour byte,
// and d * 256 >> 8 = d on the alpha byte. Every product and sum fits 16
// bits unsigned, so the SSE2 steps give the scalar result exactly.
void FillRowAlphaBlend(uint32_t* row, int32_t count, uint32_t s, uint32_t a) {
  int32_t x = 0;
  // Lanes are listed from high to low, so 256 here and 0 in add fall on the alpha bytes. With a =
  // 128, s = 100 and d = 200 a colour lane gives 200 * 127 + 100 * 128 = 38200, and 38200 >> 8 =
  // 149.
  const __m128i keep =
      _mm_set_epi16(256, static_cast<int16_t>(255 - a), static_cast<int16_t>(255 - a), static_cast<int16_t>(255 - a),
                    256, static_cast<int16_t>(255 - a), static_cast<int16_t>(255 - a), static_cast<int16_t>(255 - a));
  const auto drawn = [&](int shift) { return static_cast<int16_t>(zpixel::Byte(s, shift) * a); };
  const __m128i add = _mm_set_epi16(0, drawn(16), drawn(8), drawn(0), 0, drawn(16), drawn(8), drawn(0));
  const __m128i zero = _mm_setzero_si128();
  for (; x + 4 <= count; x += 4) {
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
    __m128i lo = _mm_unpacklo_epi8(d, zero);
    __m128i hi = _mm_unpackhi_epi8(d, zero);
    // A sum such as 38200 is negative as a signed 16-bit value, so the shift must be logical; an
    // arithmetic one would keep the sign and packus would then write 0.
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, keep), add), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, keep), add), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(lo, hi));
  }
  // The last zero to three pixels: a count of 7 takes one step of four, then three scalar blends.
  for (; x < count; ++x) row[x] = zpixel::Blend<kDrawAlphaBlend>(row[x], s, a);
}

template <int32_t M>
void FillRowInMode(uint32_t* row, int32_t count, uint32_t s, uint32_t a) {
  if constexpr (M == kDrawAlphaBlend) {
    FillRowAlphaBlend(row, count, s, a);
  } else {
    for (int32_t x = 0; x < count; ++x) row[x] = zpixel::Blend<M>(row[x], s, a);
  }
}

template <int32_t M>
void FillRectInMode(ZBitmap& target, ZRect rect, ZColor color) {
  const uint32_t a = color.Alpha();  // ((alpha + 1) * 255) >> 8 is alpha itself
  if (M == kDrawCopy || (M == kDrawAlphaBlend && a == 255)) {
    target.FillRect(rect, &color);
    return;
  }
  uint32_t* pixels = target.Pixels();
  if (pixels == nullptr || target.ClipRect(rect)) return;
  if (a == 0 && M != kDrawOverlay && M != kDrawAverage) return;  // every pixel stays
  // Copy has already returned above, but its instantiation still compiles this body; the constexpr
  // test keeps Blend<kDrawCopy> out of it.
  if constexpr (M != kDrawCopy) {
    const int64_t stride = target.Width();
    // Right and bottom are inclusive: left 10 and right 13 make 4 pixels.
    const int32_t count = rect.right - rect.left + 1;
    for (int32_t y = rect.top; y <= rect.bottom; ++y)
      FillRowInMode<M>(pixels + rect.left + y * stride, count, color.Word(), a);
    target.SetChanged();
  }
}

// Indexed by the mode's number, so the order must follow the mode constants: AlphaBlend is 1, Copy
// 12, DarkenByContrast 26. Swapped entries would still compile and draw in the wrong mode.
constexpr ZFillRectLoop kFillRectLoops[kDrawModeCount] = {
    nullptr,
    FillRectInMode<kDrawAlphaBlend>,           // ZBitmap::FillRectAlphaBlend
    FillRectInMode<kDrawCombine>,              // ZBitmap::FillRectCombine
    FillRectInMode<kDrawModulate>,             // ZBitmap::FillRectModulate
    FillRectInMode<kDrawScreen>,               // ZBitmap::FillRectScreen
    FillRectInMode<kDrawModulateScreen>,       // ZBitmap::FillRectModulateScreen
    FillRectInMode<kDrawScreenModulate>,       // ZBitmap::FillRectScreenModulate
    FillRectInMode<kDrawColor>,                // ZBitmap::FillRectColor
    FillRectInMode<kDrawColorWithSaturation>,  // ZBitmap::FillRectColorWithSaturation
    FillRectInMode<kDrawColorMulSaturation>,   // ZBitmap::FillRectColorMulSaturation
    FillRectInMode<kDrawCopyS>,                // ZBitmap::FillRectCopyS
    FillRectInMode<kDrawCopyV>,                // ZBitmap::FillRectCopyV
    FillRectInMode<kDrawCopy>,                 // ZBitmap::FillRect
    FillRectInMode<kDrawOverlay>,              // ZBitmap::FillRectOverlay
    FillRectInMode<kDrawInvert>,               // ZBitmap::FillRectInvert
    FillRectInMode<kDrawAdd>,                  // ZBitmap::FillRectAdd
    FillRectInMode<kDrawSubtract>,             // ZBitmap::FillRectSubtract
    FillRectInMode<kDrawAverage>,              // ZBitmap::FillRectAverage
    FillRectInMode<kDrawMin>,                  // ZBitmap::FillRectMin
    FillRectInMode<kDrawMax>,                  // ZBitmap::FillRectMax
    FillRectInMode<kDrawLighten>,              // ZBitmap::FillRectLighten
    FillRectInMode<kDrawDarken>,               // ZBitmap::FillRectDarken
    FillRectInMode<kDrawDifference>,           // ZBitmap::FillRectDifference
    FillRectInMode<kDrawIncContrast>,          // ZBitmap::FillRectIncContrast
    FillRectInMode<kDrawDecContrast>,          // ZBitmap::FillRectDecContrast
    FillRectInMode<kDrawLightenByContrast>,    // ZBitmap::FillRectLightenByContrast
    FillRectInMode<kDrawDarkenByContrast>,     // ZBitmap::FillRectDarkenByContrast
};

}  // namespace

ZFillRectLoop FillRectLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kFillRectLoops[mode] : nullptr; }
