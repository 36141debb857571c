#include "graphics/ZRotationGeometry.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZRefinedReciprocal.h"

bool PlanRotation(ZRect& d, const ZRect& clip, int32_t sourceWidth, int32_t sourceHeight, float left, float top,
                  float right, float bottom, float angle, ZRotationPlan& plan) {
  const ZRect passed = d;
  d.left = std::max(d.left, clip.left);
  d.top = std::max(d.top, clip.top);
  d.right = std::min(d.right, clip.right);
  d.bottom = std::min(d.bottom, clip.bottom);
  if (d.right < d.left || d.bottom < d.top) return false;
  // One pixel wide or high has no scale: every pixel would be skipped, so
  // return before the reciprocal of a zero extent.
  if (passed.right == passed.left || passed.bottom == passed.top || !std::isfinite(angle)) return false;
  plan.originX = passed.left;
  plan.originY = passed.top;
  plan.centreX = (left + right) / 2.0f;
  plan.centreY = (top + bottom) / 2.0f;
  plan.extentX = right - left;
  plan.extentY = bottom - top;
  plan.inverseW = ZRefinedReciprocal(static_cast<float>(static_cast<int64_t>(passed.right) - passed.left));
  plan.inverseH = ZRefinedReciprocal(static_cast<float>(static_cast<int64_t>(passed.bottom) - passed.top));
  plan.cosine = std::cos(angle);
  plan.sine = std::sin(angle);
  plan.minX = std::max(left, 0.0f);
  plan.maxX = std::min(right, static_cast<float>(sourceWidth - 1));
  plan.minY = std::max(top, 0.0f);
  plan.maxY = std::min(bottom, static_cast<float>(sourceHeight - 1));
  return true;
}
