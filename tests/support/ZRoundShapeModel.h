// Per-pixel restatements of the coverages of the filled round shapes, for
// the tests: the coverage the disc or the rounded rectangle gives one
// pixel, or -1 for a pixel it does not visit, each pixel decided on its
// own (no row walk, no runs). The square root is the drawer's own
// ZFastSqrt, so results compare exactly on any processor.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/ZDrawer.h"
#include "graphics/ZFastSqrt.h"

namespace ZRoundShapeModel {

inline int RoundEven(float v) { return static_cast<int>(std::nearbyint(v)); }

// 255 * clamp(r + 1 - sqrt(q), 0, 1), in single precision, rounded to even.
inline int RimCoverage(int64_t q, int64_t r) {
  const float s = ZFastSqrt(static_cast<float>(q));
  float v = (static_cast<float>(r) - s) + 1.0f;
  v = std::fmin(v, 1.0f);
  v = std::fmax(v, 0.0f);
  return RoundEven(v * 255.0f);
}

// The disc of radius r around c under the clip: a row's half-width is
// sqrt(r^2 - (|i| - 0.5)^2) rounded half up; the first clipped row above
// the centre and the last clipped row compute every pixel, the others
// their two clipped ends only.
inline int DiscCoverage(ZPoint c, int32_t r, const ZRect& clip, int32_t x, int32_t y) {
  if (r < 1 || !clip.Contains(x, y)) return -1;
  const int64_t i = int64_t{y} - c.y, j = int64_t{x} - c.x;
  if (i < -r || i > r) return -1;
  const double e = static_cast<double>(i < 0 ? -i : i) - 0.5;
  const float h = ZFastSqrt(static_cast<float>(static_cast<double>(int64_t{r} * r) - e * e));
  const auto g = static_cast<int64_t>(h + 0.5f);
  if (j < -g || j > g) return -1;
  const int64_t first = std::max<int64_t>(int64_t{clip.top} - c.y, -r);
  const int64_t last = std::min<int64_t>(int64_t{clip.bottom} - c.y, r);
  const int64_t jL = std::max<int64_t>(int64_t{clip.left} - c.x, -g);
  const int64_t jR = std::min<int64_t>(int64_t{clip.right} - c.x, g);
  const bool fullRow = i == last || (i == first && first < 0);
  if (fullRow || j == jL || j == jR) return RimCoverage(i * i + j * j, r);
  return 255;
}

// How far a corner row d rows from its centre row reaches beyond the
// centre column: sqrt(r^2 - (d - 0.5)^2) + 0.99, truncated.
inline int64_t HalfExtent(int64_t r, int64_t d) {
  float e = static_cast<float>(d) - 0.5f;
  e = e * e;
  return static_cast<int64_t>(ZFastSqrt(static_cast<float>(r * r) - e) + 0.99f);
}

// The filled rounded rectangle (ordered, radius as the drawer hands it on)
// under the clip: bands at 255, end rows with every pixel computed out to
// the half extent (the right piece from the centre column, the left one
// from the column before), other corner rows 255 up to their outermost
// pixel, which is computed.
inline int RoundRectCoverage(const ZRect& rect, int32_t radius, const ZRect& clip, int32_t x, int32_t y) {
  if (!clip.Contains(x, y) || !rect.Contains(x, y)) return -1;
  const int64_t r = std::max<int64_t>(
      0, std::min<int64_t>(radius, std::min<int64_t>((int64_t{rect.right} - rect.left) / 2,
                                                     (int64_t{rect.bottom} - rect.top) / 2)));
  const int64_t xl = int64_t{rect.left} + r, xr = int64_t{rect.right} - r;
  const int64_t yt = int64_t{rect.top} + r, yb = int64_t{rect.bottom} - r;
  if (r == 0 || (y >= yt && y < yb) || (x >= xl && x < xr)) return 255;
  const bool leftSide = x < xl;
  const int64_t b = y - (y < yt ? yt : yb);
  const int64_t reach = leftSide ? xl - x : x - xr;  // 1.. on the left, 0.. on the right
  if (y == rect.top || y == rect.bottom) {
    if (reach > HalfExtent(r, r)) return -1;
    return RimCoverage(reach * reach + r * r, r);
  }
  const int64_t d = HalfExtent(r, b < 0 ? -b : b);
  if (reach > d) return -1;
  return reach == d ? RimCoverage(d * d + b * b, r) : 255;
}

}  // namespace ZRoundShapeModel
