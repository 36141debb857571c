// The colourize-and-adjust settings of an image, applied once when the
// image is loaded (ZBitmap::ApplyColorFilter) and kept with Store.
//
// Keys, in stored order, each written only when it differs from its
// default: "ColorizeEnable", "Colorize" (text RRGGBBAA), "ColorizeSaturation",
// "ColorizeBrightness", "AdjustBrightness", "AdjustContrast",
// "AdjustSaturation", "AdjustHue", "ColorizeAlgorithm" (by name). A missing
// key reads the default.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "graphics/ZColor.h"

struct ZStoreContext;

class ZColorFilter {
 public:
  static constexpr uint32_t kDefaultColorize = 0xFF800000u;
  static constexpr double kNeutralTolerance = 1e-10;

  // Master switch: off, the filter does nothing at all.
  bool colorizeEnable = false;
  // The colourize colour; its alpha is the colourize strength.
  ZColor colorize{kDefaultColorize};
  // Offset of every colour channel, in units of 255.
  double adjustBrightness = 0.0;
  // Factor of every colour channel around 127.
  double adjustContrast = 1.0;
  // Relative saturation change (0 none, -1 grey).
  double adjustSaturation = 0.0;
  // Hue shift in units of 255 steps of the 256-step circle.
  double adjustHue = 0.0;
  // Colourize takes the colour's saturation too.
  bool colorizeSaturation = false;
  // Colourize changes the brightness by the colour's value.
  bool colorizeBrightness = false;
  // 0 full brightness, 1 linear brightness, 2 brightness only saturated.
  int32_t colorizeAlgorithm = 0;

  // True when applying the filter changes nothing. An image lookup gives a
  // filtered variant for every filter that is not neutral.
  bool IsNeutral() const;
  // The text that names a filtered variant of an image (the image registry
  // registers it as name + "#" + key): Colorize as RRGGBBAA; with
  // ColorizeEnable on and an Adjust value not neutral, the four Adjust
  // values with four decimals; the two Colorize flags as 0 or 1 when either
  // is on; the algorithm when it is not 0. No separators.
  ZString GetKey() const;
  void Store(const ZStoreContext& context);

  bool operator==(const ZColorFilter&) const = default;
};
