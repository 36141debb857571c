// StretchBltArc's loops, one per draw mode, Copy included
// (ZScaledBlitLoops.h): StretchBlt's geometry, the pixel at the truncated
// source position, and only the pixels whose direction from the centre of
// the destination as passed lies in the angle range.
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/ZScaledBlitLoops.h"
#include "graphics/ZScaledSample.h"
#include "graphics/ZStretchGeometry.h"

namespace {

// The direction of (dx, dy) from the centre, clockwise on the screen from
// straight down, in (0, 2 pi]: down is 2 pi, left pi / 2, up pi, right
// 3 pi / 2, the centre itself 3 pi / 2. The constants are the sector's
// definition, kept as written.
double SectorAngle(double dx, double dy) {
  const double a = std::fabs(dx) >= 1e-10 || std::fabs(dy) >= 1e-10 ? std::atan2(dy, dx) : 0.0;
  const double theta = a + 4.71238898038469;
  return theta > 6.283185307179586 ? a - 1.5707963267948966 : theta;
}

template <int32_t M>
void StretchBltArcInMode(ZBitmap& target, ZRect& d, const ZBitmap& source, float left, float top, float right,
                         float bottom, double angle1, double angle2, const ZColor* carrier) {
  if (std::isnan(angle1) || std::isnan(angle2)) return;
  if (d.right < d.left || d.bottom < d.top || left > right || top > bottom) return;
  uint32_t* pixels = target.Pixels();
  const uint32_t* from = source.Pixels();
  if (pixels == nullptr || from == nullptr) return;
  // The centre of the rectangle as passed: clipping does not move the sector.
  const double cx = (static_cast<double>(d.left) + static_cast<double>(d.right)) * 0.5;
  const double cy = (static_cast<double>(d.top) + static_cast<double>(d.bottom)) * 0.5;
  const int32_t width = source.Width();
  const int32_t height = source.Height();
  ZStretchPlan plan;
  if (!PlanStretch(d, target.GetClip(), width, height, left, top, right, bottom, plan)) return;
  const double lo = std::min(angle1, angle2);
  const double hi = std::max(angle1, angle2);
  const uint32_t ga = carrier->Alpha();
  const int64_t stride = target.Width();
  for (int32_t y = d.top; y <= d.bottom; ++y) {
    const double dy = static_cast<double>(y) - cy;
    const float v = static_cast<float>(y - d.top) * plan.dy + plan.top;
    // Positions are never negative after clipping; truncation rounds down.
    // Held to the last pixel: a negative source start drops its fraction,
    // so a reducing stretch can map its last pixels beyond the source.
    const uint32_t* line = from + std::min(static_cast<int32_t>(v), height - 1) * static_cast<int64_t>(width);
    uint32_t* row = pixels + y * stride;
    for (int32_t x = d.left; x <= d.right; ++x) {
      const double theta = SectorAngle(static_cast<double>(x) - cx, dy);
      if (!(theta >= lo && theta <= hi)) continue;
      const float u = static_cast<float>(x - d.left) * plan.dx + plan.left;
      zscaled::Put<M>(row[x], line[std::min(static_cast<int32_t>(u), width - 1)], ga);
    }
  }
  target.SetChanged();
}

template <size_t... I>
constexpr std::array<ZStretchBltArcLoop, kDrawModeCount> StretchBltArcLoopTable(std::index_sequence<I...>) {
  return {{nullptr, StretchBltArcInMode<static_cast<int32_t>(I) + 1>...}};
}

constexpr auto kStretchBltArcLoops = StretchBltArcLoopTable(std::make_index_sequence<kDrawModeCount - 1>());

}  // namespace

ZStretchBltArcLoop StretchBltArcLoopOf(int32_t mode) {
  return IsDrawingMode(mode) ? kStretchBltArcLoops[mode] : nullptr;
}
