/*
 * Converts colours between their packed word, hex text and HSV, and tints one colour with another.
 * Integer HSV uses 0 to 255 for hue too, which puts the primaries 85 apart. One helper computes it
 * both for callers and for tinting. Tinting takes the hue from the tint, settles saturation and
 * value, rebuilds RGB through the integer inverse and blends by the tint's alpha.
 */
#include "core/ZColorText.h"

#include <algorithm>
#include <cmath>

#include "core/ZFormatter.h"

namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

uint8_t Clamp255(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

struct Hsv {
  int h, s, v;
};

Hsv ComputeHSV(ZColor c) {
  const int r = c.Red(), g = c.Green(), b = c.Blue();
  const int v = std::max(r, std::max(g, b));
  const int d = v - std::min(r, std::min(g, b));
  // Greys leave here, so neither division below can meet a zero: d > 0 implies v > 0.
  if (d == 0) return {0, 0, v};
  const int s = d * 255 / v;
  int h;
  // Red wins ties for the maximum. For 255, 0, 128 the hue is -128 * 255 / 1530 = -21, which the
  // mask turns into 235.
  if (r == v)
    h = (g - b) * 255 / (6 * d);
  else if (g == v)
    h = 85 + (b - r) * 255 / (6 * d);
  else
    h = 170 + (r - g) * 255 / (6 * d);
  // A red-sector hue below zero wraps to the top of the circle.
  return {h & 0xFF, s, v};
}

}  // namespace

ZString ZColor::ToText(ZColor color) {
  ZFormatter f(ZString("{0x;02}{1x;02}{2x;02}{3x;02}"));
  f.AddUnsigned(color.Red()).AddUnsigned(color.Green()).AddUnsigned(color.Blue()).AddUnsigned(color.Alpha());
  return f.Result();
}

// Eight-character text has alpha last, but the word holds it on top: "FF8000FF" becomes
// 0xFFFF8000.
ZColor ZColor::FromText(const ZString& text) {
  uint32_t value = 0;
  for (int32_t i = 0; i < text.Length(); ++i) {
    const int digit = HexDigit(text.At(i));
    // Digits read so far still count; beyond eight, the oldest shift out of the 32 bits.
    if (digit < 0) break;
    value = value * 16 + static_cast<uint32_t>(digit);
  }
  // The length of the whole text, not the digits read, picks the form.
  if (text.Length() == 8) return ZColor(value << 24 | value >> 8);
  // Other lengths get full alpha, so empty text gives opaque black.
  return ZColor(0xFF000000u | (value & 0xFFFFFFu));
}

void ZColor::ToHSV(ZColor color, uint8_t& hue, uint8_t& saturation, uint8_t& value) {
  const Hsv hsv = ComputeHSV(color);
  hue = static_cast<uint8_t>(hsv.h);
  saturation = static_cast<uint8_t>(hsv.s);
  value = static_cast<uint8_t>(hsv.v);
}

void ZColor::FromHSV(ZColor& color, uint8_t hue, uint8_t saturation, uint8_t value) {
  const int s = saturation, v = value;
  if (s == 0) {
    color.SetRGB(value, value, value);
    return;
  }
  // Hue 85 gives 510: sector 1, f 254. At full saturation and value q is then 1, so pure green
  // returns as 1, 255, 0.
  const int t = 6 * hue;
  const int sector = t >> 8;
  const int f = t & 0xFF;
  // The + 1 makes 255 a full factor under the shift: 255 * 256 >> 8 is 255.
  const uint8_t p = static_cast<uint8_t>(((255 - s) * (v + 1)) >> 8);
  const uint8_t top = value;
  if (sector & 1) {
    const uint8_t q = static_cast<uint8_t>(((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8);
    if (sector == 1)
      color.SetRGB(q, top, p);
    else if (sector == 3)
      color.SetRGB(p, q, top);
    else
      color.SetRGB(top, p, q);
  } else {
    const uint8_t u = static_cast<uint8_t>(((255 - (((s + 1) * (255 - f)) >> 8)) * (v + 1)) >> 8);
    if (sector == 0)
      color.SetRGB(top, u, p);
    else if (sector == 2)
      color.SetRGB(p, top, u);
    else
      color.SetRGB(u, p, top);
  }
}

void ZColor::FromHSVFloat(ZColor& color, float hue, float saturation, float value) {
  if (saturation == 0.0f) {
    // Limited first so that no value makes the conversion undefined (NaN: 0).
    const float level = value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    const uint8_t grey = static_cast<uint8_t>(level * 255.0f);
    color.SetRGB(grey, grey, grey);
    return;
  }
  const float x = 6.0f * hue;
  // Also keeps the conversion to int defined for wild or NaN hues.
  if (!(x > -1.0f && x < 6.0f)) return;
  // Truncation puts a hue just below 0 in sector 0 with a negative f; step limits any channel that
  // falls below zero.
  const int sector = static_cast<int>(x);
  const float f = x - static_cast<float>(sector);
  const float v = value;
  const float p = (1.0f - saturation) * value;
  const float q = (1.0f - f * saturation) * value;
  const float u = (1.0f - (1.0f - f) * saturation) * value;
  float r, g, b;
  switch (sector) {
    case 0: r = v, g = u, b = p; break;
    case 1: r = q, g = v, b = p; break;
    case 2: r = p, g = v, b = u; break;
    case 3: r = p, g = q, b = v; break;
    case 4: r = u, g = p, b = v; break;
    case 5: r = v, g = p, b = q; break;
    default: return;  // hue outside [0, 1)
  }
  // In-range inputs never reach the limits; they keep stray ones in a byte.
  auto step = [](float c) {
    const long n = std::lround(c * 255.0f);
    return static_cast<uint8_t>(n < 0 ? 0 : (n > 255 ? 255 : n));
  };
  color.SetRGB(step(r), step(g), step(b));
}

// The tint is working storage too: its RGB is overwritten with the result before blending, even
// when its alpha is 0.
void ZColor::Colorize(ZColor& color, ZColor& tint, bool keepTintSaturation, bool blendValue, int valueMode) {
  const Hsv own = ComputeHSV(color);
  const Hsv by = ComputeHSV(tint);
  int v = own.v;
  if (blendValue) {
    switch (valueMode) {
      case 0:  // darkens below the middle, lightens above it
        // A tint value of 127 or 128 is neutral: own.v 100 stays 100 either way.
        v = by.v < 128 ? ((own.v + 1) * (2 * by.v + 1)) >> 8 : 255 - (((256 - own.v) * (511 - 2 * by.v)) >> 8);
        break;
      case 1:
        v = Clamp255(own.v + by.v - 128);
        break;
      case 2:
        // Weighted by the square of the colour's own saturation: greys keep their value, while at
        // saturation 255 a tint value of 148 adds 39.
        v = Clamp255(own.v + (by.v - 128) * own.s * own.s / 32768);
        break;
      default:
        break;
    }
  }
  // The product keeps greys grey; 127 with 200 gives 128 * 200 >> 8 = 100.
  const int s = keepTintSaturation ? by.s : ((own.s + 1) * by.s) >> 8;
  FromHSV(tint, static_cast<uint8_t>(by.h), static_cast<uint8_t>(s), static_cast<uint8_t>(v));

  const int a = tint.Alpha();
  if (a == 0) return;
  if (a == 255) {
    color.SetRGB(tint.Red(), tint.Green(), tint.Blue());
    return;
  }
  // The shift divides by 256, so mixing 255 with 255 gives 254; alpha 0 and 255 return earlier and
  // stay exact.
  auto mix = [a](int c, int t) { return static_cast<uint8_t>((c * (255 - a) + t * a) >> 8); };
  color.SetRGB(mix(color.Red(), tint.Red()), mix(color.Green(), tint.Green()), mix(color.Blue(), tint.Blue()));
}
