// The base style's colours: the main colours and their inversion, the
// text, shape and signal colours of both colour sets, the state alphas,
// the contrast correction and the fills of value buttons and bar meters.
#include <algorithm>

#include "gui/controls/ZControl.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZStyleSheetKeys.h"

namespace {

using zstylesheet::ReadFloat;
using zstylesheet::ReadText;

constexpr const char* kMainColorKeys[ZBaseStyle::kMainColorCount] = {"MainColor0", "MainColor1", "MainColor2",
                                                                     "MainColor3", "MainColor4"};

// t over c: c's alpha; t's red, green and blue weighted by t's alpha.
ZColor BlendOver(ZColor t, ZColor c) {
  const int32_t w = t.Alpha();
  // The two ends are handled apart because the mix divides by 256, not 255: at full weight 255
  // over 255 would come out as 254. In between, weight 128 of 200 over 0 gives 100.
  if (w == 0) return c;
  if (w == 255) {
    c.SetRGB(t.Red(), t.Green(), t.Blue());
    return c;
  }
  const auto mix = [w](int32_t under, int32_t over) { return static_cast<uint8_t>((under * (255 - w) + over * w) >> 8); };
  c.SetRGB(mix(c.Red(), t.Red()), mix(c.Green(), t.Green()), mix(c.Blue(), t.Blue()));
  return c;
}

// The colour with its channels scaled so that the largest becomes target.
ZColor ScaledToLargest(ZColor v, int32_t target) {
  const int32_t m = ZBaseStyle::MaxChannel(v);
  // Black has no proportions to scale, so it becomes white whatever the target. Otherwise (100,
  // 50, 0) with target 255 gives (255, 127, 0).
  if (m == 0) {
    v.SetRGB(255, 255, 255);
    return v;
  }
  v.SetRGB(static_cast<uint8_t>(v.Red() * target / m), static_cast<uint8_t>(v.Green() * target / m),
           static_cast<uint8_t>(v.Blue() * target / m));
  return v;
}

ZColor WithAlpha(ZColor c, int32_t alpha) {
  // Callers pass amounts computed from sheet metrics and control settings, which can leave the
  // byte range; clamping keeps 300 from wrapping to 44.
  c.SetAlpha(static_cast<uint8_t>(std::clamp(alpha, 0, 255)));
  return c;
}

// Hue and saturation of `hueOf` with value v; alpha of `hueOf`.
ZColor WithValue(ZColor hueOf, int32_t saturation, int32_t v) {
  // A negative saturation keeps the colour's own. The parameter is a copy, so the caller's colour
  // stays unchanged.
  uint8_t h = 0, s = 0, value = 0;
  ZColor::ToHSV(hueOf, h, s, value);
  ZColor::FromHSV(hueOf, h, static_cast<uint8_t>(saturation < 0 ? s : saturation), static_cast<uint8_t>(v));
  return hueOf;
}

uint8_t SaturationOf(ZColor c) {
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(c, h, s, v);
  return s;
}

}  // namespace

int32_t ZBaseStyle::MaxChannel(ZColor color) { return std::max({color.Red(), color.Green(), color.Blue()}); }

// The largest channel m becomes 255 - m and the others keep their proportion to it: (200, 100, 0)
// gives (55, 27, 0). Black becomes white. Inverting twice need not restore a colour, since one
// with a channel at 255 turns black and loses its hue.
ZColor ZBaseStyle::InvertColor(ZColor color) {
  const int32_t m = MaxChannel(color);
  if (m == 0) {
    color.SetRGB(255, 255, 255);
    return color;
  }
  const auto inverted = [m](int32_t c) { return static_cast<uint8_t>(c * (255 - m) / m); };
  color.SetRGB(inverted(color.Red()), inverted(color.Green()), inverted(color.Blue()));
  return color;
}

void ZBaseStyle::ReadMainColors(ZDataNode& node, ZColor colors[kMainColorCount]) {
  for (int32_t i = 0; i < kMainColorCount; ++i) {
    if (node.HasAttribute(ZHashedName(kMainColorKeys[i]))) {
      colors[i] = ZColor::FromText(node.GetAttribute().GetText());
    } else {
      // Colour 4 falls back to colour 3 made fully transparent, which works because the loop has
      // already filled colour 3.
      colors[i] = i == 4 ? WithAlpha(colors[3], 0) : ZColor(0xFF7F7F7Fu);
    }
  }
}

// Starts from the colours as read each time, so repeated calls do not invert twice.
void ZBaseStyle::ApplyMainColors() {
  for (int32_t i = 0; i < kMainColorCount; ++i)
    mainColors_[i] = invertColors_ != 0 ? InvertColor(mainColorsRead_[i]) : mainColorsRead_[i];
}

// Reads from metrics_ and mainColors_, so both must be current. Entries 0 and 1 are the text and
// shape colours, 2 to 4 the red, green and blue signals.
void ZBaseStyle::ReadColors(ZDataNode& root) {
  int32_t reference = 255;
  if (GetMetric(kMetricNoColor2ForTextAndShapes) != 0) {
    normalColors_[0] = normalColors_[1] = ZColor(0xFFFFFFFFu);
    invertedColors_[0] = invertedColors_[1] = ZColor(0xFF000000u);
  } else {
    const ZColor v = mainColors_[2];
    // A light main colour 2 serves as the normal colour with black as its inverse. A dark one is
    // brightened for normal use and serves as the inverse itself: (60, 30, 0) gives normal (255,
    // 127, 0).
    const bool light = MaxChannel(v) >= 128;
    const ZColor extreme = ScaledToLargest(v, light ? 0 : 255);
    normalColors_[0] = normalColors_[1] = light ? v : extreme;
    invertedColors_[0] = invertedColors_[1] = light ? extreme : v;
    reference = MaxChannel(normalColors_[0]);
  }

  ZDataNode* colors = root.ProvideSubItem(ZString("colors"));
  static constexpr const char* kSignalKeys[] = {"red", "green", "blue"};
  for (int32_t i = 0; i < 3; ++i) {
    const ZColor c = ZColor::FromText(ReadText(*colors, kSignalKeys[i]));
    // Normal signals take the brightness of the text colour, 255 if that is white; inverted ones
    // take 128 to stand out on a light ground.
    normalColors_[2 + i] = WithValue(c, -1, reference);
    invertedColors_[2 + i] = WithAlpha(WithValue(c, -1, 128), normalColors_[2 + i].Alpha());
  }
  // An absent factor is 1, which leaves the alpha of that state unchanged.
  alphaFactors_[0] = ReadFloat(*colors, "disabledalpha", 1.0f);
  alphaFactors_[1] = ReadFloat(*colors, "focusedalpha", 1.0f);
  alphaFactors_[2] = ReadFloat(*colors, "highlightedalpha", 1.0f);
  alphaFactors_[3] = ReadFloat(*colors, "clickedalpha", 1.0f);
}

// Bit 0x01 marks an enabled control, so the disabled factor applies when it is clear. Factors
// multiply: focused 0.8 and highlighted 0.5 together give 0.4.
float ZBaseStyle::StateAlpha(uint8_t stateFlags) const {
  float f = (stateFlags & 0x01) != 0 ? 1.0f : alphaFactors_[0];
  if ((stateFlags & 0x02) != 0) f *= alphaFactors_[1];
  if ((stateFlags & 0x04) != 0) f *= alphaFactors_[2];
  if ((stateFlags & 0x08) != 0) f *= alphaFactors_[3];
  return f;
}

namespace {

ZColor WithStateAlpha(ZColor c, float factor) {
  // Clamped before the cast, because a float beyond the byte's range has no defined conversion.
  // The fraction is dropped: 255 at 0.5 gives 127.
  const float a = std::clamp(static_cast<float>(c.Alpha()) * factor, 0.0f, 255.0f);
  c.SetAlpha(static_cast<uint8_t>(a));
  return c;
}

}  // namespace

// Selection and an inverted look cancel each other out: a selected control that already looks
// inverted uses the normal colours.
bool ZBaseStyle::IsContentInverted(const ZControl* control, uint8_t) {
  return control != nullptr && control->IsSelected() != control->IsLookInverted();
}

ZColor& ZBaseStyle::GetColor(ZColor& out, int32_t colorNumber, const ZControl* control, uint8_t stateFlags) {
  if (colorNumber < 0 || colorNumber >= kColorCount) {
    out = ZColor();
    return out;
  }
  out = normalColors_[colorNumber];
  // Without a control the normal colour is returned as it is, with no state alpha.
  if (control == nullptr) return out;
  if (IsContentInverted(control, stateFlags)) out = invertedColors_[colorNumber];
  out = WithStateAlpha(out, StateAlpha(stateFlags));
  return out;
}

ZColor& ZBaseStyle::GetOverlayColor(ZColor& out) {
  // Halves the alpha with rounding: 255 gives 128, and 0 stays 0.
  out = WithAlpha(mainColors_[4], (mainColors_[4].Alpha() * 128 + 128) >> 8);
  return out;
}

// Changes the caller's colour as well as out.
ZColor& ZBaseStyle::AdjustColor(ZColor& out, ZColor& color, const ZControl* control, uint8_t stateFlags) {
  color = WithStateAlpha(color, StateAlpha(stateFlags));
  const bool bright = (MaxChannel(normalColors_[1]) >= 129) != IsContentInverted(control, stateFlags);
  const int32_t m = MaxChannel(color);
  // Measures how far the colour lies from the brightness the content uses. For bright content a
  // largest channel of 100 gives -155 and is corrected to value 255, while 120 gives -135 and
  // passes. For dark content the correction starts at 140 and sets value 96.
  const int32_t d = bright ? m - 255 : m;
  if (d >= 140 || d <= -140) {
    uint8_t h = 0, s = 0, v = 0;
    ZColor::ToHSV(color, h, s, v);
    ZColor::FromHSV(color, h, std::min<uint8_t>(s, 128), bright ? 255 : 96);
  }
  out = color;
  return out;
}

namespace {

// Steps 1 to 3 of a value fill: the shape colour, tinted by the highlight
// colour by the colourise amount, then by the control's colourise colour.
struct ValueFill {
  ZColor colour;
  // Returned but not applied, because the two callers treat an amount of 0 differently.
  int32_t alphaAmount;
};

// The control must not be null. Negative amounts on it mean that the style's metric is used.
ValueFill ValueFillOf(ZBaseStyle& style, const ZControl* control) {
  ZColor colour;
  style.GetColor(colour, 1, control, control->GetStyleState());
  const int32_t k = control->ColorizeAmount < 0 ? style.GetMetric(kMetricValueButtonColorize) : control->ColorizeAmount;
  if (k > 0) {
    uint8_t h = 0, s = 0, v = 0;
    ZColor::ToHSV(colour, h, s, v);
    // The floor of 64 matters for black: the tint takes its value from this colour and would
    // otherwise be black too.
    ZColor::FromHSV(colour, h, std::max<uint8_t>(s, 64), std::max<uint8_t>(v, 64));
    const ZColor highlight = style.MainColor(3);
    const ZColor t = WithValue(WithAlpha(highlight, ((highlight.Alpha() + 1) * k) >> 8), -1,
                               ZBaseStyle::MaxChannel(colour));
    colour = BlendOver(t, colour);
  }
  const ZColor u = control->GetColorize();
  if (u.Alpha() != 0) {
    // The two saturations are multiplied, so a grey fill stays grey: 255 with 0 gives 0, and 255
    // with 64 gives 64.
    const int32_t saturation = ((SaturationOf(u) + 1) * SaturationOf(colour)) >> 8;
    colour = BlendOver(WithValue(u, saturation, ZBaseStyle::MaxChannel(colour)), colour);
  }
  const int32_t a = control->AlphaAmount < 0 ? style.GetMetric(kMetricValueButtonAlpha) : control->AlphaAmount;
  return {colour, a};
}

}  // namespace

ZColor& ZBaseStyle::GetValueButtonColor(ZColor& out, const ZControl* control, double) {
  const ValueFill fill = ValueFillOf(*this, control);
  out = fill.colour;
  // A control amount of exactly 0 leaves the colour's alpha alone here. An amount of 50 turns
  // alpha 255 into 50.
  if (control->AlphaAmount != 0) out = WithAlpha(out, ((out.Alpha() + 1) * fill.alphaAmount) >> 8);
  return out;
}

ZColor& ZBaseStyle::GetItemValueColor(ZColor& out, const ZControl* control, double) {
  const ValueFill fill = ValueFillOf(*this, control);
  // Unlike the value button, an amount of 0 makes the item's fill fully transparent.
  out = WithAlpha(fill.colour, ((fill.colour.Alpha() + 1) * fill.alphaAmount) >> 8);
  return out;
}

ZColor& ZBaseStyle::GetBarMeterColor(ZColor& out, const ZControl* control) {
  GetColor(out, 1, control, control->GetStyleState());
  const int32_t g = GetMetric(kMetricBarMeterColorize);
  // Without colourising, the bar keeps the plain shape colour, and the minimum lightness is not
  // applied.
  if (g == 0) return out;
  uint8_t h = 0, s = 0, v = 0;
  ZColor::ToHSV(out, h, s, v);
  ZColor::FromHSV(out, h, std::max<uint8_t>(s, 64),
                  static_cast<uint8_t>(std::clamp<int32_t>(std::max<int32_t>(v, GetMetric(kMetricBarMeterMinLightness)), 0, 255)));
  const ZColor background = mainColors_[0];
  // The tint is main colour 0 at the bar's own brightness, so blending shifts the hue but hardly
  // the lightness. Its weight is the metric scaled by that colour's alpha.
  const ZColor t = WithValue(WithAlpha(background, (g * (background.Alpha() + 1)) >> 8), -1, MaxChannel(out));
  out = BlendOver(t, out);
  return out;
}
