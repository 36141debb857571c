// The colour word of the bitmap layer: 0xAARRGGBB, alpha 255 opaque.
//
// In memory the bytes are blue, green, red, alpha (the word little-endian),
// which is the pixel order of the framework's 32-bit bitmaps.
//
// Value access (inline):
//   ZColor(argb), ZColor::FromRGBA(r, g, b, a)
//   Word(), Red(), Green(), Blue(), Alpha() and their setters
// Text form and conversions (core library, core/ZColorText.cpp; include
// core/ZColorText.h to use them):
//   ToText, FromText, ToHSV, FromHSV, FromHSVFloat, Colorize
#pragma once

#include <bit>
#include <cstdint>

class ZString;

class ZColor {
 public:
  constexpr ZColor() = default;  // 0: transparent black
  constexpr explicit ZColor(uint32_t argb) : argb_(argb) {}
  static constexpr ZColor FromRGBA(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return ZColor(static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b);
  }

  constexpr uint32_t Word() const { return argb_; }
  constexpr uint8_t Blue() const { return static_cast<uint8_t>(argb_); }
  constexpr uint8_t Green() const { return static_cast<uint8_t>(argb_ >> 8); }
  constexpr uint8_t Red() const { return static_cast<uint8_t>(argb_ >> 16); }
  constexpr uint8_t Alpha() const { return static_cast<uint8_t>(argb_ >> 24); }

  constexpr void SetWord(uint32_t argb) { argb_ = argb; }
  constexpr void SetBlue(uint8_t v) { SetByte(0, v); }
  constexpr void SetGreen(uint8_t v) { SetByte(8, v); }
  constexpr void SetRed(uint8_t v) { SetByte(16, v); }
  constexpr void SetAlpha(uint8_t v) { SetByte(24, v); }
  // Writes the three colour bytes; alpha stays.
  constexpr void SetRGB(uint8_t r, uint8_t g, uint8_t b) {
    argb_ = (argb_ & 0xFF000000u) | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
  }

  constexpr bool operator==(const ZColor&) const = default;

  // --- text form and conversions (defined in the core library)

  // Eight upper-case hexadecimal digits: red, green, blue, alpha.
  static ZString ToText(ZColor color);
  // Reads hexadecimal digits from the start up to the first other character.
  // A text of exactly 8 code units is red, green, blue, alpha; any other
  // length reads the digits as 0xRRGGBB with alpha 255. No digits: opaque
  // black.
  static ZColor FromText(const ZString& text);

  // 8-bit hue, saturation and value; a hue of 256 steps covers the circle
  // (0 red, 85 green, 170 blue). Greys give hue and saturation 0.
  static void ToHSV(ZColor color, uint8_t& hue, uint8_t& saturation, uint8_t& value);
  // Writes red, green and blue from 8-bit HSV; alpha stays. The 8-bit steps
  // are not exact: (170, 255, 255) gives red 0, green 3, blue 255.
  static void FromHSV(ZColor& color, uint8_t hue, uint8_t saturation, uint8_t value);
  // Hue in [0, 1), saturation and value in [0, 1]; each channel rounded to
  // the nearest step. A hue of 1 or more writes nothing.
  static void FromHSVFloat(ZColor& color, float hue, float saturation, float value);

  // Recolours `color` by `tint`: the tint's hue, the tint's saturation (kept,
  // or scaled by the colour's), the colour's value (or blended with the
  // tint's, valueMode 0 darken/lighten around the middle, 1 offset, 2 offset
  // weighted by the colour's saturation), then mixed into `color` by the
  // tint's alpha. `tint` is scratch: it holds the recoloured tint afterwards.
  // The colour's alpha never changes.
  static void Colorize(ZColor& color, ZColor& tint, bool keepTintSaturation, bool blendValue, int valueMode);

 private:
  constexpr void SetByte(int shift, uint8_t v) {
    argb_ = (argb_ & ~(0xFFu << shift)) | static_cast<uint32_t>(v) << shift;
  }

  uint32_t argb_ = 0;
};

static_assert(sizeof(ZColor) == 4);
static_assert(std::endian::native == std::endian::little, "colour bytes lie blue, green, red, alpha in memory");
