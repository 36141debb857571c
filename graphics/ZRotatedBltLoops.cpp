// RotatedBlt's loops, one per draw mode (ZScaledBlitLoops.h): the turned
// picture of ZRotationGeometry.h, read bilinearly, Copy through
// ZBitmap::RotatedBltCopy.
#include <array>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/ZRotationGeometry.h"
#include "graphics/ZScaledBlitLoops.h"
#include "graphics/ZScaledSample.h"

namespace {

template <int32_t M>
void RotatedBltInMode(ZBitmap& target, ZRect& d, const ZBitmap& source, float left, float top, float right,
                      float bottom, float angle, const ZColor* carrier) {
  if constexpr (M == kDrawCopy) {
    target.RotatedBltCopy(d, source, left, top, right, bottom, angle, carrier);
  } else {
    uint32_t* pixels = target.Pixels();
    if (pixels == nullptr || source.Pixels() == nullptr) return;
    ZRotationPlan plan;
    if (!PlanRotation(d, target.GetClip(), source.Width(), source.Height(), left, top, right, bottom, angle, plan))
      return;
    const uint32_t ga = carrier->Alpha();
    const int64_t stride = target.Width();
    for (int32_t y = d.top; y <= d.bottom; ++y) {
      const float v = RotationRowOffset(plan, y);
      uint32_t* row = pixels + y * stride;
      for (int32_t x = d.left; x <= d.right; ++x) {
        float sx;
        float sy;
        if (!RotatedSourcePoint(plan, x, v, sx, sy)) continue;
        ZColor sample;
        source.GetPixelBilinear(sample, sx, sy);
        zscaled::Put<M>(row[x], sample.Word(), ga);
      }
    }
    target.SetChanged();
  }
}

template <size_t... I>
constexpr std::array<ZRotatedBltLoop, kDrawModeCount> RotatedBltLoopTable(std::index_sequence<I...>) {
  return {{nullptr, RotatedBltInMode<static_cast<int32_t>(I) + 1>...}};
}

constexpr auto kRotatedBltLoops = RotatedBltLoopTable(std::make_index_sequence<kDrawModeCount - 1>());

}  // namespace

ZRotatedBltLoop RotatedBltLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kRotatedBltLoops[mode] : nullptr; }
