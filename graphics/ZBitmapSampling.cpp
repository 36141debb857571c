// Sampling of 32-bit bitmaps: the bilinear and bicubic reads, the copy-mode
// stretch and rotation kernels, the 2 x 2 reduction and resampling.
//
// Resampling (ResampleFrom): the same size is an exact copy (palette mode
// too); a larger width raises a mode of 0 or less to bilinear; exactly half
// the size is HalveFrom whatever the mode; anything else stretches the
// whole source onto the whole bitmap with colour alpha 255. A palette-mode
// source is resolved into a temporary first.
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZBitmapHalving.h"
#include "graphics/ZRotatedSampler.h"
#include "graphics/ZRotationGeometry.h"
#include "graphics/ZStretchGeometry.h"
#include "graphics/ZStretchSampler.h"

namespace {

// Two colours mixed per channel by an 8-bit weight of the second: two
// channels per multiply (each product is below 2^16, so the lanes never
// meet). A weight of 0 or 255 gives a or b exactly.
uint32_t MixWords(uint32_t a, uint32_t b, uint32_t w) {
  if (w == 255) return b;
  if (w == 0) return a;
  const uint32_t v = 255 - w;
  const uint32_t redBlue = (((b & 0x00FF00FFu) * w + (a & 0x00FF00FFu) * v) >> 8) & 0x00FF00FFu;
  const uint32_t alphaGreen = (((b >> 8) & 0x00FF00FFu) * w + ((a >> 8) & 0x00FF00FFu) * v) & 0xFF00FF00u;
  return redBlue | alphaGreen;
}

// Round to nearest, ties to even (the default rounding mode, as
// std::nearbyint, without its library call per column and row); the
// callers' values lie well inside int32.
int32_t RoundEven(float v) { return _mm_cvt_ss2si(_mm_set_ss(v)); }

float CatmullRom(float p0, float p1, float p2, float p3, float t) {
  return p1 + t * (p2 - p0) / 2.0f + t * t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3) +
         t * t * t * (1.5f * (p1 - p2) + 0.5f * (p3 - p0));
}

int32_t ClampTruncate255(float v) { return static_cast<int32_t>(std::clamp(v, 0.0f, 255.0f)); }

// One bicubic step over four pixels, channel by channel: each channel's
// curve at t, clamped to 0..255 and truncated.
uint32_t CatmullRomWords(uint32_t w0, uint32_t w1, uint32_t w2, uint32_t w3, float t) {
  uint32_t word = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const auto channel = [shift](uint32_t w) { return static_cast<float>((w >> shift) & 0xFF); };
    word |= static_cast<uint32_t>(ClampTruncate255(CatmullRom(channel(w0), channel(w1), channel(w2), channel(w3), t)))
            << shift;
  }
  return word;
}

// One axis of the bilinear read: the first of the two pixels and the 8-bit
// weight of the second.
struct BilinearTap {
  int32_t first;
  uint32_t weight;
};

// Inlined into each read: the two axes' taps then overlap.
__attribute__((always_inline)) inline BilinearTap TapAt(float v, int32_t size) {
  int32_t first = static_cast<int32_t>(v);
  if (first < 0)
    first = 0;
  else if (size >= 2 && first > size - 2)
    first = size - 2;
  if (size < 2) first = 0;  // a one-pixel side has no second pixel
  return {first, static_cast<uint8_t>(RoundEven(255.0f * (v - static_cast<float>(first))))};
}

// The bilinear mix at one place: `upper` is row y0, `lower` row y0 + 1 (or
// null for a one-row picture).
uint32_t BilinearAt(const uint32_t* upper, const uint32_t* lower, BilinearTap x, uint32_t wy, bool wide) {
  const uint32_t p00 = upper[x.first];
  const uint32_t top = wide ? MixWords(p00, upper[x.first + 1], x.weight) : p00;
  if (wy == 0) return top;
  uint32_t bottom = p00;
  if (lower) bottom = wide ? MixWords(lower[x.first], lower[x.first + 1], x.weight) : lower[x.first];
  return MixWords(top, bottom, wy);
}

// The same mix for the 2 x 2 block at upper[first], lower[first] with
// weights strictly between 0 and 255 on both axes, the four channels in
// 16-bit lanes: every product is below 2^16 and every weighted sum at most
// 255 x 255, so each lane holds exactly what the scalar mix computes.
// `across` holds (255 - wx) in its low four lanes and wx in its high four;
// `down` the same for wy.
inline uint32_t BilinearInner(const uint32_t* upper, const uint32_t* lower, int32_t first, __m128i across,
                              __m128i down) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i rowA = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + first)), zero);
  const __m128i rowB = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + first)), zero);
  const __m128i a = _mm_mullo_epi16(rowA, across);
  const __m128i b = _mm_mullo_epi16(rowB, across);
  const __m128i top = _mm_srli_epi16(_mm_add_epi16(a, _mm_srli_si128(a, 8)), 8);
  const __m128i bottom = _mm_srli_epi16(_mm_add_epi16(b, _mm_srli_si128(b, 8)), 8);
  const __m128i both = _mm_mullo_epi16(_mm_unpacklo_epi64(top, bottom), down);
  const __m128i mixed = _mm_srli_epi16(_mm_add_epi16(both, _mm_srli_si128(both, 8)), 8);
  return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, zero)));
}

__m128i WeightPair(uint32_t w) {
  const auto low = static_cast<int16_t>(255 - w);
  const auto high = static_cast<int16_t>(w);
  return _mm_set_epi16(high, high, high, high, low, low, low, low);
}

// The lane weights of a mix with the ends exact: w = 0 as (256, 0) and
// w = 255 as (0, 256), so (a * first + b * second) >> 8 is a or b itself,
// as the mix rules; otherwise (255 - w, w).
uint16_t FirstWeight(uint32_t w) { return static_cast<uint16_t>(w == 0 ? 256 : w == 255 ? 0 : 255 - w); }
uint16_t SecondWeight(uint32_t w) { return static_cast<uint16_t>(w == 0 ? 0 : w == 255 ? 256 : w); }

// Four pixels' channels in 16-bit lanes without unpacking a byte: the
// even bytes of each pixel's two lanes (channels 0 and 2) masked, the odd
// ones (1 and 3) shifted down.
struct SplitPixels {
  __m128i even;
  __m128i odd;
};

inline SplitPixels Split(__m128i p) { return {_mm_and_si128(p, _mm_set1_epi16(0x00FF)), _mm_srli_epi16(p, 8)}; }

inline __m128i Joined(SplitPixels p) { return _mm_or_si128(p.even, _mm_slli_epi16(p.odd, 8)); }

// Four mixes, each pixel's two lanes weighted by its lanes of wa and wb:
// every sum is at most 255 x 256, so each lane holds exactly
// (a * first + b * second) >> 8.
inline SplitPixels Mix(SplitPixels a, SplitPixels b, __m128i wa, __m128i wb) {
  return {_mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a.even, wa), _mm_mullo_epi16(b.even, wb)), 8),
          _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a.odd, wa), _mm_mullo_epi16(b.odd, wb)), 8)};
}

// Four samples of one source row along x: their first and second pixels
// gathered into a register each, mixed by the weights of the step.
inline SplitPixels MixAcross(const uint32_t* from, const int32_t* columns, __m128i wa, __m128i wb) {
  const auto pair = [from](int32_t column) { return reinterpret_cast<const __m64*>(from + column); };
  const __m128 p01 = _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair(columns[0])))),
                                  pair(columns[1]));
  const __m128 p23 = _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(pair(columns[2])))),
                                  pair(columns[3]));
  const __m128i firsts = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
  const __m128i seconds = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
  return Mix(Split(firsts), Split(seconds), wa, wb);
}

inline void Prefetch(const uint32_t* p) { _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0); }

// One halved pixel from its 2 x 2 block: opaque blocks average, others
// weight each colour by its alpha, and a fully transparent block keeps the
// top-left colour.
uint32_t HalveBlock(uint32_t p0, uint32_t p1, uint32_t p2, uint32_t p3) {
  if ((p0 & p1 & p2 & p3) >> 24 == 0xFF) {
    // The channel sums (at most 1020) in two lane pairs, each a quarter.
    const uint32_t redBlue = (p0 & 0x00FF00FFu) + (p1 & 0x00FF00FFu) + (p2 & 0x00FF00FFu) + (p3 & 0x00FF00FFu);
    const uint32_t green = (p0 & 0x0000FF00u) + (p1 & 0x0000FF00u) + (p2 & 0x0000FF00u) + (p3 & 0x0000FF00u);
    return 0xFF000000u | ((redBlue >> 2) & 0x00FF00FFu) | ((green >> 2) & 0x0000FF00u);
  }
  // Named values, no array: a local array costs the sanitizer build a
  // guarded stack frame per pixel.
  const uint32_t a0 = p0 >> 24, a1 = p1 >> 24, a2 = p2 >> 24, a3 = p3 >> 24;
  const uint32_t sumAlpha = a0 + a1 + a2 + a3;
  if (sumAlpha == 0) return p0 & 0x00FFFFFFu;
  uint32_t word = (sumAlpha >> 2) << 24;
  for (int shift = 0; shift < 24; shift += 8) {
    const uint32_t weighted = ((p0 >> shift) & 0xFF) * a0 + ((p1 >> shift) & 0xFF) * a1 +
                              ((p2 >> shift) & 0xFF) * a2 + ((p3 >> shift) & 0xFF) * a3;
    word |= (weighted / sumAlpha) << shift;
  }
  return word;
}

// Two halved pixels from two 2 x 4 blocks when all eight are opaque (SSE2:
// the channel sums in 16-bit lanes, each a quarter, exactly as the scalar
// rule); false, writing nothing, otherwise.
inline bool HalveOpaquePair(const uint32_t* upper, const uint32_t* lower, uint32_t* out) {
  const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper));
  const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower));
  const __m128i opaque = _mm_cmpeq_epi8(_mm_and_si128(u, l), _mm_set1_epi8(-1));
  if ((_mm_movemask_epi8(opaque) & 0x8888) != 0x8888) return false;
  const __m128i zero = _mm_setzero_si128();
  const __m128i left = _mm_add_epi16(_mm_unpacklo_epi8(u, zero), _mm_unpacklo_epi8(l, zero));
  const __m128i right = _mm_add_epi16(_mm_unpackhi_epi8(u, zero), _mm_unpackhi_epi8(l, zero));
  const __m128i first = _mm_add_epi16(left, _mm_srli_si128(left, 8));
  const __m128i second = _mm_add_epi16(right, _mm_srli_si128(right, 8));
  const __m128i quarter = _mm_srli_epi16(_mm_unpacklo_epi64(first, second), 2);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(quarter, zero));
  return true;
}

uint32_t ScaleAlpha(uint32_t argb, uint32_t colourAlpha) {
  const uint32_t a = (((argb >> 24) + 1) * colourAlpha) >> 8;
  return (argb & 0x00FFFFFFu) | a << 24;
}

// The source rows of one destination row of a stretch, the rows two
// below them (to prefetch) and the kept mixed rows.
struct ZStretchRows {
  const uint32_t* from0;
  const uint32_t* from1;
  const uint32_t* ahead0;
  const uint32_t* ahead1;
  __m128i* top;
  __m128i* bottom;
};

// Four samples of one row at column step i: read from the kept row, or
// made from the source row (the row two below asked for) and kept.
template <bool kMake>
inline SplitPixels KeptOrMade(const uint32_t* from, const uint32_t* ahead, __m128i* kept, const int32_t* columns,
                              const __m128i* w, int32_t i) {
  if constexpr (kMake) {
    Prefetch(ahead + columns[i]);
    const SplitPixels made = MixAcross(from, columns + i, w[0], w[1]);
    _mm_store_si128(kept + i / 2, made.even);
    _mm_store_si128(kept + i / 2 + 1, made.odd);
    return made;
  } else {
    return {_mm_load_si128(kept + i / 2), _mm_load_si128(kept + i / 2 + 1)};
  }
}

// Four samples at column step i: both rows kept or made, mixed along y.
template <bool kMakeTop, bool kMakeBottom>
inline __m128i MixDownStep(const ZStretchRows& rows, const int32_t* columns, const __m128i* across, __m128i up,
                           __m128i down, int32_t i) {
  const __m128i* w = across + i / 2;
  const SplitPixels upper = KeptOrMade<kMakeTop>(rows.from0, rows.ahead0, rows.top, columns, w, i);
  const SplitPixels lower = KeptOrMade<kMakeBottom>(rows.from1, rows.ahead1, rows.bottom, columns, w, i);
  return Joined(Mix(upper, lower, up, down));
}

// A destination row of count samples from the two rows; the last step's
// lanes past count go to the kept rows only.
template <bool kMakeTop, bool kMakeBottom>
void MixDown(const ZStretchRows& rows, const int32_t* columns, const __m128i* across, __m128i up, __m128i down,
             int32_t count, uint32_t* out) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     MixDownStep<kMakeTop, kMakeBottom>(rows, columns, across, up, down, i));
  if (i == count) return;
  alignas(16) uint32_t last[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(last),
                  MixDownStep<kMakeTop, kMakeBottom>(rows, columns, across, up, down, i));
  for (int32_t k = i; k < count; ++k) out[k] = last[k - i];
}

}  // namespace

void ZBitmap::GetPixelBilinear(ZColor& out, float x, float y) const {
  const BilinearTap tx = TapAt(x, Width());
  const BilinearTap ty = TapAt(y, Height());
  const uint32_t* upper = pixels_ + static_cast<int64_t>(ty.first) * Width();
  const uint32_t* lower = Height() >= 2 ? upper + Width() : nullptr;
  // Weights strictly inside on both axes of a picture at least 2 x 2: the
  // lane mix, which gives what the scalar mix gives.
  if (lower != nullptr && Width() >= 2 && tx.weight - 1 < 254 && ty.weight - 1 < 254) {
    out = ZColor(BilinearInner(upper, lower, tx.first, WeightPair(tx.weight), WeightPair(ty.weight)));
    return;
  }
  out = ZColor(BilinearAt(upper, lower, tx, ty.weight, Width() >= 2));
}

void ZBitmap::GetPixelBicubic(ZColor& out, float x, float y) const {
  const auto ix = static_cast<int32_t>(x);
  const auto iy = static_cast<int32_t>(y);
  const float fx = std::clamp(x - static_cast<float>(ix), 0.0f, 1.0f);
  const float fy = std::clamp(y - static_cast<float>(iy), 0.0f, 1.0f);
  int32_t columns[4];
  int32_t rows[4];
  for (int32_t k = 0; k < 4; ++k) {
    columns[k] = std::clamp(ix - 1 + k, 0, Width() - 1);
    rows[k] = std::clamp(iy - 1 + k, 0, Height() - 1);
  }
  // Each of the four rows across at fx (an integer per channel), then
  // those four down at fy; the stretch keeps the first step per row.
  uint32_t across[4];
  for (int32_t r = 0; r < 4; ++r) {
    const uint32_t* row = pixels_ + static_cast<int64_t>(rows[r]) * Width();
    across[r] = CatmullRomWords(row[columns[0]], row[columns[1]], row[columns[2]], row[columns[3]], fx);
  }
  out = ZColor(CatmullRomWords(across[0], across[1], across[2], across[3], fy));
}

void ZBitmap::StretchBltCopy(ZRect& destination, const ZBitmap& source, float left, float top, float right,
                             float bottom, const ZColor* colour, int32_t mode) {
  ZRect& d = destination;
  if (d.right < d.left || d.bottom < d.top || left > right || top > bottom) return;
  // Nothing to read from or write to: an empty or palette-mode bitmap, or
  // a mode that is none of the three.
  if (mode < kNearest || mode > kBicubic || source.IsEmpty() || source.paletteMode_ || IsEmpty() || paletteMode_)
    return;

  ZStretchPlan plan;
  if (!PlanStretch(d, GetClip(), source.Width(), source.Height(), left, top, right, bottom, plan)) return;
  left = plan.left;
  top = plan.top;
  const float dx = plan.dx;
  const float dy = plan.dy;

  const uint32_t colourAlpha = colour->Alpha();
  const bool nearest = mode == kNearest || source.Width() == 1 || source.Height() == 1;
  if (nearest || mode == kBilinear)
    StretchRows(d, source, left, top, dx, dy, nearest, colourAlpha);
  else
    StretchBicubic(d, source, left, top, dx, dy, colourAlpha);
  SetChanged();
}

// The nearest and bilinear stretch, a band of columns at a time
// (ZStretchSampler.h); source positions are exactly the per-pixel ones
// (left + (x - l) x dx), so the result equals reading pixel by pixel.
void ZBitmap::StretchRows(const ZRect& d, const ZBitmap& source, float left, float top, float dx, float dy,
                          bool nearest, uint32_t colourAlpha) {
  ZStretchSampler sampler(source, nearest, left, dx);
  const int32_t columns = d.right - d.left + 1;
  for (int32_t first = 0; first < columns; first += ZStretchSampler::kBand) {
    const int32_t count = std::min(ZStretchSampler::kBand, columns - first);
    sampler.SetBand(first, count);
    for (int32_t y = d.top; y <= d.bottom; ++y) {
      uint32_t* row = pixels_ + static_cast<int64_t>(y) * Width() + d.left + first;
      sampler.SampleRow(top + static_cast<float>(y - d.top) * dy, row);
      // ((a + 1) x 255) >> 8 is a: full colour alpha leaves the samples.
      if (colourAlpha != 255)
        for (int32_t i = 0; i < count; ++i) row[i] = ScaleAlpha(row[i], colourAlpha);
    }
  }
}

void ZStretchSampler::SetBand(int32_t first, int32_t count) {
  count_ = count;
  mixedRow_[0] = mixedRow_[1] = -1;
  const int32_t width = source_.Width();
  for (int32_t i = 0; i < count; ++i) {
    const float sx = left_ + static_cast<float>(first + i) * dx_;
    // Nearest: held to the last column, which a position past the last
    // centre would round beyond.
    const BilinearTap tap = nearest_ ? BilinearTap{std::min(RoundEven(sx), width - 1), 0} : TapAt(sx, width);
    column_[i] = tap.first;
    weight_[i] = static_cast<uint8_t>(tap.weight);
  }
  if (nearest_) return;
  // The x pass takes four columns a step: the step past the band's end
  // reads column 0 (in range) into samples nobody reads.
  for (int32_t i = count; i < kBand && (i & 3) != 0; ++i) {
    column_[i] = 0;
    weight_[i] = 0;
  }
  for (int32_t i = 0; i < count; i += 4)
    for (int32_t k = 0; k < 8; ++k) {
      across_[i / 4][0][k] = FirstWeight(weight_[i + k / 2]);
      across_[i / 4][1][k] = SecondWeight(weight_[i + k / 2]);
    }
}

int32_t ZStretchSampler::SlotOf(int32_t r) const {
  if (mixedRow_[0] == r) return 0;
  if (mixedRow_[1] == r) return 1;
  return -1;
}

const uint32_t* ZStretchSampler::SourceRow(int32_t r) const {
  return source_.Pixels() + static_cast<int64_t>(std::min(r, source_.Height() - 1)) * source_.Width();
}

const __m128i* ZStretchSampler::MixedRow(int32_t r, int32_t keep) {
  const int32_t have = SlotOf(r);
  if (have >= 0) return Kept(have);
  const int32_t k = mixedRow_[0] == keep ? 1 : 0;
  mixedRow_[k] = r;
  const uint32_t* from = SourceRow(r);
  const uint32_t* ahead = SourceRow(r + 2);
  __m128i* to = Kept(k);
  const auto* across = reinterpret_cast<const __m128i*>(across_);
  for (int32_t i = 0; i < count_; i += 4) KeptOrMade<true>(from, ahead, to, column_, across + i / 2, i);
  return to;
}

void ZStretchSampler::SampleRow(float v, uint32_t* out) {
  const uint32_t* pixels = source_.Pixels();
  const int32_t width = source_.Width();
  const int32_t height = source_.Height();
  if (nearest_) {
    const uint32_t* from = pixels + static_cast<int64_t>(std::min(RoundEven(v), height - 1)) * width;
    for (int32_t i = 0; i < count_; ++i) out[i] = from[column_[i]];
    return;
  }
  const BilinearTap ty = TapAt(v, height);
  if (width < 2 || height < 2) {
    // No second column or row (the callers sample such sources nearest).
    const uint32_t* upper = pixels + static_cast<int64_t>(ty.first) * width;
    const uint32_t* lower = height >= 2 ? upper + width : nullptr;
    for (int32_t i = 0; i < count_; ++i)
      out[i] = BilinearAt(upper, lower, BilinearTap{column_[i], weight_[i]}, ty.weight, width >= 2);
    return;
  }
  // A weight of 0 or 255 along y is one mixed row as it stands.
  if (ty.weight == 0 || ty.weight == 255) {
    const int32_t r = ty.first + (ty.weight == 255 ? 1 : 0);
    const __m128i* row = MixedRow(r, r + 1);
    int32_t i = 0;
    for (; i + 4 <= count_; i += 4)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), Joined({row[i / 2], row[i / 2 + 1]}));
    if (i < count_) {
      alignas(16) uint32_t last[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(last), Joined({row[i / 2], row[i / 2 + 1]}));
      for (int32_t k = i; k < count_; ++k) out[k] = last[k - i];
    }
    return;
  }
  const int32_t r0 = ty.first;
  const int32_t r1 = r0 + 1;
  // A row above that was not kept (a stretch walked upwards) is made on
  // its own; the rows below are made in the same pass as the mix along y.
  int32_t topSlot = SlotOf(r0);
  int32_t bottomSlot = SlotOf(r1);
  if (topSlot < 0 && bottomSlot >= 0) {
    MixedRow(r0, r1);
    topSlot = 1 - bottomSlot;
  }
  const bool makeTop = topSlot < 0;  // then the row below is made too
  const bool makeBottom = bottomSlot < 0;
  if (makeTop) topSlot = 0;
  if (makeBottom) bottomSlot = 1 - topSlot;
  mixedRow_[topSlot & 1] = r0;
  mixedRow_[bottomSlot & 1] = r1;
  __m128i* top = Kept(topSlot & 1);
  __m128i* bottom = Kept(bottomSlot & 1);
  const ZStretchRows rows{SourceRow(r0), SourceRow(r1), SourceRow(r0 + 2), SourceRow(r1 + 2), top, bottom};
  const __m128i up = _mm_set1_epi16(static_cast<int16_t>(255 - ty.weight));
  const __m128i down = _mm_set1_epi16(static_cast<int16_t>(ty.weight));
  const auto* across = reinterpret_cast<const __m128i*>(across_);
  if (makeTop)
    MixDown<true, true>(rows, column_, across, up, down, count_, out);
  else if (makeBottom)
    MixDown<false, true>(rows, column_, across, up, down, count_, out);
  else
    MixDown<false, false>(rows, column_, across, up, down, count_, out);
}

void ZBitmap::StretchBicubic(const ZRect& d, const ZBitmap& source, float left, float top, float dx, float dy,
                             uint32_t colourAlpha) {
  // GetPixelBicubic's result at every destination pixel, in two passes:
  // its first step depends only on the source row and the destination
  // column, and is an integer per channel, so each source row is filtered
  // across once (kept in one of four rows) and every destination row mixes
  // four of them down. The positions, taps and arithmetic are the per-pixel
  // read's, so the pixels are its pixels; a source row serves every
  // destination row that reads it (all of them when enlarging, two of the
  // four when halving) instead of being filtered again for each.
  const int32_t count = d.right - d.left + 1;
  const int32_t sourceWidth = source.Width();
  std::vector<int32_t> columns(static_cast<size_t>(count) * 4);
  std::vector<float> fractions(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const float sx = left + static_cast<float>(i) * dx;
    const auto ix = static_cast<int32_t>(sx);
    fractions[static_cast<size_t>(i)] = std::clamp(sx - static_cast<float>(ix), 0.0f, 1.0f);
    for (int32_t k = 0; k < 4; ++k) columns[static_cast<size_t>(i) * 4 + k] = std::clamp(ix - 1 + k, 0, sourceWidth - 1);
  }
  constexpr int32_t kKept = 4;
  std::vector<uint32_t> kept(static_cast<size_t>(count) * kKept);
  int32_t keptRow[kKept] = {-1, -1, -1, -1};
  const auto filterAcross = [&](int32_t sourceRow, uint32_t* into) {
    const uint32_t* from = source.pixels_ + static_cast<int64_t>(sourceRow) * sourceWidth;
    for (int32_t i = 0; i < count; ++i) {
      const int32_t* c = &columns[static_cast<size_t>(i) * 4];
      into[i] = CatmullRomWords(from[c[0]], from[c[1]], from[c[2]], from[c[3]], fractions[static_cast<size_t>(i)]);
    }
  };
  for (int32_t y = d.top; y <= d.bottom; ++y) {
    const float sy = top + static_cast<float>(y - d.top) * dy;
    const auto iy = static_cast<int32_t>(sy);
    const float fy = std::clamp(sy - static_cast<float>(iy), 0.0f, 1.0f);
    int32_t rows[4];
    for (int32_t k = 0; k < 4; ++k) rows[k] = std::clamp(iy - 1 + k, 0, source.Height() - 1);
    const uint32_t* across[4];
    for (int32_t k = 0; k < 4; ++k) {
      int32_t slot = 0;
      while (slot < kKept && keptRow[slot] != rows[k]) ++slot;
      if (slot == kKept) {
        // A slot whose row this destination row does not read: at most
        // three of the four it reads are kept, so there is one.
        slot = 0;
        while (rows[0] == keptRow[slot] || rows[1] == keptRow[slot] || rows[2] == keptRow[slot] ||
               rows[3] == keptRow[slot])
          ++slot;
        keptRow[slot] = rows[k];
        filterAcross(rows[k], &kept[static_cast<size_t>(slot) * count]);
      }
      across[k] = &kept[static_cast<size_t>(slot) * count];
    }
    uint32_t* row = pixels_ + static_cast<int64_t>(y) * Width() + d.left;
    for (int32_t i = 0; i < count; ++i) {
      row[i] = ScaleAlpha(CatmullRomWords(across[0][i], across[1][i], across[2][i], across[3][i], fy), colourAlpha);
    }
  }
}

namespace {

// The first pixel of four taps along one axis, held to [0, size - 2]
// (size at least 2) as TapAt holds it: truncation, then the two bounds
// (SSE2 has no 32-bit minimum or maximum). A position that is not a
// number truncates to the least integer and is held to 0.
inline __m128i TapFirsts(__m128 v, int32_t size) {
  __m128i first = _mm_cvttps_epi32(v);
  first = _mm_andnot_si128(_mm_cmplt_epi32(first, _mm_setzero_si128()), first);
  const __m128i last = _mm_set1_epi32(size - 2);
  const __m128i over = _mm_cmpgt_epi32(first, last);
  return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, first));
}

// The 8-bit weights of the second pixels: 255 (v - first) rounded to
// nearest, ties to even, its low byte (TapAt's uint8_t).
inline __m128i TapWeights(__m128 v, __m128i first) {
  const __m128 fraction = _mm_sub_ps(v, _mm_cvtepi32_ps(first));
  return _mm_and_si128(_mm_cvtps_epi32(_mm_mul_ps(_mm_set1_ps(255.0f), fraction)), _mm_set1_epi32(0xFF));
}

// A weight w of four pixels as the lane pairs of a mix with exact ends,
// each in both 16-bit lanes of its pixel: the first colour's (FirstWeight)
// and the second's (SecondWeight).
struct LaneWeights {
  __m128i first;
  __m128i second;
};

inline LaneWeights LaneWeightsOf(__m128i w) {
  const __m128i isZero = _mm_cmpeq_epi32(w, _mm_setzero_si128());
  const __m128i isFull = _mm_cmpeq_epi32(w, _mm_set1_epi32(255));
  const __m128i first = _mm_sub_epi32(_mm_sub_epi32(_mm_set1_epi32(255), w), isZero);
  const __m128i second = _mm_sub_epi32(w, isFull);
  return {_mm_or_si128(first, _mm_slli_epi32(first, 16)), _mm_or_si128(second, _mm_slli_epi32(second, 16))};
}

// The first and second pixels of four 2-pixel pieces, one a lane.
struct PixelPairs {
  __m128i firsts;
  __m128i seconds;
};

inline PixelPairs GatherPairs(const uint32_t* const* at) {
  const auto pair = [](const uint32_t* p) { return reinterpret_cast<const __m64*>(p); };
  const __m128 p01 =
      _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[0]))), pair(at[1]));
  const __m128 p23 =
      _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(at[2]))), pair(at[3]));
  return {_mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0))),
          _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)))};
}

// The in-bounds flags of four pixels from the low four bits of a mask.
inline void StoreInside(uint8_t* inside, int32_t bits) {
  inside[0] = static_cast<uint8_t>(bits & 1);
  inside[1] = static_cast<uint8_t>((bits >> 1) & 1);
  inside[2] = static_cast<uint8_t>((bits >> 2) & 1);
  inside[3] = static_cast<uint8_t>((bits >> 3) & 1);
}

}  // namespace

ZRotatedSampler::ZRotatedSampler(const ZBitmap& source, const ZRotationPlan& plan, int32_t y)
    : source_(source),
      plan_(plan),
      v_(RotationRowOffset(plan, y)),
      vSine_(v_ * plan.sine),
      vCosine_(v_ * plan.cosine),
      lanes_(source.Width() >= 2 && source.Height() >= 2) {}

int32_t ZRotatedSampler::SampleRunPerPixel(int32_t x0, int32_t count, uint32_t* out, uint8_t* inside) const {
  int32_t drawn = 0;
  for (int32_t i = 0; i < count; ++i) {
    float sx;
    float sy;
    inside[i] = RotatedSourcePoint(plan_, x0 + i, v_, sx, sy) ? 1 : 0;
    out[i] = 0;
    if (inside[i] == 0) continue;
    ZColor sample;
    source_.GetPixelBilinear(sample, sx, sy);
    out[i] = sample.Word();
    ++drawn;
  }
  return drawn;
}

int32_t ZRotatedSampler::SampleRun(int32_t x0, int32_t count, uint32_t* out, uint8_t* inside) const {
  const int64_t firstOffset = static_cast<int64_t>(x0) - plan_.originX;
  // Offsets the 32-bit lanes convert as the 64-bit text does, with room
  // for the last step's lanes past the run.
  if (!lanes_ || firstOffset < -(int64_t{1} << 30) || firstOffset > (int64_t{1} << 30))
    return SampleRunPerPixel(x0, count, out, inside);
  const ZRotationPlan& p = plan_;
  const uint32_t* pixels = source_.Pixels();
  const int32_t width = source_.Width();
  const __m128 extentX = _mm_set1_ps(p.extentX);
  const __m128 inverseW = _mm_set1_ps(p.inverseW);
  const __m128 halfX = _mm_set1_ps(p.extentX / 2.0f);
  const __m128 cosine = _mm_set1_ps(p.cosine);
  const __m128 sine = _mm_set1_ps(p.sine);
  const __m128 centreX = _mm_set1_ps(p.centreX);
  const __m128 centreY = _mm_set1_ps(p.centreY);
  const __m128 vSine = _mm_set1_ps(vSine_);
  const __m128 vCosine = _mm_set1_ps(vCosine_);
  const __m128 minX = _mm_set1_ps(p.minX);
  const __m128 maxX = _mm_set1_ps(p.maxX);
  const __m128 minY = _mm_set1_ps(p.minY);
  const __m128 maxY = _mm_set1_ps(p.maxY);
  __m128i offset = _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(firstOffset)), _mm_setr_epi32(0, 1, 2, 3));
  int32_t drawn = 0;
  for (int32_t i = 0; i < count; i += 4, offset = _mm_add_epi32(offset, _mm_set1_epi32(4))) {
    // RotatedSourcePoint, lane by lane.
    const __m128 u = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(offset), extentX), inverseW), halfX);
    const __m128 sx = _mm_sub_ps(_mm_add_ps(centreX, _mm_mul_ps(u, cosine)), vSine);
    const __m128 sy = _mm_add_ps(_mm_add_ps(centreY, _mm_mul_ps(u, sine)), vCosine);
    const __m128 in = _mm_and_ps(_mm_and_ps(_mm_cmpge_ps(sx, minX), _mm_cmple_ps(sx, maxX)),
                                 _mm_and_ps(_mm_cmpge_ps(sy, minY), _mm_cmple_ps(sy, maxY)));
    // Lanes past the run are neither counted nor read by the caller.
    const int32_t live = count - i >= 4 ? 0xF : (1 << (count - i)) - 1;
    const int32_t bits = _mm_movemask_ps(in) & live;
    StoreInside(inside + i, bits);
    if (bits == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_setzero_si128());
      continue;
    }
    drawn += __builtin_popcount(static_cast<unsigned>(bits));
    const __m128i columns = TapFirsts(sx, width);
    const __m128i rows = TapFirsts(sy, source_.Height());
    const LaneWeights across = LaneWeightsOf(TapWeights(sx, columns));
    const LaneWeights down = LaneWeightsOf(TapWeights(sy, rows));
    alignas(16) int32_t column[4];
    alignas(16) int32_t row[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(column), columns);
    _mm_store_si128(reinterpret_cast<__m128i*>(row), rows);
    const uint32_t* upper[4];
    const uint32_t* lower[4];
    for (int32_t k = 0; k < 4; ++k) {
      upper[k] = pixels + static_cast<int64_t>(row[k]) * width + column[k];
      lower[k] = upper[k] + width;
    }
    const PixelPairs top = GatherPairs(upper);
    const PixelPairs bottom = GatherPairs(lower);
    const SplitPixels topMixed = Mix(Split(top.firsts), Split(top.seconds), across.first, across.second);
    const SplitPixels bottomMixed = Mix(Split(bottom.firsts), Split(bottom.seconds), across.first, across.second);
    const __m128i mixed = Joined(Mix(topMixed, bottomMixed, down.first, down.second));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_and_si128(mixed, _mm_castps_si128(in)));
  }
  return drawn;
}

void ZBitmap::RotatedBltCopy(ZRect& destination, const ZBitmap& source, float left, float top, float right,
                             float bottom, float angle, const ZColor* colour) {
  if (source.IsEmpty() || source.paletteMode_ || IsEmpty() || paletteMode_) return;
  ZRotationPlan plan;
  if (!PlanRotation(destination, GetClip(), source.Width(), source.Height(), left, top, right, bottom, angle, plan))
    return;
  const ZRect& d = destination;
  const uint32_t colourAlpha = colour->Alpha();
  uint32_t samples[ZRotatedSampler::kRun + ZRotatedSampler::kSlack];
  uint8_t inside[ZRotatedSampler::kRun + ZRotatedSampler::kSlack];
  for (int32_t y = d.top; y <= d.bottom; ++y) {
    const ZRotatedSampler sampler(source, plan, y);
    uint32_t* row = pixels_ + static_cast<int64_t>(y) * Width();
    for (int32_t x = d.left; x <= d.right; x += ZRotatedSampler::kRun) {
      const int32_t count = std::min<int64_t>(ZRotatedSampler::kRun, int64_t{d.right} - x + 1);
      if (sampler.SampleRun(x, count, samples, inside) == 0) continue;
      for (int32_t i = 0; i < count; ++i)
        if (inside[i] != 0) row[x + i] = ScaleAlpha(samples[i], colourAlpha);
    }
  }
  SetChanged();
}

ZBitmap& ZBitmap::HalveFrom(const ZBitmap& source) {
  if (&source == this) {
    const ZBitmap copy(source);
    return HalveFrom(copy);
  }
  const int32_t width = source.Width() / 2;
  const int32_t height = source.Height() / 2;
  if (source.paletteMode_) {
    SetSizePalette(width, height);
    if (IsEmpty()) return *this;
    std::memcpy(Palette(), source.Palette(), kPaletteEntries * 4);
    const uint8_t* from = source.Indices();
    uint8_t* to = Indices();
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        to[x + static_cast<int64_t>(y) * width] = from[2 * x + static_cast<int64_t>(2 * y) * source.Width()];
    SetChanged();
    return *this;
  }
  SetSize(width, height);
  if (IsEmpty()) return *this;
  const int64_t sourceWidth = source.Width();
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* upper = source.pixels_ + 2 * y * sourceWidth;
    zbitmap::HalveRowPair(upper, upper + sourceWidth, pixels_ + static_cast<int64_t>(y) * width, width);
  }
  SetChanged();
  return *this;
}

void zbitmap::HalveRowPair(const uint32_t* upper, const uint32_t* lower, uint32_t* out, int32_t width) {
  for (int32_t x = 0; x < width;) {
    if (x + 2 <= width && HalveOpaquePair(upper + 2 * x, lower + 2 * x, out + x)) {
      x += 2;
      continue;
    }
    out[x] = HalveBlock(upper[2 * x], upper[2 * x + 1], lower[2 * x], lower[2 * x + 1]);
    ++x;
  }
}

void ZBitmap::ResampleFrom(const ZBitmap& source, int32_t width, int32_t height, int32_t mode) {
  if (&source == this) {
    const ZBitmap copy(source);
    ResampleFrom(copy, width, height, mode);
    return;
  }
  if (width == source.Width() && height == source.Height()) {
    Free();
    CopyFrom(source);
    return;
  }
  if (width > source.Width() && mode <= 0) mode = kBilinear;
  if (width == source.Width() / 2 && height == source.Height() / 2) {
    HalveFrom(source);
    return;
  }
  if (source.paletteMode_) {
    ZBitmap resolved(source);
    resolved.ResolvePalette();
    ResampleFrom(resolved, width, height, mode);
    return;
  }
  SetSize(width, height);
  if (!IsEmpty()) {
    SetClipFields(Bounds());
    ZRect whole = Bounds();
    const ZColor opaque(0xFF000000u);
    StretchBltCopy(whole, source, 0.0f, 0.0f, static_cast<float>(source.Width() - 1),
                   static_cast<float>(source.Height() - 1), &opaque, mode);
  }
  SetChanged();
}

void ZBitmap::Resize(int32_t width, int32_t height, int32_t mode) {
  if (width == Width() && height == Height()) return;
  ZBitmap resized;
  resized.ResampleFrom(*this, width, height, mode);
  TakeStorage(resized);
}
