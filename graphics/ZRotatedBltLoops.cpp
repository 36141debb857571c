// RotatedBlt's loops, one per draw mode (ZScaledBlitLoops.h): the turned
// picture of ZRotationGeometry.h, read bilinearly a run of a row at a time
// (ZRotatedSampler.h), Copy through ZBitmap::RotatedBltCopy. AlphaBlend
// combines a run four pixels a step (ZBlendRows.h).
#include <algorithm>
#include <array>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/ZBlendRows.h"
#include "graphics/ZRotatedSampler.h"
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
    uint32_t samples[ZRotatedSampler::kRun + ZRotatedSampler::kSlack];
    uint8_t inside[ZRotatedSampler::kRun + ZRotatedSampler::kSlack];
    for (int32_t y = d.top; y <= d.bottom; ++y) {
      const ZRotatedSampler sampler(source, plan, y);
      uint32_t* row = pixels + y * stride;
      for (int32_t x = d.left; x <= d.right; x += ZRotatedSampler::kRun) {
        const int32_t count = std::min<int64_t>(ZRotatedSampler::kRun, int64_t{d.right} - x + 1);
        if (sampler.SampleRun(x, count, samples, inside) == 0) continue;
        if constexpr (M == kDrawAlphaBlend) {
          // A sample outside is 0, whose opacity 0 leaves its pixel as it is.
          zblend::SourceRow<M>(row + x, samples, count, ga);
        } else {
          for (int32_t i = 0; i < count; ++i)
            if (inside[i] != 0) zscaled::Put<M>(row[x + i], samples[i], ga);
        }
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
