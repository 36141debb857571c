// What each draw mode does to one pixel. Every drawing operation combines
// what it draws with the target through exactly this arithmetic, either by
// calling the named kernels below or by inlining zpixel::Blend<mode> in its
// own loop.
//
// Channels are 8-bit non-negative integers; d is a destination channel, s
// the drawn one (the colour's, or the source pixel's). The effective
// opacity of one drawn pixel is A = ((alpha + 1) * weight) >> 8: the
// colour's alpha with the operation's weight (global alpha or coverage) in
// the solid form, the source pixel's alpha with the global alpha in the
// source form. A is 255 only when both factors are 255.
//
//   mix(d, r) = d when A = 0, r when A = 255 (exact, not the general
//               formula), else (d * (255 - A) + r * A) >> 8
//
// "mixed" modes give the channel mix(d, r); "direct" modes give r, A being
// inside it. The destination's alpha stays unless a mode says otherwise.
//
//   1 AlphaBlend         r = s                                      mixed
//   2 Combine            d < 128: 2 * (((d + 1) * s) >> 8)
//                        else 255 - (((255 - s) * (512 - 2d)) >> 8)  mixed
//   3 Modulate           ((d + 1) * s) >> 8                          mixed
//   4 Screen             255 - (((256 - d) * (255 - s)) >> 8)        mixed
//   5 ModulateScreen     m at d = 0, c at d = 255, else
//                        (m * (255 - d) + c * d) >> 8  (m Modulate,
//                        c Screen of the same d and s)               mixed
//   6 ScreenModulate     c at d = 0, m at d = 255, else
//                        (m * d + c * (255 - d)) >> 8                mixed
//   7 Color              HSV (hue s, saturation d, value d)          mixed
//   8 ColorWithSaturation HSV (hue s, saturation s, value d)         mixed
//   9 ColorMulSaturation HSV (hue s, ((sat s + 1) * sat d) >> 8,
//                        value d)                                    mixed
//  10 CopyS              HSV (hue d, saturation s, value d)          mixed
//  11 CopyV              HSV (hue d, saturation d, value s)          mixed
//  12 Copy               no kernel: each operation says what it writes
//  13 Overlay            as AlphaBlend; alpha min(255, alpha + A); a
//                        pixel of alpha 0 becomes s with alpha A     mixed
//  14 Invert             255 - d                                     mixed
//  15 Add                min(255, d + ((A * (s + 1)) >> 8))          direct
//  16 Subtract           max(0, d - ((A * (s + 1)) >> 8))            direct
//  17 Average            (s + d) >> 1; a pixel of alpha 0 becomes s
//                        with alpha A, even at A = 0                 mixed
//  18 Min, 19 Max        min(s, d), max(s, d)                        mixed
//  20 Lighten            whole pixel: m = max channel of d, n of s,
//                        l = min(255, m + (((n + 1) * A) >> 8));
//                        each channel (c * l) / m, or l when m = 0   direct
//  21 Darken             l = max(0, m - ((A * (256 - n)) >> 8)),
//                        scaled as Lighten                           direct
//  22 Difference         max(0, s - d)                               mixed
//  23 IncContrast        clamp(127 + (4335 - 16s) * (d - 127) / 255)  mixed
//  24 DecContrast        127 + ((d - 127) * s) / 255                 mixed
//  25 LightenByContrast  k = (A * (s + 1)) >> 8; 255 at k = 255, else
//                        min(255, (d * 255) / (255 - k))             direct
//  26 DarkenByContrast   k = (A * (256 - s)) >> 8; 0 at k = 255, else
//                        clamp(((d - k) * 255) / (255 - k))          direct
//
// The divisions of 23, 24 and 26 truncate toward zero on signed values
// (C++'s own division). The HSV modes convert both colours with
// ZColor::ToHSV, build the new colour with ZColor::FromHSV and mix it in.
//
// Cost: a few integer operations a channel, no tables, no allocation; the
// HSV modes add three conversions. A = 0 returns the pixel at once in every
// mode but Overlay and Average. Any thread; no state.
#pragma once

#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

namespace zpixel {

constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kColourMask = 0x00FFFFFFu;

// The effective opacity of a drawn alpha under a weight.
constexpr uint32_t Opacity(uint32_t alpha, uint32_t weight) { return ((alpha + 1) * weight) >> 8; }

constexpr uint32_t Byte(uint32_t word, int shift) { return (word >> shift) & 0xFFu; }

constexpr uint32_t Mix(uint32_t d, uint32_t r, uint32_t a) {
  if (a == 0) return d;
  if (a == 255) return r;
  return (d * (255 - a) + r * a) >> 8;
}

constexpr uint32_t Modulate(uint32_t d, uint32_t s) { return ((d + 1) * s) >> 8; }
constexpr uint32_t Screen(uint32_t d, uint32_t s) { return 255 - (((256 - d) * (255 - s)) >> 8); }
constexpr uint32_t Clamp255(int32_t v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// The per-channel result r of a channel mode.
template <int32_t M>
constexpr uint32_t ChannelResult(uint32_t d, uint32_t s, uint32_t a) {
  if constexpr (M == kDrawAlphaBlend || M == kDrawOverlay) {
    return s;
  } else if constexpr (M == kDrawCombine) {
    return d < 128 ? 2 * (((d + 1) * s) >> 8) : 255 - (((255 - s) * (512 - 2 * d)) >> 8);
  } else if constexpr (M == kDrawModulate) {
    return Modulate(d, s);
  } else if constexpr (M == kDrawScreen) {
    return Screen(d, s);
  } else if constexpr (M == kDrawModulateScreen) {
    if (d == 0) return Modulate(d, s);
    if (d == 255) return Screen(d, s);
    return (Modulate(d, s) * (255 - d) + Screen(d, s) * d) >> 8;
  } else if constexpr (M == kDrawScreenModulate) {
    if (d == 0) return Screen(d, s);
    if (d == 255) return Modulate(d, s);
    return (Modulate(d, s) * d + Screen(d, s) * (255 - d)) >> 8;
  } else if constexpr (M == kDrawInvert) {
    return 255 - d;
  } else if constexpr (M == kDrawAdd) {
    const uint32_t v = d + ((a * (s + 1)) >> 8);
    return v > 255 ? 255 : v;
  } else if constexpr (M == kDrawSubtract) {
    const uint32_t k = (a * (s + 1)) >> 8;
    return d > k ? d - k : 0;
  } else if constexpr (M == kDrawAverage) {
    return (s + d) >> 1;
  } else if constexpr (M == kDrawMin) {
    return s < d ? s : d;
  } else if constexpr (M == kDrawMax) {
    return s > d ? s : d;
  } else if constexpr (M == kDrawDifference) {
    return s > d ? s - d : 0;
  } else if constexpr (M == kDrawIncContrast) {
    const int32_t q = (4335 - 16 * static_cast<int32_t>(s)) * (static_cast<int32_t>(d) - 127) / 255;
    return Clamp255(127 + q);
  } else if constexpr (M == kDrawDecContrast) {
    return static_cast<uint32_t>(127 + (static_cast<int32_t>(d) - 127) * static_cast<int32_t>(s) / 255);
  } else if constexpr (M == kDrawLightenByContrast) {
    const uint32_t k = (a * (s + 1)) >> 8;
    if (k == 255) return 255;
    const uint32_t v = (d * 255) / (255 - k);
    return v > 255 ? 255 : v;
  } else if constexpr (M == kDrawDarkenByContrast) {
    const int32_t k = static_cast<int32_t>((a * (256 - s)) >> 8);
    if (k == 255) return 0;
    return Clamp255((static_cast<int32_t>(d) - k) * 255 / (255 - k));
  } else {
    static_assert(M == kDrawAlphaBlend, "not a channel mode");
    return s;
  }
}

template <int32_t M>
constexpr bool IsDirect() {
  return M == kDrawAdd || M == kDrawSubtract || M == kDrawLightenByContrast || M == kDrawDarkenByContrast;
}

template <int32_t M>
constexpr bool IsHsv() {
  return M >= kDrawColor && M <= kDrawCopyV;
}

// The HSV colour of modes 7 to 11 from the destination and the drawn colour.
template <int32_t M>
inline uint32_t HsvColour(uint32_t d, uint32_t s) {
  uint8_t dh, ds, dv, sh, ss, sv;
  ZColor::ToHSV(ZColor(d), dh, ds, dv);
  ZColor::ToHSV(ZColor(s), sh, ss, sv);
  ZColor n(s);
  if constexpr (M == kDrawColor) {
    ZColor::FromHSV(n, sh, ds, dv);
  } else if constexpr (M == kDrawColorWithSaturation) {
    ZColor::FromHSV(n, sh, ss, dv);
  } else if constexpr (M == kDrawColorMulSaturation) {
    ZColor::FromHSV(n, sh, static_cast<uint8_t>(((ss + 1) * ds) >> 8), dv);
  } else if constexpr (M == kDrawCopyS) {
    ZColor::FromHSV(n, dh, ss, dv);
  } else {
    ZColor::FromHSV(n, dh, ds, sv);
  }
  return n.Word();
}

// Lighten and Darken: every channel scaled by l / m, or set to l at m = 0.
inline uint32_t ScaleBrightness(uint32_t d, uint32_t m, uint32_t l) {
  if (m == 0) return (d & kAlphaMask) | l << 16 | l << 8 | l;
  return (d & kAlphaMask) | (Byte(d, 16) * l / m) << 16 | (Byte(d, 8) * l / m) << 8 | Byte(d, 0) * l / m;
}

constexpr uint32_t MaxChannel(uint32_t w) {
  const uint32_t r = Byte(w, 16), g = Byte(w, 8), b = Byte(w, 0);
  const uint32_t rg = r > g ? r : g;
  return rg > b ? rg : b;
}

// The new destination word when s (its alpha not read) is drawn with
// opacity a over the destination word d in mode M (1 to 26 but Copy).
template <int32_t M>
inline uint32_t Blend(uint32_t d, uint32_t s, uint32_t a) {
  if constexpr (M == kDrawOverlay || M == kDrawAverage) {
    if ((d & kAlphaMask) == 0) return a << 24 | (s & kColourMask);
  }
  if (a == 0) return d;
  if constexpr (IsHsv<M>()) {
    const uint32_t n = HsvColour<M>(d, s);
    return (d & kAlphaMask) | Mix(Byte(d, 16), Byte(n, 16), a) << 16 | Mix(Byte(d, 8), Byte(n, 8), a) << 8 |
           Mix(Byte(d, 0), Byte(n, 0), a);
  } else if constexpr (M == kDrawLighten) {
    const uint32_t m = MaxChannel(d);
    const uint32_t l = m + (((MaxChannel(s) + 1) * a) >> 8);
    return ScaleBrightness(d, m, l > 255 ? 255 : l);
  } else if constexpr (M == kDrawDarken) {
    const uint32_t m = MaxChannel(d);
    const uint32_t k = (a * (256 - MaxChannel(s))) >> 8;
    return ScaleBrightness(d, m, m > k ? m - k : 0);
  } else {
    uint32_t alpha = d & kAlphaMask;
    if constexpr (M == kDrawOverlay) {
      const uint32_t sum = (d >> 24) + a;
      alpha = (sum > 255 ? 255 : sum) << 24;
    }
    uint32_t out = alpha;
    for (int shift = 0; shift < 24; shift += 8) {
      const uint32_t dc = Byte(d, shift);
      const uint32_t r = ChannelResult<M>(dc, Byte(s, shift), a);
      out |= (IsDirect<M>() ? r : Mix(dc, r, a)) << shift;
    }
    return out;
  }
}

// The solid form on a word: colour drawn with a weight.
template <int32_t M>
inline uint32_t BlendSolid(uint32_t d, ZColor colour, uint32_t weight) {
  return Blend<M>(d, colour.Word(), Opacity(colour.Alpha(), weight));
}

// The source form on a word: a source pixel under the carrier's alpha.
template <int32_t M>
inline uint32_t BlendSource(uint32_t d, ZColor carrier, ZColor source) {
  return Blend<M>(d, source.Word(), Opacity(source.Alpha(), carrier.Alpha()));
}

}  // namespace zpixel

// --- the named kernels (defined in ZPixelKernels.cpp)
//
// Solid form: colour drawn with weight onto pixel (x, y) of target, which
// the caller has clipped to the target's clip rectangle.
void BlendPixelAlphaBlend(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelCombine(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelModulate(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelScreen(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelModulateScreen(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelScreenModulate(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelColor(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelColorWithSaturation(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelColorMulSaturation(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelCopyS(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelCopyV(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelOverlay(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelInvert(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelAdd(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelSubtract(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelAverage(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelMin(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelMax(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelLighten(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelDarken(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelDifference(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelIncContrast(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelDecContrast(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelLightenByContrast(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);
void BlendPixelDarkenByContrast(ZColor colour, ZBitmap& target, int32_t x, int32_t y, uint8_t weight);

// Source form, for the modes whose arithmetic is long: the source pixel
// (a copy) takes A = ((its alpha + 1) * carrier alpha) >> 8 as its alpha,
// then the mode combines it into pixel (x, y). Only the carrier's alpha is
// read. The other modes' loops inline zpixel::Blend.
void BlendSourcePixelCombine(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelModulate(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelScreen(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelModulateScreen(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelScreenModulate(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelColor(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelColorWithSaturation(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelColorMulSaturation(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelAverage(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelDifference(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelIncContrast(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelDecContrast(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);
void BlendSourcePixelDarkenByContrast(ZColor carrier, ZBitmap& target, int32_t x, int32_t y, ZColor source);

// One colour into another: destination's colour channels mixed with the
// HSV colour of CopyS / CopyV by the drawn colour's alpha (its A); the
// destination's alpha stays. The drawn colour's channels are overwritten
// with that HSV colour, so callers pass a copy.
void BlendColorCopyS(ZColor& destination, ZColor& drawn);
void BlendColorCopyV(ZColor& destination, ZColor& drawn);
