/*
 * Draws a two-colour gradient as strips one pixel wide, each a FillRectangle whose colour comes
 * from its position, scaled to 0 to 255, through StripColour.
 */
#include "graphics/ZDrawerGradient.h"

#include <cstdint>

#include "graphics/ZDrawer.h"

namespace zgradient {

ZColor StripColour(ZColor c1, ZColor c2, uint32_t t) {
  // The ends are returned as they are because the shift by 8 loses a little: between them, two
  // bytes of 255 mix to 65025 >> 8 = 254.
  if (t == 0) return c1;
  if (t == 255) return c2;
  // Two bytes a multiply, 16 bits apart: each sum is at most 255 x 255,
  // so no byte's sum reaches the next.
  const uint32_t a = c1.Word();
  const uint32_t b = c2.Word();
  const uint32_t u = 255 - t;
  const uint32_t even = (((b & 0x00FF00FFu) * t + (a & 0x00FF00FFu) * u) >> 8) & 0x00FF00FFu;
  // Shifted down before the multiply, the odd bytes leave their results already in place, so a
  // mask replaces the final shift.
  const uint32_t odd = (((b >> 8) & 0x00FF00FFu) * t + ((a >> 8) & 0x00FF00FFu) * u) & 0xFF00FF00u;
  return ZColor(even | odd);
}

uint32_t StripPosition(int32_t i, int32_t first, int32_t last) {
  const int64_t span = int64_t{last} - first;
  // A single strip has span 0; dividing by 1 instead gives position 0, hence the first colour.
  return static_cast<uint32_t>(((int64_t{i} - first) * 255) / (span > 1 ? span : 1));
}

}  // namespace zgradient

// Only strips inside the clip are visited, but positions are measured from rect, so clipping does
// not shift the colours.
void ZDrawer::FillGradientStrips(ZRect rect, ZColor color1, ZColor color2, int32_t direction, ZDrawMode mode) {
  const ZRect clip = GetClipRect();
  if (direction == 1) {
    const int32_t from = rect.left > clip.left ? rect.left : clip.left;
    const int32_t to = rect.right < clip.right ? rect.right : clip.right;
    // The 64-bit counter lets the loop end even when the last column is the largest int32_t.
    for (int64_t i = from; i <= to; ++i) {
      const int32_t x = static_cast<int32_t>(i);
      FillRectangle(ZRect{x, rect.top, x, rect.bottom},
                    zgradient::StripColour(color1, color2, zgradient::StripPosition(x, rect.left, rect.right)),
                    mode);
    }
  } else {
    const int32_t from = rect.top > clip.top ? rect.top : clip.top;
    const int32_t to = rect.bottom < clip.bottom ? rect.bottom : clip.bottom;
    for (int64_t j = from; j <= to; ++j) {
      const int32_t y = static_cast<int32_t>(j);
      FillRectangle(ZRect{rect.left, y, rect.right, y},
                    zgradient::StripColour(color1, color2, zgradient::StripPosition(y, rect.top, rect.bottom)),
                    mode);
    }
  }
}
