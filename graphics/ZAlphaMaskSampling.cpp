// Resampling of coverage masks: the stretch kernel (nearest or bilinear in
// single precision; masks have no bicubic read) and the size changes built
// on it. There is no half-size shortcut for masks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZStretchGeometry.h"

namespace {

// Ties go to the even integer under the default rounding mode: 0.5 gives 0, while 1.5 and 2.5 both
// give 2.
int32_t RoundMaskEven(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

}  // namespace

// Needs a mask at least two pixels wide and high, because the clamps end at Width() - 2 and
// Height() - 2; StretchFrom reads smaller sources by nearest instead. At x = Width() - 1 the cell
// is still the last whole one and fx is 1, so x0 + 1 stays inside the mask.
uint8_t ZAlphaMask::SampleBilinear(float x, float y) const {
  int32_t x0 = std::clamp(static_cast<int32_t>(x), 0, Width() - 2);
  int32_t y0 = std::clamp(static_cast<int32_t>(y), 0, Height() - 2);
  const float fx = x - static_cast<float>(x0);
  const float fy = y - static_cast<float>(y0);
  // Each row's mix is cut to a whole number before the vertical mix: 10 and 13 at fx = 0.5 give
  // 11, not 11.5.
  const float top = std::trunc(static_cast<float>(Value(x0 + 1, y0)) * fx + static_cast<float>(Value(x0, y0)) * (1.0f - fx));
  const float bottom =
      std::trunc(static_cast<float>(Value(x0 + 1, y0 + 1)) * fx + static_cast<float>(Value(x0, y0 + 1)) * (1.0f - fx));
  return static_cast<uint8_t>(static_cast<int32_t>((bottom - top) * fy + top));
}

void ZAlphaMask::StretchFrom(ZRect& destination, const ZAlphaMask& source, float left, float top, float right,
                             float bottom, uint8_t factor, int32_t mode) {
  ZRect& d = destination;
  if (d.right < d.left || d.bottom < d.top || left > right || top > bottom) return;
  if (mode < 0 || mode > 2 || source.IsEmpty() || IsEmpty()) return;

  ZStretchPlan plan;
  if (!PlanStretch(d, GetClip(), source.Width(), source.Height(), left, top, right, bottom, plan)) return;
  left = plan.left;
  top = plan.top;
  const float dx = plan.dx;
  const float dy = plan.dy;

  const bool nearest = mode == 0 || source.Width() < 2 || source.Height() < 2;
  const int32_t lastX = source.Width() - 1;
  const int32_t lastY = source.Height() - 1;
  for (int32_t y = d.top; y <= d.bottom; ++y) {
    // Positions are multiplied out from the start instead of summed step by step, so rounding
    // errors do not build up across a large mask.
    const float sy = top + static_cast<float>(y - d.top) * dy;
    uint8_t* row = coverage_ + static_cast<int64_t>(y) * Width();
    for (int32_t x = d.left; x <= d.right; ++x) {
      const float sx = left + static_cast<float>(x - d.left) * dx;
      const uint32_t v = nearest ? source.Value(std::min(RoundMaskEven(sx), lastX), std::min(RoundMaskEven(sy), lastY))
                                 : source.SampleBilinear(sx, sy);
      // A factor of 255 leaves each value as it was: 255 * (128 + 1) = 32895, and 32895 >> 8 =
      // 128.
      row[x] = static_cast<uint8_t>((factor * (v + 1)) >> 8);
    }
  }
  DropCaches();
}

void ZAlphaMask::ResampleFrom(const ZAlphaMask& source, int32_t width, int32_t height, int32_t mode) {
  // Allocate would replace the pixels still to be read, so they are first copied at their own
  // size, which takes the plain copy branch below.
  if (&source == this) {
    ZAlphaMask copy;
    copy.ResampleFrom(source, source.Width(), source.Height(), mode);
    ResampleFrom(copy, width, height, mode);
    return;
  }
  if (width == source.Width() && height == source.Height()) {
    Allocate(width, height, false);
    if (coverage_)
      std::memcpy(coverage_, source.coverage_, static_cast<size_t>(static_cast<int64_t>(width) * height));
  } else {
    Allocate(width, height, true);
    // Growth in width turns nearest into bilinear; a mask that grows in height alone keeps its
    // mode.
    if (width > source.Width() && mode <= 0) mode = 1;
    ZRect whole = Bounds();
    StretchFrom(whole, source, 0.0f, 0.0f, static_cast<float>(source.Width() - 1),
                static_cast<float>(source.Height() - 1), 255, mode);
  }
  SetChanged();
}

void ZAlphaMask::Resize(int32_t width, int32_t height, int32_t mode) {
  if (width == Width() && height == Height()) return;
  ZAlphaMask resized;
  resized.ResampleFrom(*this, width, height, mode);
  Allocate(resized.Width(), resized.Height(), false);
  if (coverage_)
    std::memcpy(coverage_, resized.coverage_, static_cast<size_t>(static_cast<int64_t>(Width()) * Height()));
  SetChanged();
}
