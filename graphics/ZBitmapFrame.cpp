/*
 * Draws a rectangle's outline with plain writes that replace the old pixels, first the rows, then
 * the side columns, each held to the clip.
 */
#include <algorithm>

#include "graphics/ZBitmap.h"

void ZBitmap::FrameRectangle(const ZRect& rect, ZColor colour) {
  uint32_t* pixels = Pixels();
  // Pixels() is null in palette mode, where SetPixel would write into the palette block.
  if (pixels == nullptr || Width() <= 0 || Height() <= 0) return;
  const ZRect& clip = GetClip();
  // This returns the alpha it was given: 128 gives 129 x 255 / 256 = 128.
  const uint32_t alpha = ((static_cast<uint32_t>(colour.Alpha()) + 1) * 255) / 256;
  const uint32_t value = (colour.Word() & 0x00FFFFFFu) | alpha << 24;
  const int32_t x0 = std::max(std::min(rect.left, rect.right), clip.left);
  const int32_t x1 = std::min(std::max(rect.left, rect.right), clip.right);
  for (const int32_t y : {rect.top, rect.bottom}) {
    if (y < clip.top || y > clip.bottom) continue;
    for (int32_t x = x0; x <= x1; ++x) SetPixel(x, y, value);
    // A one-row rectangle would only write the same row again.
    if (rect.top == rect.bottom) break;
  }
  const int32_t y0 = std::max(rect.top < rect.bottom - 1 ? rect.top + 1 : rect.bottom - 1, clip.top);
  const int32_t y1 = std::min(rect.top < rect.bottom - 1 ? rect.bottom - 1 : rect.top + 1, clip.bottom);
  for (const int32_t x : {rect.left, rect.right}) {
    if (x < clip.left || x > clip.right) continue;
    for (int32_t y = y0; y <= y1; ++y) SetPixel(x, y, value);
    if (rect.left == rect.right) break;
  }
}
