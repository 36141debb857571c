// The contrast of a control's text with what lies under it, read off a
// painted picture: the commonest colour inside the control's rectangle
// (inset past a face's corners) is its face or ground, and the pixel
// farthest from it in luminance is the text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "graphics/ZBitmap.h"
#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

namespace testsupport {

// 0..255, with the usual weights of the three channels.
inline int32_t Luminance(uint32_t argb) {
  const ZColor c(argb);
  return (c.Red() * 19595 + c.Green() * 38469 + c.Blue() * 7471) >> 16;
}

struct TextContrast {
  int32_t face = 0;  // the commonest colour's luminance
  int32_t text = 0;  // the luminance farthest from it
  int32_t Steps() const { return std::abs(text - face); }
};

inline TextContrast MeasureTextContrast(const ZBitmap& picture, const ZRect& r, int32_t insetX, int32_t insetY) {
  std::map<uint32_t, int32_t> counts;
  for (int32_t y = r.top + insetY; y <= r.bottom - insetY; ++y)
    for (int32_t x = r.left + insetX; x <= r.right - insetX; ++x) ++counts[picture.Pixel(x, y) | 0xFF000000u];
  TextContrast contrast;
  if (counts.empty()) return contrast;
  const auto face = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  contrast.face = Luminance(face->first);
  contrast.text = contrast.face;
  for (const auto& [colour, n] : counts)
    if (std::abs(Luminance(colour) - contrast.face) > contrast.Steps()) contrast.text = Luminance(colour);
  return contrast;
}

}  // namespace testsupport
