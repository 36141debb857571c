// Anti-aliased discs and rounded rectangles drawn into a coverage mask:
// the equalizer's dots and the OpenGL drawer's cached corner and circle
// masks. Square roots are single precision through a reciprocal estimate
// refined by one Newton step, 0 below the smallest normal float.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "graphics/ZAlphaMask.h"

namespace {

float MaskShapeSqrt(float x) {
  // Without this cut-off an x of 0 would give an infinite estimate and then a not-a-number result.
  if (std::fabs(x) < FLT_MIN) return 0.0f;
  const float estimate = 1.0f / std::sqrt(x);
  const float refined = estimate * (1.5f - 0.5f * x * estimate * estimate);
  return x * refined;
}

// clamp(radius + 1 - distance, 0, 1) * 255, rounded.
int32_t MaskShapeEdge(double radius, int32_t dx, int32_t dy) {
  const float distance = MaskShapeSqrt(static_cast<float>(dx * dx + dy * dy));
  double c = radius + 1.0 - distance;
  c = c < 0.0 ? 0.0 : (c > 1.0 ? 1.0 : c);
  return static_cast<int32_t>(std::lround(c * 255.0));
}

}  // namespace

void ZAlphaMask::FillCircle(ZPoint centre, int32_t radius, uint8_t value) {
  if (coverage_ == nullptr || radius < 0) return;
  const ZRect clip = GetClip();
  const int64_t cx = centre.x;
  const int64_t cy = centre.y;
  // The sums are 64-bit, so a centre near the ends of the 32-bit range cannot wrap round and pass
  // for a visible one.
  if (cx + radius < clip.left || cx - radius > clip.right || cy + radius < clip.top || cy - radius > clip.bottom) {
    return;
  }
  const int32_t c = value + 1;
  // Comes out equal to value for every byte: 128 gives 129 * 255 = 32895, and 32895 >> 8 = 128.
  const int32_t full = (c * 255) >> 8;
  const int64_t firstRow = std::max<int64_t>(clip.top - cy, -radius);
  const int64_t lastRow = std::min<int64_t>(clip.bottom - cy, radius);
  const double r = radius;
  for (int64_t i = firstRow; i <= lastRow; ++i) {
    const double a = std::fabs(static_cast<double>(i)) - 0.5;
    const float squared = static_cast<float>(r * r - a * a);
    // The half-width is measured at the row's edge nearer the centre. With radius 5, row i = 5 has
    // a = 4.5, so 25 - 20.25 = 4.75, whose root 2.18 plus 0.5 is cut to w = 2.
    const int64_t w = static_cast<int64_t>(MaskShapeSqrt(squared) + 0.5f);
    const int64_t first = std::max<int64_t>(clip.left - cx, -w);
    const int64_t last = std::min<int64_t>(clip.right - cx, w);
    if (first > last) continue;
    uint8_t* row = coverage_ + (cy + i) * Width() + cx;
    // Where the clip cuts the disc, these may be inner rows or columns. That does no harm:
    // MaskShapeEdge gives 255 for any pixel no farther from the centre than the radius, which
    // comes to full again.
    const bool edgeRow = (i == firstRow && i < 0) || i == lastRow;
    for (int64_t j = first; j <= last; ++j) {
      int32_t add = full;
      if (edgeRow || j == first || j == last) {
        add = (MaskShapeEdge(r, static_cast<int32_t>(j), static_cast<int32_t>(i)) * c) >> 8;
      }
      // Coverage is added and held at 255, so overlapping discs build up; FillRoundRectangle
      // overwrites instead.
      const int32_t sum = row[j] + add;
      row[j] = static_cast<uint8_t>(sum > 255 ? 255 : sum);
    }
  }
  SetChanged();
}

void ZAlphaMask::FillRoundRectangle(ZRect rect, int32_t radius, uint8_t value) {
  if (coverage_ == nullptr || rect.IsEmpty()) return;
  const ZRect clip = GetClip();
  const int32_t l = rect.left;
  const int32_t t = rect.top;
  const int32_t r = rect.right;
  const int32_t b = rect.bottom;
  // Held to half the shorter side so that opposite corners cannot cross, and a negative radius
  // becomes 0. A rectangle from 0 to 9 in both directions allows at most 9 / 2 = 4.
  const int32_t rho = std::max(0, std::min({radius, (r - l) / 2, (b - t) / 2}));
  const uint8_t f = static_cast<uint8_t>((value * 255 + 255) / 256);
  const auto put = [&](int32_t x, int32_t y, uint8_t byte) {
    // The clip is tested here for each pixel, so the loops below may run over the whole rectangle
    // unclipped.
    if (clip.Contains(x, y)) coverage_[static_cast<int64_t>(y) * Width() + x] = byte;
  };
  const auto coverage = [&](int32_t dx, int32_t dy) {
    return static_cast<uint8_t>(((value + 1) * MaskShapeEdge(rho, dx, dy)) / 256);
  };
  const int32_t cl = l + rho;
  const int32_t cr = r - rho;
  const int32_t ct = t + rho;
  const int32_t cb = b - rho;
  if (rho == 0) {
    for (int32_t y = t; y <= b; ++y)
      for (int32_t x = l; x <= r; ++x) put(x, y, f);
    SetChanged();
    return;
  }
  // Column cr is left out because the right-hand curve loops start at it; the left-hand ones end
  // at cl - 1.
  for (int32_t y = t; y < ct; ++y)
    for (int32_t x = cl; x < cr; ++x) put(x, y, f);
  for (int32_t y = cb; y <= b; ++y)
    for (int32_t x = cl; x < cr; ++x) put(x, y, f);
  for (int32_t y = ct; y < cb; ++y)
    for (int32_t x = l; x <= r; ++x) put(x, y, f);
  // The top and bottom rows: each pixel of the curve its own coverage.
  {
    const double a = rho - 0.5;
    // Adding 0.99 takes in nearly every partly covered pixel. With rho 5 the root is 2.18 and n is
    // 3; the pixel 3 across and 5 up lies 5.83 from the corner centre, so its edge value is 0.169
    // * 255, rounded to 43.
    const int32_t n = static_cast<int32_t>(std::floor(MaskShapeSqrt(static_cast<float>(rho * rho - a * a)) + 0.99));
    for (const int32_t dy : {-rho, rho}) {
      const int32_t y = dy < 0 ? ct + dy : cb + dy;
      for (int32_t x = cl - n; x <= cl - 1; ++x) put(x, y, coverage(x - cl, dy));
      for (int32_t x = cr; x <= cr + n; ++x) put(x, y, coverage(x - cr, dy));
    }
  }
  // The rows between: the end pixels their coverage, full inside them.
  const auto between = [&](int32_t y, int32_t dy) {
    const double a = std::abs(dy) - 0.5;
    const int32_t n = static_cast<int32_t>(std::floor(MaskShapeSqrt(static_cast<float>(rho * rho - a * a)) + 0.99));
    put(cl - n, y, coverage(-n, dy));
    put(cr + n, y, coverage(n, dy));
    for (int32_t x = cl - n + 1; x <= cl - 1; ++x) put(x, y, f);
    for (int32_t x = cr; x <= cr + n - 1; ++x) put(x, y, f);
  };
  // Rows t and b are already done, and row cb belongs to the lower half, so dy = 0 appears only in
  // the second loop.
  for (int32_t dy = -(rho - 1); dy <= -1; ++dy) between(ct + dy, dy);
  for (int32_t dy = 0; dy <= rho - 1; ++dy) between(cb + dy, dy);
  SetChanged();
}
