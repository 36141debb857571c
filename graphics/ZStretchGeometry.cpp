#include "graphics/ZStretchGeometry.h"

#include <limits>

namespace {

// low + offset, held to the int32 range.
int32_t StretchOffsetSaturated(int32_t low, int64_t offset) {
  const int64_t v = static_cast<int64_t>(low) + offset;
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

}  // namespace

int32_t ZTruncateSaturated(float v) {
  // 2^31 is the first float above the int32 range.
  if (!(v > -2147483648.0f)) return v != v ? 0 : std::numeric_limits<int32_t>::min();
  if (!(v < 2147483648.0f)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(v);
}

bool PlanStretchAxis(int32_t& low, int32_t& high, int32_t clipLow, int32_t clipHigh, int32_t sourceSize, float& start,
                     float end, float& step) {
  // Differences in 64 bits: the span's ends may be anywhere in int32.
  step = low == high ? 0.0f : (end - start) / static_cast<float>(static_cast<int64_t>(high) - low);
  const float inverse = step == 0.0f ? 0.0f : 1.0f / step;
  if (low < clipLow) {
    start += static_cast<float>(static_cast<int64_t>(clipLow) - low) * step;
    low = clipLow;
  }
  if (!(start >= 0.0f)) {
    low = StretchOffsetSaturated(low, -static_cast<int64_t>(ZTruncateSaturated(start * inverse)));
    start = 0.0f;
  }
  if (high > clipHigh) {
    end -= static_cast<float>(static_cast<int64_t>(high) - clipHigh) * step;
    high = clipHigh;
  }
  const float last = static_cast<float>(sourceSize - 1);
  if (static_cast<float>(sourceSize) <= end)
    high = StretchOffsetSaturated(low, ZTruncateSaturated((last - start) * inverse));
  return high >= low && start <= last;
}

bool PlanStretch(ZRect& d, const ZRect& clip, int32_t sourceWidth, int32_t sourceHeight, float left, float top,
                 float right, float bottom, ZStretchPlan& plan) {
  // The axes do not meet, so planning one after the other runs each axis's
  // steps in their order.
  float dx = 0.0f;
  float dy = 0.0f;
  const bool across = PlanStretchAxis(d.left, d.right, clip.left, clip.right, sourceWidth, left, right, dx);
  const bool down = PlanStretchAxis(d.top, d.bottom, clip.top, clip.bottom, sourceHeight, top, bottom, dy);
  plan = ZStretchPlan{left, top, dx, dy};
  return across && down;
}
