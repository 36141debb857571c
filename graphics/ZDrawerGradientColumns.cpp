// The software drawer's vertical gradient strips a row at a time
// (ZDrawerGradient.h).
#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerGradient.h"
#include "graphics/ZPixelKernels.h"

namespace {

// Columns whose colours are worked out at a time (on the stack).
constexpr int32_t kColumns = 1024;

// A band of strips: count columns from the first, their colours and
// alphas, and the rows they cover.
struct ZStripBand {
  uint32_t* firstRow;  // the band's first pixel on the first row
  int64_t stride;
  int32_t rows;
  int32_t count;
  const uint32_t* words;
  const uint32_t* alphas;
};

// One pixel as its strip's fill loop leaves it (ZFillRectLoops.h): an
// opaque AlphaBlend colour is written whole, every other case is the
// mode's solid form at the colour's alpha.
template <int32_t M>
inline uint32_t StripPixel(uint32_t d, uint32_t s, uint32_t a) {
  if constexpr (M == kDrawAlphaBlend) {
    if (a == 255) return s;
  }
  return zpixel::Blend<M>(d, s, a);
}

// AlphaBlend: every channel of a pixel becomes (d * keep + add) >> 8 with
// its column's factors, which make each strip's case one formula: opaque
// (keep 0, add c * 256: the colour word whole), transparent (keep 256,
// add 0: the pixel as it was), else keep 255 - a and add c * a on the
// colour channels, keep 256 and add 0 on alpha (the pixel's alpha kept).
// Each sum is at most 255 x 256. The factors of four columns lie in four
// registers' worth: keep and add of the even bytes (channels 0 and 2) and
// of the odd ones (1 and 3), a pixel's two 16-bit lanes apiece.
void FillBandAlphaBlend(const ZStripBand& band) {
  alignas(16) uint16_t factors[kColumns / 4][4][8];
  for (int32_t i = 0; i < band.count; ++i) {
    const uint32_t s = band.words[i];
    const uint32_t a = band.alphas[i];
    // keep and add of channels 0 to 3 (blue, green, red, alpha).
    uint32_t keep[4] = {255 - a, 255 - a, 255 - a, 256};
    uint32_t add[4] = {zpixel::Byte(s, 0) * a, zpixel::Byte(s, 8) * a, zpixel::Byte(s, 16) * a, 0};
    if (a == 255) {
      for (int32_t c = 0; c < 4; ++c) {
        keep[c] = 0;
        add[c] = zpixel::Byte(s, 8 * c) * 256;
      }
    } else if (a == 0) {
      for (int32_t c = 0; c < 4; ++c) keep[c] = 256, add[c] = 0;
    }
    uint16_t(&f)[4][8] = factors[i / 4];
    const int32_t lane = 2 * (i & 3);
    for (int32_t c = 0; c < 4; ++c) {
      f[c & 1][lane + c / 2] = static_cast<uint16_t>(keep[c]);
      f[2 + (c & 1)][lane + c / 2] = static_cast<uint16_t>(add[c]);
    }
  }
  const __m128i low = _mm_set1_epi16(0x00FF);
  const int32_t whole = band.count & ~3;
  for (int32_t y = 0; y < band.rows; ++y) {
    uint32_t* row = band.firstRow + y * band.stride;
    for (int32_t i = 0; i < whole; i += 4) {
      const __m128i* f = reinterpret_cast<const __m128i*>(factors[i / 4]);
      const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
      const __m128i even = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(d, low), f[0]), f[2]);
      const __m128i odd = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(d, 8), f[1]), f[3]);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                       _mm_or_si128(_mm_srli_epi16(even, 8), _mm_andnot_si128(low, odd)));
    }
    for (int32_t i = whole; i < band.count; ++i)
      row[i] = StripPixel<kDrawAlphaBlend>(row[i], band.words[i], band.alphas[i]);
  }
}

template <int32_t M>
void FillBand(const ZStripBand& band) {
  if constexpr (M == kDrawCopy) {
    // The row of colours stays in the first-level cache; plain stores of
    // it run at the pace of a solid fill (a library copy of each row was a
    // third slower).
    const int32_t whole = band.count & ~3;
    for (int32_t y = 0; y < band.rows; ++y) {
      uint32_t* row = band.firstRow + y * band.stride;
      for (int32_t i = 0; i < whole; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(band.words + i)));
      for (int32_t i = whole; i < band.count; ++i) row[i] = band.words[i];
    }
  } else if constexpr (M == kDrawAlphaBlend) {
    FillBandAlphaBlend(band);
  } else {
    for (int32_t y = 0; y < band.rows; ++y) {
      uint32_t* row = band.firstRow + y * band.stride;
      for (int32_t i = 0; i < band.count; ++i) row[i] = StripPixel<M>(row[i], band.words[i], band.alphas[i]);
    }
  }
}

template <int32_t M>
void FillColumnsInMode(ZBitmap& target, const ZRect& rect, const ZRect& area, ZColor color1, ZColor color2) {
  uint32_t* pixels = target.Pixels();
  const int64_t stride = target.Width();
  alignas(16) uint32_t words[kColumns];
  uint32_t alphas[kColumns];
  bool drew = false;
  // t = ((x - rect.left) * 255) / span stepped along the columns with its
  // remainder: one division for the first visible column, then exact
  // integer steps (the same quotients as dividing afresh).
  const int64_t span = std::max<int64_t>(int64_t{rect.right} - rect.left, 1);
  const int64_t start = (int64_t{area.left} - rect.left) * 255;
  int64_t t = start / span;
  int64_t remainder = start % span;
  for (int64_t first = area.left; first <= area.right; first += kColumns) {
    const auto count = static_cast<int32_t>(std::min<int64_t>(kColumns, area.right - first + 1));
    for (int32_t i = 0; i < count; ++i) {
      const ZColor colour = zgradient::StripColour(color1, color2, static_cast<uint32_t>(t));
      words[i] = colour.Word();
      alphas[i] = colour.Alpha();
      // A strip of alpha 0 leaves its pixels and the target's mark but in
      // Copy, Overlay and Average.
      drew = drew || M == kDrawCopy || M == kDrawOverlay || M == kDrawAverage || alphas[i] != 0;
      remainder += 255;
      while (remainder >= span) {
        remainder -= span;
        ++t;
      }
    }
    FillBand<M>(ZStripBand{pixels + area.top * stride + first, stride, area.bottom - area.top + 1, count, words, alphas});
  }
  if (drew) target.SetChanged();
}

using ZFillColumnsLoop = void (*)(ZBitmap&, const ZRect&, const ZRect&, ZColor, ZColor);

template <size_t... I>
constexpr std::array<ZFillColumnsLoop, kDrawModeCount> FillColumnsTable(std::index_sequence<I...>) {
  return {{nullptr, FillColumnsInMode<static_cast<int32_t>(I) + 1>...}};
}

constexpr auto kFillColumnsLoops = FillColumnsTable(std::make_index_sequence<kDrawModeCount - 1>());

}  // namespace

void zgradient::FillColumns(ZBitmap& target, ZRect rect, ZColor color1, ZColor color2, int32_t mode) {
  if (!IsDrawingMode(mode)) return;
  ZRect area = rect;
  if (target.ClipRect(area) || target.Pixels() == nullptr) return;
  kFillColumnsLoops[mode](target, rect, area, color1, color2);
}
