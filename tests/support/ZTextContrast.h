// The contrast of a control's text with what lies under it, read off a
// painted picture: the commonest colour inside the control's rectangle
// (inset past a face's corners) is its face or ground, and the pixel
// farthest from it in luminance is the text; in luminance steps, or as the
// two colours and their contrast ratio.
#pragma once

#include <algorithm>
#include <cmath>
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

// The contrast ratio of two colours as the accessibility guidelines for
// the web define it: (L1 + 0.05) / (L2 + 0.05) of their relative
// luminances (linear light, 0..1), the lighter over the darker; 1 for the
// same colour, 21 for black on white. Text reads from 4.5, a disabled
// control's from 3.
inline double RelativeLuminance(uint32_t argb) {
  const auto linear = [](uint32_t channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(argb >> 16 & 0xFF) + 0.7152 * linear(argb >> 8 & 0xFF) + 0.0722 * linear(argb & 0xFF);
}

inline double ContrastRatio(uint32_t a, uint32_t b) {
  const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The face or ground colour and the text's colour themselves.
struct TextColours {
  uint32_t face = 0, text = 0;
  double Ratio() const { return ContrastRatio(face, text); }
};

inline TextColours MeasureTextColours(const ZBitmap& picture, const ZRect& r, int32_t insetX, int32_t insetY) {
  std::map<uint32_t, int32_t> counts;
  for (int32_t y = r.top + insetY; y <= r.bottom - insetY; ++y)
    for (int32_t x = r.left + insetX; x <= r.right - insetX; ++x) ++counts[picture.Pixel(x, y) | 0xFF000000u];
  TextColours colours;
  if (counts.empty()) return colours;
  const auto face = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  colours.face = colours.text = face->first;
  const int32_t ground = Luminance(face->first);
  int32_t farthest = 0;
  for (const auto& [colour, n] : counts)
    if (std::abs(Luminance(colour) - ground) > farthest) {
      farthest = std::abs(Luminance(colour) - ground);
      colours.text = colour;
    }
  return colours;
}

inline TextContrast MeasureTextContrast(const ZBitmap& picture, const ZRect& r, int32_t insetX, int32_t insetY) {
  const TextColours colours = MeasureTextColours(picture, r, insetX, insetY);
  return TextContrast{Luminance(colours.face), Luminance(colours.text)};
}

}  // namespace testsupport
