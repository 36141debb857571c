// The room a button leaves around its drawn text (and icon), measured in a
// picture of its window: the ink is every pixel inside the face's outline
// far from the face's own colour (the commonest along the face's top row);
// the result is the least of the four gaps between the ink and the face's
// edges inside the outline, -1 when nothing is drawn.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>

#include "graphics/ZBitmap.h"
#include "gui/controls/ZControl.h"
#include "tests/support/ZGoldenImage.h"

namespace testsupport {

inline int32_t ButtonTextRoom(const ZBitmap& picture, const ZControl& button) {
  constexpr int32_t kOutline = 2;
  constexpr int32_t kInk = 64;
  const ZPoint at = button.PositionInWindow;
  const ZRect face{at.x + kOutline, at.y + kOutline, at.x + button.Width() - 1 - kOutline,
                   at.y + button.Height() - 1 - kOutline};
  std::map<uint32_t, int32_t> counts;
  for (int32_t x = face.left; x <= face.right; ++x) ++counts[picture.Pixel(x, face.top + 1)];
  uint32_t ground = 0;
  int32_t most = 0;
  for (const auto& [colour, n] : counts)
    if (n > most) {
      ground = colour;
      most = n;
    }
  ZRect ink{face.right + 1, face.bottom + 1, face.left - 1, face.top - 1};
  for (int32_t y = face.top; y <= face.bottom; ++y)
    for (int32_t x = face.left; x <= face.right; ++x) {
      if (ChannelDifference(picture.Pixel(x, y), ground) < kInk) continue;
      ink = ZRect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y)};
    }
  if (ink.left > ink.right) return -1;
  return std::min({ink.left - face.left, face.right - ink.right, ink.top - face.top, face.bottom - ink.bottom});
}

}  // namespace testsupport
