// The 64-bit arithmetic of the style-element painters: sums of corners,
// borders and insets on rectangles of any int32 size are formed in int64
// and saturated into int32 when they become slot arguments; the slots clip.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

namespace zpainter {

inline int32_t Saturate(int64_t v) {
  return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

inline ZRect Rect(int64_t l, int64_t t, int64_t r, int64_t b) {
  return ZRect{Saturate(l), Saturate(t), Saturate(r), Saturate(b)};
}

inline ZPoint Point(int64_t x, int64_t y) { return ZPoint{Saturate(x), Saturate(y)}; }

// v truncated toward zero; NaN gives 0 and the infinities the int64 ends,
// so no conversion is ever undefined.
inline int64_t Truncate(double v) {
  if (!(v == v)) return 0;
  if (v >= 9.2e18) return INT64_MAX;
  if (v <= -9.2e18) return INT64_MIN;
  return static_cast<int64_t>(v);
}

}  // namespace zpainter
