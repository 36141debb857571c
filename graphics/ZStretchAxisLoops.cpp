// StretchBltH's and StretchBltV's loops, one per draw mode
// (ZScaledBlitLoops.h): one axis resampled with StretchBlt's geometry, the
// other tiled from the destination's edge as passed.
#include <algorithm>
#include <array>
#include <utility>

#include "graphics/ZBitmap.h"
#include "graphics/ZScaledBlitLoops.h"
#include "graphics/ZScaledSample.h"
#include "graphics/ZStretchGeometry.h"
#include "graphics/ZStretchSampler.h"

namespace {

// The tiled axis: the destination span clipped (the source untouched), the
// tile's first source pixel and period; false when nothing is left or no
// pixel of the tiled range lies inside the source.
bool PlanTiledAxis(int32_t& low, int32_t& high, int32_t clipLow, int32_t clipHigh, int32_t sourceLow,
                   int32_t sourceHigh, int32_t sourceSize, int32_t& first, int32_t& period) {
  low = std::max(low, clipLow);
  high = std::min(high, clipHigh);
  first = std::max(sourceLow, 0);
  const int64_t n = static_cast<int64_t>(std::min(sourceHigh, sourceSize - 1)) - first + 1;
  period = static_cast<int32_t>(n);
  return high >= low && n > 0;
}

// The tile index of destination coordinate c: (c - anchor) mod period, c
// never before the anchor.
int32_t StretchTileIndex(int32_t c, int32_t anchor, int32_t period) {
  return static_cast<int32_t>((static_cast<int64_t>(c) - anchor) % period);
}

template <int32_t M>
void StretchBltHInMode(ZBitmap& target, ZRect& d, const ZBitmap& source, float left, int32_t top, float right,
                       int32_t bottom, const ZColor* carrier) {
  if (d.right < d.left || d.bottom < d.top || left > right || bottom < top) return;
  uint32_t* pixels = target.Pixels();
  const uint32_t* from = source.Pixels();
  if (pixels == nullptr || from == nullptr) return;
  const int32_t width = source.Width();
  const int32_t height = source.Height();
  const ZRect clip = target.GetClip();
  const int32_t anchor = d.top;
  float step;
  int32_t firstRow;
  int32_t period;
  if (!PlanStretchAxis(d.left, d.right, clip.left, clip.right, width, left, right, step)) return;
  if (!PlanTiledAxis(d.top, d.bottom, clip.top, clip.bottom, top, bottom, height, firstRow, period)) return;
  const uint32_t ga = carrier->Alpha();
  const int64_t stride = target.Width();
  // The stretched columns a band at a time, each tiled row read at its
  // whole row number.
  ZStretchSampler sampler(source, width < 2 || height < 2, left, step);
  uint32_t samples[ZStretchSampler::kBand];
  const int32_t columns = d.right - d.left + 1;
  for (int32_t first = 0; first < columns; first += ZStretchSampler::kBand) {
    const int32_t count = std::min(ZStretchSampler::kBand, columns - first);
    sampler.SetBand(first, count);
    for (int32_t y = d.top; y <= d.bottom; ++y) {
      const int32_t r = firstRow + StretchTileIndex(y, anchor, period);
      sampler.SampleRow(static_cast<float>(r), samples);
      uint32_t* row = pixels + y * stride + d.left + first;
      zscaled::PutRow<M>(row, samples, count, ga);
    }
  }
  target.SetChanged();
}

template <int32_t M>
void StretchBltVInMode(ZBitmap& target, ZRect& d, const ZBitmap& source, int32_t left, float top, int32_t right,
                       float bottom, const ZColor* carrier) {
  if (d.right < d.left || d.bottom < d.top || top > bottom || right < left) return;
  uint32_t* pixels = target.Pixels();
  const uint32_t* from = source.Pixels();
  if (pixels == nullptr || from == nullptr) return;
  const int32_t width = source.Width();
  const int32_t height = source.Height();
  const ZRect clip = target.GetClip();
  const int32_t anchor = d.left;
  float step;
  int32_t firstColumn;
  int32_t period;
  if (!PlanStretchAxis(d.top, d.bottom, clip.top, clip.bottom, height, top, bottom, step)) return;
  if (!PlanTiledAxis(d.left, d.right, clip.left, clip.right, left, right, width, firstColumn, period)) return;
  const uint32_t ga = carrier->Alpha();
  const int64_t stride = target.Width();
  const bool nearest = width < 2 || height < 2;
  const int32_t startIndex = StretchTileIndex(d.left, anchor, period);
  for (int32_t y = d.top; y <= d.bottom; ++y) {
    const float v = static_cast<float>(y - d.top) * step + top;
    const uint32_t* line = from + zscaled::Nearest(v, height - 1) * static_cast<int64_t>(width);
    uint32_t* row = pixels + y * stride;
    // The column's tile index steps by one and wraps: the remainder of
    // each pixel's offset without a division per pixel.
    int32_t index = startIndex;
    for (int32_t x = d.left; x <= d.right; ++x) {
      const int32_t c = firstColumn + index;
      if (++index == period) index = 0;
      uint32_t sample;
      if (nearest) {
        sample = line[c];
      } else {
        ZColor s;
        source.GetPixelBilinear(s, static_cast<float>(c), v);
        sample = s.Word();
      }
      zscaled::Put<M>(row[x], sample, ga);
    }
  }
  target.SetChanged();
}

template <size_t... I>
constexpr std::array<ZStretchBltHLoop, kDrawModeCount> StretchBltHLoopTable(std::index_sequence<I...>) {
  return {{nullptr, StretchBltHInMode<static_cast<int32_t>(I) + 1>...}};
}

template <size_t... I>
constexpr std::array<ZStretchBltVLoop, kDrawModeCount> StretchBltVLoopTable(std::index_sequence<I...>) {
  return {{nullptr, StretchBltVInMode<static_cast<int32_t>(I) + 1>...}};
}

constexpr auto kStretchBltHLoops = StretchBltHLoopTable(std::make_index_sequence<kDrawModeCount - 1>());
constexpr auto kStretchBltVLoops = StretchBltVLoopTable(std::make_index_sequence<kDrawModeCount - 1>());

}  // namespace

ZStretchBltHLoop StretchBltHLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kStretchBltHLoops[mode] : nullptr; }
ZStretchBltVLoop StretchBltVLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kStretchBltVLoops[mode] : nullptr; }
