// A plain restatement of the scaled blits for the tests: StretchBlt,
// StretchBltH, StretchBltV, StretchBltArc and RotatedBlt written out pixel
// by pixel from their descriptions, in single precision step by step (the
// tests are built without contracted multiply-adds, as the library is),
// with the draw-mode model (ZDrawModeModel.h) for the arithmetic. It shares
// with the drawing code only the bilinear read, the HSV conversions and
// the rotation's reciprocal estimate, which differs between processor
// makers. Each function draws into `target` what the drawer's slot of the
// same name should draw.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZRefinedReciprocal.h"
#include "tests/support/ZDrawModeModel.h"
#include "tests/support/ZTestImage.h"

namespace ZScaledBlitModel {

// A sample s combined into the target word under global alpha ga.
inline uint32_t Combine(int32_t mode, uint32_t d, uint32_t s, uint32_t ga) {
  const uint32_t a = ((s >> 24) + 1) * ga >> 8;
  if (mode == kDrawCopy) return a << 24 | (s & 0x00FFFFFFu);
  return ZDrawModeModel::Pixel(mode, d, s, a);
}

inline uint32_t Bilinear(const ZBitmap& source, float x, float y) {
  ZColor c;
  source.GetPixelBilinear(c, x, y);
  return c.Word();
}

// Nearest with ties to even, held to the last pixel.
inline int32_t Near(float v, int32_t last) { return std::min(static_cast<int32_t>(std::nearbyint(v)), last); }

inline bool Usable(const ZBitmap& source, int32_t mode) {
  return source.Width() > 0 && source.Height() > 0 && IsDrawingMode(mode);
}

// The clipping and mapping of a stretch: destination d and source corners
// in, the clipped destination, source start and scales out; false when
// nothing is drawn (also for a source start beyond the last pixel).
struct Mapping {
  ZRect d;
  float sL, sT, kx, ky;
};

inline bool Map(const ZBitmap& target, ZRect d, const ZBitmap& source, ZRect s, Mapping& m) {
  const ZRect clip = target.GetClip();
  const int32_t W = source.Width();
  const int32_t H = source.Height();
  int32_t dL = d.left, dT = d.top, dR = d.right, dB = d.bottom;
  float sL = static_cast<float>(s.left), sT = static_cast<float>(s.top);
  float sR = static_cast<float>(s.right), sB = static_cast<float>(s.bottom);
  if (dR < dL || dB < dT || sL > sR || sT > sB) return false;
  const float kx = dR == dL ? 0.0f : (sR - sL) / static_cast<float>(dR - dL);
  const float ky = dB == dT ? 0.0f : (sB - sT) / static_cast<float>(dB - dT);
  const float ix = kx == 0.0f ? 0.0f : 1.0f / kx;
  const float iy = ky == 0.0f ? 0.0f : 1.0f / ky;
  if (dL < clip.left) {
    const float moved = static_cast<float>(clip.left - dL) * kx;
    sL = sL + moved;
    dL = clip.left;
  }
  if (dT < clip.top) {
    const float moved = static_cast<float>(clip.top - dT) * ky;
    sT = sT + moved;
    dT = clip.top;
  }
  if (!(sL >= 0.0f)) {
    const float spanned = sL * ix;
    dL -= static_cast<int32_t>(spanned);
    sL = 0.0f;
  }
  if (!(sT >= 0.0f)) {
    const float spanned = sT * iy;
    dT -= static_cast<int32_t>(spanned);
    sT = 0.0f;
  }
  if (dR > clip.right) {
    const float moved = static_cast<float>(dR - clip.right) * kx;
    sR = sR - moved;
    dR = clip.right;
  }
  if (dB > clip.bottom) {
    const float moved = static_cast<float>(dB - clip.bottom) * ky;
    sB = sB - moved;
    dB = clip.bottom;
  }
  if (sR >= static_cast<float>(W)) {
    const float left = static_cast<float>(W - 1) - sL;
    dR = dL + static_cast<int32_t>(left * ix);
  }
  if (sB >= static_cast<float>(H)) {
    const float left = static_cast<float>(H - 1) - sT;
    dB = dT + static_cast<int32_t>(left * iy);
  }
  if (dR < dL || dB < dT) return false;
  if (sL > static_cast<float>(W - 1) || sT > static_cast<float>(H - 1)) return false;
  m = Mapping{{dL, dT, dR, dB}, sL, sT, kx, ky};
  return true;
}

inline float Position(int32_t offset, float k, float start) {
  const float product = static_cast<float>(offset) * k;
  return product + start;
}

inline void StretchBlt(ZBitmap& target, ZRect d, const ZBitmap& source, ZRect s, uint8_t alpha, int32_t mode) {
  Mapping m;
  if (!Usable(source, mode) || !Map(target, d, source, s, m)) return;
  const bool nearest = source.Width() < 2 || source.Height() < 2;
  for (int32_t y = m.d.top; y <= m.d.bottom; ++y)
    for (int32_t x = m.d.left; x <= m.d.right; ++x) {
      const float u = Position(x - m.d.left, m.kx, m.sL);
      const float v = Position(y - m.d.top, m.ky, m.sT);
      const uint32_t sample = nearest ? source.Pixel(Near(u, source.Width() - 1), Near(v, source.Height() - 1))
                                      : Bilinear(source, u, v);
      target.SetPixel(x, y, Combine(mode, target.Pixel(x, y), sample, alpha));
    }
}

// StretchBltH (vertical = false) and StretchBltV (vertical = true), one
// text with the axes exchanged through references.
inline void StretchBltAxis(ZBitmap& target, ZRect d, const ZBitmap& source, ZRect s, uint8_t alpha, int32_t mode,
                           bool vertical) {
  if (!Usable(source, mode)) return;
  const ZRect clip = target.GetClip();
  // "Along" is the resampled axis, "across" the tiled one.
  int32_t L = vertical ? d.top : d.left, R = vertical ? d.bottom : d.right;
  int32_t T = vertical ? d.left : d.top, B = vertical ? d.right : d.bottom;
  const int32_t cl = vertical ? clip.top : clip.left, cr = vertical ? clip.bottom : clip.right;
  const int32_t ct = vertical ? clip.left : clip.top, cb = vertical ? clip.right : clip.bottom;
  float x0 = static_cast<float>(vertical ? s.top : s.left), x1 = static_cast<float>(vertical ? s.bottom : s.right);
  const int32_t y0 = vertical ? s.left : s.top, y1 = vertical ? s.right : s.bottom;
  const int32_t w = vertical ? source.Height() : source.Width();
  const int32_t h = vertical ? source.Width() : source.Height();
  if (R < L || B < T || x0 > x1 || y1 < y0) return;
  const float step = R == L ? 0.0f : (x1 - x0) / static_cast<float>(R - L);
  const float inv = step == 0.0f ? 0.0f : 1.0f / step;
  const int32_t T0 = T;
  if (L < cl) {
    const float moved = static_cast<float>(cl - L) * step;
    x0 = x0 + moved;
    L = cl;
  }
  T = std::max(T, ct);
  if (!(x0 >= 0.0f)) {
    const float spanned = x0 * inv;
    L = L - static_cast<int32_t>(spanned);
    x0 = 0.0f;
  }
  if (R > cr) {
    const float moved = static_cast<float>(R - cr) * step;
    x1 = x1 - moved;
    R = cr;
  }
  B = std::min(B, cb);
  if (x1 >= static_cast<float>(w)) {
    const float left = static_cast<float>(w - 1) - x0;
    R = L + static_cast<int32_t>(left * inv);
  }
  if (R < L || B < T) return;
  if (x0 > static_cast<float>(w - 1)) return;  // begins beyond the last pixel
  const int32_t ys = std::max(y0, 0);
  const int32_t n = std::min(y1, h - 1) - ys + 1;
  if (n <= 0) return;  // no tiled pixel inside the source
  const bool nearest = source.Width() < 2 || source.Height() < 2;
  for (int32_t j = T; j <= B; ++j)
    for (int32_t i = L; i <= R; ++i) {
      const int32_t r = ys + (j - T0) % n;
      const float u = Position(i - L, step, x0);
      const int32_t x = vertical ? j : i, y = vertical ? i : j;
      uint32_t sample;
      if (nearest)
        sample = vertical ? source.Pixel(r, Near(u, w - 1)) : source.Pixel(Near(u, w - 1), r);
      else
        sample = vertical ? Bilinear(source, static_cast<float>(r), u) : Bilinear(source, u, static_cast<float>(r));
      target.SetPixel(x, y, Combine(mode, target.Pixel(x, y), sample, alpha));
    }
}

inline void StretchBltArc(ZBitmap& target, ZRect d, const ZBitmap& source, ZRect s, double angle1, double angle2,
                          uint8_t alpha, int32_t mode) {
  Mapping m;
  if (!Usable(source, mode) || std::isnan(angle1) || std::isnan(angle2)) return;
  const double cx = (static_cast<double>(d.left) + static_cast<double>(d.right)) * 0.5;
  const double cy = (static_cast<double>(d.top) + static_cast<double>(d.bottom)) * 0.5;
  if (!Map(target, d, source, s, m)) return;
  const double lo = std::min(angle1, angle2), hi = std::max(angle1, angle2);
  for (int32_t y = m.d.top; y <= m.d.bottom; ++y)
    for (int32_t x = m.d.left; x <= m.d.right; ++x) {
      const double dx = x - cx, dy = y - cy;
      const double a = std::fabs(dx) >= 1e-10 || std::fabs(dy) >= 1e-10 ? std::atan2(dy, dx) : 0.0;
      double theta = a + 4.71238898038469;
      if (theta > 6.283185307179586) theta = a - 1.5707963267948966;
      if (theta < lo || theta > hi) continue;
      const float u = Position(x - m.d.left, m.kx, m.sL);
      const float v = Position(y - m.d.top, m.ky, m.sT);
      // Truncated, held to the last pixel: a negative start drops its
      // fraction, so a reducing stretch can map its last pixels past it.
      const int32_t column = std::min(static_cast<int32_t>(u), source.Width() - 1);
      const int32_t row = std::min(static_cast<int32_t>(v), source.Height() - 1);
      const uint32_t sample = source.Pixel(column, row);
      target.SetPixel(x, y, Combine(mode, target.Pixel(x, y), sample, alpha));
    }
}

inline void RotatedBlt(ZBitmap& target, ZRect d, const ZBitmap& source, ZRect s, float angle, uint8_t alpha,
                       int32_t mode) {
  if (!Usable(source, mode)) return;
  const ZRect clip = target.GetClip();
  const ZRect visited = ZRect::Intersect(d, clip);
  if (visited.right < visited.left || visited.bottom < visited.top) return;
  if (d.right == d.left || d.bottom == d.top || !std::isfinite(angle)) return;
  const float L = static_cast<float>(s.left), T = static_cast<float>(s.top);
  const float R = static_cast<float>(s.right), B = static_cast<float>(s.bottom);
  const float cx = (L + R) / 2.0f, cy = (T + B) / 2.0f;
  const float sw = R - L, sh = B - T;
  const float iw = ZRefinedReciprocal(static_cast<float>(d.right - d.left));
  const float ih = ZRefinedReciprocal(static_cast<float>(d.bottom - d.top));
  const float c = std::cos(angle), sn = std::sin(angle);
  const float lastX = static_cast<float>(source.Width() - 1), lastY = static_cast<float>(source.Height() - 1);
  for (int32_t y = visited.top; y <= visited.bottom; ++y)
    for (int32_t x = visited.left; x <= visited.right; ++x) {
      const float uScaled = static_cast<float>(x - d.left) * sw;
      const float u = uScaled * iw - sw / 2.0f;
      const float vScaled = static_cast<float>(y - d.top) * sh;
      const float v = vScaled * ih - sh / 2.0f;
      const float uc = u * c, vs = v * sn, us = u * sn, vc = v * c;
      const float sx = cx + uc - vs;
      const float sy = cy + us + vc;
      if (!(sx >= L && sx <= R && sy >= T && sy <= B)) continue;
      if (!(sx >= 0.0f && sx <= lastX && sy >= 0.0f && sy <= lastY)) continue;
      target.SetPixel(x, y, Combine(mode, target.Pixel(x, y), Bilinear(source, sx, sy), alpha));
    }
}

// The random cases the scaled blits are held to the model with: sources of
// 1 to 12 pixels a side whose rectangles overshoot every edge (and now and
// then begin beyond the last pixel), scales from 0.1 to 8 per axis,
// destinations partly outside a random clip of a 48 x 40 target, global
// alphas of every kind and angles from -2 pi to 4 pi. Fixed seed.
struct Case {
  int32_t sourceWidth, sourceHeight;
  ZRect sourceRect;
  ZRect dst;
  ZRect clip;
  uint8_t alpha;
  double angle1, angle2;
};

constexpr int32_t kTargetWidth = 48;
constexpr int32_t kTargetHeight = 40;

inline std::vector<Case> RandomCases(uint32_t seed, int32_t count) {
  std::mt19937 random(seed);
  const auto between = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  const auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  const uint8_t alphas[] = {0, 1, 127, 128, 200, 254, 255};
  std::vector<Case> cases;
  for (int32_t i = 0; i < count; ++i) {
    Case c;
    c.sourceWidth = between(1, 12);
    c.sourceHeight = between(1, 12);
    // One case in twenty begins beyond the source's last pixel.
    const bool beyond = between(0, 19) == 0;
    const auto span = [&](int32_t size, int32_t& lo, int32_t& hi) {
      lo = beyond ? between(size - 1, size + 1) : between(-3, size - 1);
      hi = std::max(lo, between(lo, size + 3));
    };
    span(c.sourceWidth, c.sourceRect.left, c.sourceRect.right);
    span(c.sourceHeight, c.sourceRect.top, c.sourceRect.bottom);
    const auto extent = [&](int32_t sourceExtent) {
      const double scale = std::exp(real(std::log(0.1), std::log(8.0)));
      return sourceExtent == 0 ? between(0, 20) : static_cast<int32_t>(std::lround(sourceExtent * scale));
    };
    c.clip = {between(0, 16), between(0, 14), between(28, kTargetWidth - 1), between(24, kTargetHeight - 1)};
    // Placed to meet the clip, often crossing its edges.
    const int32_t width = extent(c.sourceRect.right - c.sourceRect.left);
    const int32_t height = extent(c.sourceRect.bottom - c.sourceRect.top);
    c.dst.left = between(c.clip.left - width - 2, c.clip.right);
    c.dst.top = between(c.clip.top - height - 2, c.clip.bottom);
    c.dst.right = c.dst.left + width;
    c.dst.bottom = c.dst.top + height;
    c.alpha = i % 3 == 0 ? alphas[between(0, 6)] : static_cast<uint8_t>(between(0, 255));
    c.angle1 = real(-2.0 * M_PI, 4.0 * M_PI);
    c.angle2 = real(-2.0 * M_PI, 4.0 * M_PI);
    cases.push_back(c);
  }
  return cases;
}

// A source of the case's exact size (so a read past it is caught by the
// address sanitizer), every pixel different, alphas of every kind.
inline ZBitmap SourceOf(const Case& c, uint32_t seed) {
  ZBitmap source(c.sourceWidth, c.sourceHeight);
  testsupport::FillPatterned(source, seed, false);
  return source;
}

}  // namespace ZScaledBlitModel
