/*
 * Overwrites the pixels of an anti-aliased disc row by row within the clip, taking each row's span
 * from the circle equation and its rim values from the distance to the centre.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZFastSqrt.h"

void ZAlphaMask::FillDisc(ZPoint centre, int32_t radius, uint8_t value) {
  if (coverage_ == nullptr || radius < 0) return;
  const ZRect clip = GetClip();
  // 64-bit copies keep centre plus or minus radius, and the squares below, from overflowing.
  const int64_t cx = centre.x, cy = centre.y, r = radius;
  if (cx + r < clip.left || cx - r > clip.right || cy + r < clip.top || cy - r > clip.bottom) return;
  const int32_t scale = value + 1;
  // Value 255 gives scale 256 and full 255; value 0 gives 255 / 256 = 0, which erases the disc.
  const auto full = static_cast<uint8_t>((255 * scale) / 256);
  const auto edge = [&](int64_t dx, int64_t dy) {
    const float distance = ZFastSqrt(static_cast<float>(dx * dx + dy * dy));
    const float c = std::clamp(static_cast<float>(r) - distance + 1.0f, 0.0f, 1.0f);
    return static_cast<uint8_t>((static_cast<int32_t>(std::lround(c * 255.0f)) * scale) / 256);
  };
  const int64_t firstRow = std::max<int64_t>(-r, clip.top - cy);
  const int64_t lastRow = std::min<int64_t>(r, clip.bottom - cy);
  for (int64_t dy = firstRow; dy <= lastRow; ++dy) {
    // For r = 2, row 0 gives sqrt(3.75) + 0.5, truncated to 2, and row 2 gives sqrt(1.75) + 0.5,
    // truncated to 1.
    const float a = static_cast<float>(std::llabs(dy)) - 0.5f;
    // Radius 0: the centre row's square would be -0.25; it spans its pixel.
    const auto w = static_cast<int64_t>(ZFastSqrt(std::max(0.0f, static_cast<float>(r * r) - a * a)) + 0.5f);
    const int64_t first = std::max<int64_t>(-w, clip.left - cx);
    const int64_t last = std::min<int64_t>(w, clip.right - cx);
    if (first > last) continue;
    uint8_t* row = coverage_ + (cy + dy) * Width() + cx;
    // A row or span cut by the clip also counts as an edge, which does no harm: within distance r
    // the coverage clamps to 1 and edge returns the same value as full.
    const bool edgeRow = (dy == firstRow && dy < 0) || dy == lastRow;
    for (int64_t dx = first; dx <= last; ++dx) row[dx] = edgeRow || dx == first || dx == last ? edge(dx, dy) : full;
  }
  SetChanged();
}
