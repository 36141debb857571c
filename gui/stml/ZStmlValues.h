// The value forms of formatted-text attributes, all read from the
// attribute's text: integers, hexadecimal colours and bytes, real numbers,
// size values, and the attribute names compared ignoring case.
//
// Any text reads as something: a form that does not fit gives 0 (or the
// reader's default); nothing raises. GUI thread; allocates nothing.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "graphics/ZColor.h"

class ZDrawer;

// An optional "-" and decimal digits; reading stops at the first other
// character, no digits give 0. Wraps like the 32-bit field it fills.
int32_t ZStmlReadInteger(const ZString& text);
// An optional "-" and hexadecimal digits, kept in 8 bits: "80" is 128.
uint8_t ZStmlReadHexByte(const ZString& text);
// Hexadecimal digits from the start: eight characters are red, green,
// blue, alpha; any other length red, green, blue with alpha 255.
ZColor ZStmlReadColor(const ZString& text);
// A decimal number, a comma counting as the decimal point.
double ZStmlReadReal(const ZString& text);
// The whole name equal to the ASCII word, case and accents ignored.
bool ZStmlNameIs(const ZString& name, const char* word);

// A width or height: pixels, a percentage of the space given, or a style
// metric.
struct ZStmlSize {
  static constexpr int32_t kPixels = 0;
  static constexpr int32_t kPercent = 1;
  static constexpr int32_t kMetric = 2;

  int32_t kind = kPixels;
  int32_t value = 0;
  int32_t metric = 0;

  // "" is 0 pixels; a leading digit gives the leading digits' value, in
  // percent when the text holds a "%" anywhere; any other text names a
  // style metric (metric 0 when it names none).
  static ZStmlSize Parse(const ZString& text);
  static constexpr ZStmlSize Percent(int32_t percent) { return {kPercent, percent, 0}; }

  // Given in pixels (not 0) or as a metric: a size the block must take.
  bool IsFixed() const { return kind == kMetric || (kind == kPixels && value != 0); }
  // Pixels of a fixed size at the style's scale (vertical scale when
  // vertical); a metric is the style's value.
  int32_t Pixels(ZDrawer& drawer, bool vertical) const;
};

// The colour rules of the formatted text; alpha never changes.
// Bright colours become black, dark ones are brightened to a largest
// channel of 255, black becomes white.
ZColor ZStmlContrastColor(ZColor color);
// The largest channel moved 16 towards the middle (black becomes 16).
ZColor ZStmlShadeColor(ZColor color);
ZColor ZStmlInvertRGB(ZColor color);
// Alpha scaled by a strength: ((alpha + 1) * strength) / 256.
ZColor ZStmlScaleAlpha(ZColor color, uint8_t strength);

// 64-bit results brought back into 32 bits (clamped), for sizes that
// attributes can make as large as they like.
constexpr int32_t ZStmlClamp32(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}
