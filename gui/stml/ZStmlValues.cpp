/*
 * Turns attribute text into numbers, sizes and colours, and derives contrast, shaded, inverted and
 * faded colours. The integer and hexadecimal readers report no errors: they stop at the first
 * character that does not fit and return what they have, 0 if nothing. Contrast and shade scale
 * the three channels by one ratio taken from the brightest, which keeps their proportions up to
 * rounding.
 */
#include "gui/stml/ZStmlValues.h"

#include <cstring>

#include "core/ZKeywordLists.h"
#include "graphics/ZDrawer.h"

namespace {

int32_t StmlHexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

int32_t StmlMaxChannel(ZColor c) {
  int32_t m = c.Red();
  if (c.Green() > m) m = c.Green();
  if (c.Blue() > m) m = c.Blue();
  return m;
}

// The denominator must not be 0, so callers treat black separately. With the brightest channel as
// denominator and a numerator up to 255, the results fit a byte.
ZColor StmlScaleChannels(ZColor c, int32_t numerator, int32_t denominator) {
  ZColor out = c;
  out.SetRGB(static_cast<uint8_t>(c.Red() * numerator / denominator),
             static_cast<uint8_t>(c.Green() * numerator / denominator),
             static_cast<uint8_t>(c.Blue() * numerator / denominator));
  return out;
}

}  // namespace

int32_t ZStmlReadInteger(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) i = 1;
  // Unsigned, so that too many digits wrap around instead of overflowing a signed value.
  uint32_t v = 0;
  for (; i < text.Length() && text.At(i) >= u'0' && text.At(i) <= u'9'; ++i)
    v = v * 10u + static_cast<uint32_t>(text.At(i) - u'0');
  return static_cast<int32_t>(negative ? 0u - v : v);
}

uint8_t ZStmlReadHexByte(const ZString& text) {
  int32_t i = 0;
  const bool negative = text.Length() > 0 && text.At(0) == u'-';
  if (negative) i = 1;
  uint32_t v = 0;
  for (; i < text.Length() && StmlHexDigit(text.At(i)) >= 0; ++i) v = v * 16u + static_cast<uint32_t>(StmlHexDigit(text.At(i)));
  // Only the low byte counts: "1ff" gives 255, as does "-1".
  return static_cast<uint8_t>(negative ? 0u - v : v);
}

ZColor ZStmlReadColor(const ZString& text) { return ZColor::FromText(text); }

double ZStmlReadReal(const ZString& text) { return text.ToDouble(); }

bool ZStmlNameIs(const ZString& name, const char* word) {
  const int32_t n = static_cast<int32_t>(std::strlen(word));
  // Comparing lengths first keeps "c" from matching "ci".
  return name.Length() == n && name.CompareNoCase(0, ZString(word), 0, n) == 0;
}

ZStmlSize ZStmlSize::Parse(const ZString& text) {
  ZStmlSize size;
  if (text.IsEmpty()) return size;
  // A leading minus is no digit, so "-5" is looked up as a metric name. A percent sign counts
  // anywhere after the first digit.
  if (text.At(0) >= u'0' && text.At(0) <= u'9') {
    size.value = ZStmlReadInteger(text);
    for (int32_t i = 0; i < text.Length(); ++i)
      if (text.At(i) == u'%') size.kind = kPercent;
    return size;
  }
  size.kind = kMetric;
  size.metric = ZKeywords::StyleMetric().FindOr(text, ZKeywords::kStyleMetricDefault);
  return size;
}

// A percentage would be scaled like pixels here, so callers check the kind first. Metrics are
// returned unscaled.
int32_t ZStmlSize::Pixels(ZDrawer& drawer, bool vertical) const {
  if (kind == kMetric) return drawer.GetMetric(metric);
  return vertical ? drawer.ScaleY(value) : drawer.ScaleX(value);
}

ZColor ZStmlContrastColor(ZColor color) {
  const int32_t m = StmlMaxChannel(color);
  if (m == 0) {
    ZColor out = color;
    out.SetRGB(255, 255, 255);
    return out;
  }
  // Bright colours turn black, dark ones are raised until the brightest channel is 255: (100, 50,
  // 0) becomes (255, 127, 0).
  return StmlScaleChannels(color, m >= 128 ? 0 : 255, m);
}

ZColor ZStmlShadeColor(ZColor color) {
  const int32_t m = StmlMaxChannel(color);
  if (m == 0) {
    ZColor out = color;
    out.SetRGB(16, 16, 16);
    return out;
  }
  // Moves the brightest channel 16 towards the middle: (200, 100, 0) becomes (184, 92, 0), (64,
  // 32, 0) becomes (80, 40, 0).
  return StmlScaleChannels(color, m >= 128 ? m - 16 : m + 16, m);
}

ZColor ZStmlInvertRGB(ZColor color) {
  ZColor out = color;
  out.SetRGB(static_cast<uint8_t>(255 - color.Red()), static_cast<uint8_t>(255 - color.Green()),
             static_cast<uint8_t>(255 - color.Blue()));
  return out;
}

ZColor ZStmlScaleAlpha(ZColor color, uint8_t strength) {
  ZColor out = color;
  // The + 1 makes strength 255 keep the alpha unchanged: 256 * 255 >> 8 is 255.
  out.SetAlpha(static_cast<uint8_t>(((color.Alpha() + 1) * strength) >> 8));
  return out;
}
