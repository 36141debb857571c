// How a textured state or layer changes its colours: amounts towards the
// style's five main colours (for the fill and the bitmaps, and for the
// outline), amounts of colourising by the control's own colour, and the
// colourising flags and algorithm.
//
// Keys (a name prefix may stand in front of each, e.g. "label" for knob
// label texts): "changecolortomain0".."4", "changerectcolortomain0".."4",
// "changecolorbycolorize" (absent: the largest of fill amounts 0 to 3),
// "changerectcolorbycolorize" (absent: the largest of outline amounts 0 to
// 3), "colorizewithsaturation" (both saturation flags),
// "colorizewithsaturation2" (non-zero turns the control-colour saturation
// flag over), "colorizewithbrightness", "colorizationalgorithm" (by name:
// "Full brightness", "Linear brightness", "Brightness only saturated"; any
// other text 0).
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"

class ZBaseStyle;
class ZDataNode;

struct ZColorChange {
  static constexpr int32_t kMainColors = 5;

  uint8_t toMain[kMainColors] = {};
  uint8_t rectToMain[kMainColors] = {};
  int32_t byColorize = 0;
  int32_t rectByColorize = 0;
  uint8_t withSaturation = 0;          // towards the main colours
  uint8_t colorizeWithSaturation = 0;  // by the control's colour
  uint8_t withBrightness = 0;
  int32_t algorithm = 0;

  // Reads the keys (prefix + name); every absent key keeps the default's
  // value, except the two colourise amounts, whose absence takes the
  // largest of the first four amounts just read.
  void Load(const ZDataNode& node, const ZColorChange& defaults, const char* prefix);
  // The colour moved towards main colours 0 to 4 in turn by the fill (or,
  // with outline, the outline) amounts: each main colour's alpha becomes
  // (amount x (alpha + 1)) / 256. The colour's own alpha stays.
  ZColor ApplyMainColors(ZColor color, const ZBaseStyle& style, bool outline) const;

  bool operator==(const ZColorChange&) const = default;
};
