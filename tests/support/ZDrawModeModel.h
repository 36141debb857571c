// A plain restatement of the draw-mode table for the tests: what each mode
// makes of one destination word d when a colour or source word s (alpha not
// read) is drawn with effective opacity A. Written from the table itself,
// one mode at a time, with nothing shared with the drawing code but the two
// HSV conversions the table names.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

namespace ZDrawModeModel {

inline uint32_t Opacity(uint32_t alpha, uint32_t weight) { return ((alpha + 1) * weight) >> 8; }

inline int Mix(int d, int r, int a) {
  if (a == 0) return d;
  if (a == 255) return r;
  return (d * (255 - a) + r * a) / 256;
}

inline int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
inline int Max3(int r, int g, int b) {
  int m = r > g ? r : g;
  return m > b ? m : b;
}

// The HSV colour of modes 7 to 11 as red, green, blue.
inline void HsvColour(int mode, uint32_t d, uint32_t s, int out[3]) {
  uint8_t dh, ds, dv, sh, ss, sv;
  ZColor::ToHSV(ZColor(d), dh, ds, dv);
  ZColor::ToHSV(ZColor(s), sh, ss, sv);
  uint8_t h = dh, sat = ds, v = dv;
  switch (mode) {
    case kDrawColor: h = sh; break;
    case kDrawColorWithSaturation: h = sh, sat = ss; break;
    case kDrawColorMulSaturation: h = sh, sat = static_cast<uint8_t>(((ss + 1) * ds) / 256); break;
    case kDrawCopyS: sat = ss; break;
    case kDrawCopyV: v = sv; break;
    default: break;
  }
  ZColor n;
  ZColor::FromHSV(n, h, sat, v);
  out[0] = n.Red(), out[1] = n.Green(), out[2] = n.Blue();
}

// One channel's value for the channel modes; `mixed` tells whether mix
// applies afterwards.
inline int Channel(int mode, int d, int s, int a, bool& mixed) {
  mixed = true;
  switch (mode) {
    case kDrawAlphaBlend:
    case kDrawOverlay: return s;
    case kDrawCombine: return d < 128 ? 2 * (((d + 1) * s) / 256) : 255 - (((255 - s) * (512 - 2 * d)) / 256);
    case kDrawModulate: return ((d + 1) * s) / 256;
    case kDrawScreen: return 255 - (((256 - d) * (255 - s)) / 256);
    case kDrawModulateScreen:
    case kDrawScreenModulate: {
      const int m = ((d + 1) * s) / 256;
      const int c = 255 - (((256 - d) * (255 - s)) / 256);
      if (mode == kDrawModulateScreen) return d == 0 ? m : (d == 255 ? c : (m * (255 - d) + c * d) / 256);
      return d == 0 ? c : (d == 255 ? m : (m * d + c * (255 - d)) / 256);
    }
    case kDrawInvert: return 255 - d;
    case kDrawAdd: mixed = false; return Clamp(d + (a * (s + 1)) / 256);
    case kDrawSubtract: mixed = false; return Clamp(d - (a * (s + 1)) / 256);
    case kDrawAverage: return (s + d) / 2;
    case kDrawMin: return s < d ? s : d;
    case kDrawMax: return s > d ? s : d;
    case kDrawDifference: return Clamp(s - d);
    case kDrawIncContrast: return Clamp(127 + (4335 - 16 * s) * (d - 127) / 255);
    case kDrawDecContrast: return 127 + ((d - 127) * s) / 255;
    case kDrawLightenByContrast: {
      mixed = false;
      const int k = (a * (s + 1)) / 256;
      return k == 255 ? 255 : Clamp((d * 255) / (255 - k));
    }
    case kDrawDarkenByContrast: {
      mixed = false;
      const int k = (a * (256 - s)) / 256;
      return k == 255 ? 0 : Clamp(((d - k) * 255) / (255 - k));
    }
    default: return d;
  }
}

// The destination word after drawing s with opacity a in mode (1 to 26
// but Copy, which has no arithmetic of its own).
inline uint32_t Pixel(int mode, uint32_t d, uint32_t s, uint32_t aIn) {
  const int a = static_cast<int>(aIn);
  const int dAlpha = static_cast<int>(d >> 24);
  const int dc[3] = {static_cast<int>((d >> 16) & 255), static_cast<int>((d >> 8) & 255), static_cast<int>(d & 255)};
  const int sc[3] = {static_cast<int>((s >> 16) & 255), static_cast<int>((s >> 8) & 255), static_cast<int>(s & 255)};
  int out[3] = {dc[0], dc[1], dc[2]};
  int alpha = dAlpha;
  if ((mode == kDrawOverlay || mode == kDrawAverage) && dAlpha == 0) {
    return static_cast<uint32_t>(a) << 24 | (s & 0x00FFFFFFu);
  }
  if (mode >= kDrawColor && mode <= kDrawCopyV) {
    int n[3];
    HsvColour(mode, d, s, n);
    for (int i = 0; i < 3; ++i) out[i] = Mix(dc[i], n[i], a);
  } else if (mode == kDrawLighten || mode == kDrawDarken) {
    const int m = Max3(dc[0], dc[1], dc[2]);
    const int n = Max3(sc[0], sc[1], sc[2]);
    const int l = mode == kDrawLighten ? Clamp(m + ((n + 1) * a) / 256) : Clamp(m - (a * (256 - n)) / 256);
    for (int i = 0; i < 3; ++i) out[i] = m > 0 ? (dc[i] * l) / m : l;
  } else {
    for (int i = 0; i < 3; ++i) {
      bool mixed;
      const int r = Channel(mode, dc[i], sc[i], a, mixed);
      out[i] = mixed ? Mix(dc[i], r, a) : r;
    }
    if (mode == kDrawOverlay) alpha = Clamp(dAlpha + a);
  }
  return static_cast<uint32_t>(alpha) << 24 | static_cast<uint32_t>(out[0]) << 16 |
         static_cast<uint32_t>(out[1]) << 8 | static_cast<uint32_t>(out[2]);
}

}  // namespace ZDrawModeModel
