// StretchBlt's loops, one per draw mode (ZScaledBlitLoops.h).
#include <algorithm>
#include <array>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/ZScaledBlitLoops.h"
#include "graphics/ZScaledSample.h"
#include "graphics/ZStretchGeometry.h"
#include "graphics/ZStretchSampler.h"

namespace {

// Clips the destination in place, resamples the source in bands of columns and combines each band
// with the target in mode M, while Copy goes whole to the bitmap's own routine. The table below
// holds one instance per mode, from which StretchBltLoopOf picks.
template <int32_t M>
void StretchBltInMode(ZBitmap& target, ZRect& d, const ZBitmap& source, float left, float top, float right,
                      float bottom, const ZColor* carrier) {
  if constexpr (M == kDrawCopy) {
    target.StretchBltCopy(d, source, left, top, right, bottom, carrier, ZBitmap::kBilinear);
  } else {
    if (d.right < d.left || d.bottom < d.top || left > right || top > bottom) return;
    uint32_t* pixels = target.Pixels();
    const uint32_t* from = source.Pixels();
    if (pixels == nullptr || from == nullptr) return;
    const int32_t width = source.Width();
    const int32_t height = source.Height();
    ZStretchPlan plan;
    // Shrinks d itself, which the caller sees too, and moves plan.left and plan.top to match, so
    // the offsets below count from the clipped corner.
    if (!PlanStretch(d, target.GetClip(), width, height, left, top, right, bottom, plan)) return;
    const uint32_t ga = carrier->Alpha();
    const int64_t stride = target.Width();
    // A band of samples at a time, then the mode over them.
    ZStretchSampler sampler(source, width < 2 || height < 2, plan.left, plan.dx);
    uint32_t samples[ZStretchSampler::kBand];
    const int32_t columns = d.right - d.left + 1;
    // Bands run outside and rows inside, so one SetBand serves all rows of a band; the last band
    // is cut to the columns left.
    for (int32_t first = 0; first < columns; first += ZStretchSampler::kBand) {
      const int32_t count = std::min(ZStretchSampler::kBand, columns - first);
      sampler.SetBand(first, count);
      for (int32_t y = d.top; y <= d.bottom; ++y) {
        sampler.SampleRow(static_cast<float>(y - d.top) * plan.dy + plan.top, samples);
        uint32_t* row = pixels + y * stride + d.left + first;
        zscaled::PutRow<M>(row, samples, count, ga);
      }
    }
    // The early returns above leave the target unmarked, as they have written no pixel.
    target.SetChanged();
  }
}

template <size_t... I>
constexpr std::array<ZStretchBltLoop, kDrawModeCount> StretchBltLoopTable(std::index_sequence<I...>) {
  // I = 0 gives mode 1, so the leading null keeps each loop at its mode's own index.
  return {{nullptr, StretchBltInMode<static_cast<int32_t>(I) + 1>...}};
}

constexpr auto kStretchBltLoops = StretchBltLoopTable(std::make_index_sequence<kDrawModeCount - 1>());

}  // namespace

ZStretchBltLoop StretchBltLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kStretchBltLoops[mode] : nullptr; }
