/*
 * Draws a line into the coverage as a chain of dots one pixel apart. The segment is clipped,
 * ordered by x and reduced to a unit direction, which is then walked along x or, for nearly
 * vertical lines, along y. Each dot is shared among four neighbouring pixels by splat, and add
 * applies the strength and saturates.
 */
#include <cmath>
#include <utility>

#include "graphics/ZAlphaMask.h"

namespace {

// Past the end point by this much the walk still splats: the float step of
// the walk must not lose the last dot to rounding.
constexpr double kWalkMargin = 1.199999978106707e-38;

}  // namespace

void ZAlphaMask::DrawLine(ZPointF from, ZPointF to, uint8_t value) {
  if (coverage_ == nullptr) return;
  const ZRect& c = GetClip();
  const ZRectF clip{static_cast<double>(c.left), static_cast<double>(c.top), static_cast<double>(c.right),
                    static_cast<double>(c.bottom)};
  if (!clip.ClipLine(from, to)) return;
  if (from.x > to.x) std::swap(from, to);
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // A line of no length gets the direction (1, 0), so the walk along x places one dot and then
  // steps past the end.
  const double ux = length != 0.0 ? dx / length : 1.0;
  const double uy = length != 0.0 ? dy / length : 0.0;
  const int32_t cover = value + 1;
  const int32_t width = Width();
  const auto add = [&](int32_t x, int32_t y, int32_t w) {
    // splat also touches the pixels at ix + 1 and iy + 1, which can lie just beyond the clip or
    // the last row.
    if (w == 0 || x < c.left || x > c.right || y < c.top || y > c.bottom) return;
    uint8_t& pixel = coverage_[x + static_cast<int64_t>(y) * width];
    // Summed in 32 bits so that overlaps saturate instead of wrapping: 200 + 100 is stored as 255.
    const int32_t sum = pixel + ((cover * w) >> 8);
    pixel = static_cast<uint8_t>(sum > 255 ? 255 : sum);
  };
  const auto splat = [&](double x, double y) {
    const int32_t ix = static_cast<int32_t>(x), iy = static_cast<int32_t>(y);
    // For x = 3.5 on a whole y, fx is 127 and fy 0: pixel 4 gets 128 * 255 >> 8 = 127, pixel 3
    // gets 129 * 255 >> 8 = 128, and the lower two get nothing.
    const int32_t fx = static_cast<int32_t>((x - ix) * 255), fy = static_cast<int32_t>((y - iy) * 255);
    add(ix + 1, iy + 1, static_cast<uint8_t>(((fx + 1) * fy) >> 8));
    add(ix + 1, iy, static_cast<uint8_t>(((fx + 1) * (255 - fy)) >> 8));
    add(ix, iy + 1, static_cast<uint8_t>(((256 - fx) * fy) >> 8));
    add(ix, iy, static_cast<uint8_t>(((256 - fx) * (255 - fy)) >> 8));
  };
  // With ux at 0, x would never advance and this loop would not end, so nearly vertical lines step
  // along y instead.
  if (std::fabs(ux) >= 0.001) {
    double x = from.x, y = from.y;
    while (x <= to.x + kWalkMargin) {
      splat(x, y);
      x += ux;
      y += uy;
    }
  } else {
    const bool upwards = from.y <= to.y;
    double y = upwards ? from.y : to.y;
    double x = from.x;
    const double end = upwards ? to.y : from.y;
    const double step = std::fabs(uy);
    while (y <= end + kWalkMargin) {
      splat(x, y);
      y += step;
      x += ux;
    }
  }
  SetChanged();
}
