#include "graphics/ZStretchGeometry.h"

bool PlanStretch(ZRect& d, const ZRect& clip, int32_t sourceWidth, int32_t sourceHeight, float left, float top,
                 float right, float bottom, ZStretchPlan& plan) {
  const float dx = d.left == d.right ? 0.0f : (right - left) / static_cast<float>(d.right - d.left);
  const float dy = d.top == d.bottom ? 0.0f : (bottom - top) / static_cast<float>(d.bottom - d.top);
  const float ix = dx == 0.0f ? 0.0f : 1.0f / dx;
  const float iy = dy == 0.0f ? 0.0f : 1.0f / dy;
  if (d.left < clip.left) {
    left += static_cast<float>(clip.left - d.left) * dx;
    d.left = clip.left;
  }
  if (d.top < clip.top) {
    top += static_cast<float>(clip.top - d.top) * dy;
    d.top = clip.top;
  }
  if (left < 0.0f) {
    d.left += static_cast<int32_t>(-left * ix);
    left = 0.0f;
  }
  if (top < 0.0f) {
    d.top += static_cast<int32_t>(-top * iy);
    top = 0.0f;
  }
  if (d.right > clip.right) {
    right -= static_cast<float>(d.right - clip.right) * dx;
    d.right = clip.right;
  }
  if (d.bottom > clip.bottom) {
    bottom -= static_cast<float>(d.bottom - clip.bottom) * dy;
    d.bottom = clip.bottom;
  }
  if (static_cast<float>(sourceWidth) <= right)
    d.right = d.left + static_cast<int32_t>((static_cast<float>(sourceWidth - 1) - left) * ix);
  if (static_cast<float>(sourceHeight) <= bottom)
    d.bottom = d.top + static_cast<int32_t>((static_cast<float>(sourceHeight - 1) - top) * iy);
  plan = ZStretchPlan{left, top, dx, dy};
  return d.right >= d.left && d.bottom >= d.top;
}
