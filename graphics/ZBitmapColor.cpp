// The colour operations of the bitmap: the colour filter, brightness and
// contrast, HSV adjustment, saturation scaling and the two inversions. Each
// runs over the pixels, or over the 256 palette entries in palette mode,
// and never changes alpha. All 8-bit integer arithmetic.
#include <algorithm>
#include <cmath>

#include "core/ZColorText.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZColorFilter.h"

namespace {

int32_t Clamp8(int32_t v) { return std::clamp(v, 0, 255); }

int32_t RoundTo255Steps(double v) { return static_cast<int32_t>(std::lround(v * 255.0)); }

// Mixes the recoloured n into c by the colourize strength a (1..255).
void MixColourized(ZColor& c, ZColor n, int32_t a) {
  // Handled apart because the mix below divides by 256: at full strength a channel of 255 would
  // come out as 255 x 255 >> 8 = 254.
  if (a == 255) {
    c.SetRGB(n.Red(), n.Green(), n.Blue());
    return;
  }
  auto mix = [a](int32_t p, int32_t q) { return static_cast<uint8_t>((p * (255 - a) + q * a) >> 8); };
  c.SetRGB(mix(c.Red(), n.Red()), mix(c.Green(), n.Green()), mix(c.Blue(), n.Blue()));
}

void ColorizeWords(uint32_t* words, int64_t count, const ZColorFilter& filter) {
  const ZColor tint = filter.colorize;
  const int32_t a = tint.Alpha();
  if (a == 0) return;
  uint8_t hueK, saturationK, valueK;
  ZColor::ToHSV(tint, hueK, saturationK, valueK);
  for (int64_t i = 0; i < count; ++i) {
    ZColor c(words[i]);
    if (filter.colorizeBrightness) {
      ZColor scratch = tint;
      ZColor::Colorize(c, scratch, filter.colorizeSaturation, true, filter.colorizeAlgorithm);
    } else {
      uint8_t h, s, v;
      ZColor::ToHSV(c, h, s, v);
      ZColor n = c;
      // Hue comes from the tint and value from the pixel, so light and dark survive; saturation
      // follows the tint only on request.
      ZColor::FromHSV(n, hueK, filter.colorizeSaturation ? saturationK : s, v);
      MixColourized(c, n, a);
    }
    words[i] = c.Word();
  }
}

}  // namespace

void ZBitmap::ApplyColorFilter(const ZColorFilter& filter) {
  // A neutral filter returns before the changed mark is set, so it causes no texture rebuild.
  if (filter.IsNeutral()) return;
  int64_t count = 0;
  uint32_t* words = ColourWords(count);
  ColorizeWords(words, count, filter);
  // Each step works on the rounded, clamped bytes the one before left, so another order gives
  // other colours.
  AdjustBrightnessContrast(filter.adjustContrast, filter.adjustBrightness);
  AdjustHSV(filter.adjustHue, filter.adjustSaturation, 0.0);
  SetChanged();
}

void ZBitmap::AdjustBrightnessContrast(double contrast, double brightness) {
  SetChanged();
  const int32_t k = RoundTo255Steps(contrast);
  const int32_t b = RoundTo255Steps(brightness);
  if (k == 255 && b == 0) return;
  int64_t count = 0;
  uint32_t* words = ColourWords(count);
  // Contrast pivots on 127: contrast 2.0 makes k 510, so without a brightness shift a channel of
  // 100 becomes 510 x (100 - 127) / 255 + 127 = 73.
  auto adjust = [k, b](int32_t c) { return static_cast<uint8_t>(Clamp8(k * (c - 127) / 255 + b + 127)); };
  for (int64_t i = 0; i < count; ++i) {
    ZColor c(words[i]);
    c.SetRGB(adjust(c.Red()), adjust(c.Green()), adjust(c.Blue()));
    words[i] = c.Word();
  }
}

void ZBitmap::AdjustHSV(double hue, double saturation, double value) {
  SetChanged();
  const int32_t dh = RoundTo255Steps(hue);
  const int32_t ds = RoundTo255Steps(saturation);
  const int32_t dv = RoundTo255Steps(value);
  if (dh == 0 && ds == 0 && dv == 0) return;
  int64_t count = 0;
  uint32_t* words = ColourWords(count);
  for (int64_t i = 0; i < count; ++i) {
    ZColor c(words[i]);
    uint8_t h, s, v;
    ZColor::ToHSV(c, h, s, v);
    const auto newHue = static_cast<uint8_t>((h + dh) & 0xFF);  // mod 256, also for negative shifts
    // The factor is in 256ths, so ds = 0 keeps s exactly; a saturation of -0.5 makes ds -128, and
    // s = 200 becomes 100.
    const auto newSaturation = static_cast<uint8_t>(Clamp8((ds + 256) * s / 256));
    const auto newValue = static_cast<uint8_t>(Clamp8(v + dv));
    ZColor::FromHSV(c, newHue, newSaturation, newValue);
    words[i] = c.Word();
  }
}

void ZBitmap::ScaleSaturation(int32_t offset, float factor) {
  int64_t count = 0;
  uint32_t* words = ColourWords(count);
  for (int64_t i = 0; i < count; ++i) {
    ZColor c(words[i]);
    uint8_t h, s, v;
    ZColor::ToHSV(c, h, s, v);
    const auto scaled = static_cast<int64_t>(std::trunc(static_cast<float>(s) * factor));
    // Added in 64 bits, so offset plus scaled cannot wrap before the clamp; offset 10, factor 1.5
    // and s = 101 give 10 + 151 = 161.
    const auto newSaturation = static_cast<uint8_t>(std::clamp<int64_t>(offset + scaled, 0, 255));
    ZColor::FromHSV(c, h, newSaturation, v);
    words[i] = c.Word();
  }
  SetChanged();
}

void ZBitmap::InvertValue() {
  int64_t count = 0;
  uint32_t* words = ColourWords(count);
  for (int64_t i = 0; i < count; ++i) {
    ZColor c(words[i]);
    const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
    // Black has no largest channel to divide by, so it is turned to white directly.
    if (m == 0) {
      c.SetRGB(255, 255, 255);
    } else {
      // The largest channel m becomes 255 - m and the others scale by the same ratio, which keeps
      // the hue: (200, 100, 50) becomes (55, 27, 13).
      auto invert = [m](int32_t v) { return static_cast<uint8_t>(v * (255 - m) / m); };
      c.SetRGB(invert(c.Red()), invert(c.Green()), invert(c.Blue()));
    }
    words[i] = c.Word();
  }
  SetChanged();
}

void ZBitmap::Invert() {
  int64_t count = 0;
  uint32_t* words = ColourWords(count);
  // Turns each colour channel c into 255 - c, so a second call restores the picture.
  for (int64_t i = 0; i < count; ++i) words[i] ^= 0x00FFFFFFu;
  SetChanged();
}
