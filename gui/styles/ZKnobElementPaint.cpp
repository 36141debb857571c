// Painting knobs and rotators and their geometry. User-interface thread,
// inside a window's paint; the texts are drawn under the control's lock.
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "graphics/ZClipGuard.h"
#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"
#include "gui/controls/ZValueControl.h"
#include "gui/styles/ZBaseStyle.h"
#include "gui/styles/ZKnobElement.h"
#include "gui/styles/ZTexturedLayer.h"

namespace {

constexpr double kCenteredReference = 0.5;
// The reference is a computed double, so 0.500001 still counts as centred while 0.5001 does not.
constexpr double kCenteredTolerance = 1e-5;
// Text flags: vertically centred on one line, and horizontally centred.
constexpr uint8_t kKnobTextFlags = 24;
constexpr uint8_t kKnobCenteredTextFlags = 25;
// The value text is drawn lighter than the label.
constexpr int32_t kValueTextAlpha = 180;

// Adding 1 to alpha makes a factor of 255 neutral: 128 by 255 gives 129 * 255 / 256 = 128. An
// alpha of 255 by 180 gives 180.
uint8_t KnobScaledAlpha(int32_t alpha, int32_t by) { return static_cast<uint8_t>(((alpha + 1) * by) / 256); }

const ZTexturedLayer* FirstNormalLayer(const ZTexturedElement& element) {
  const ZTexturedState& normal = element.states[ZTexturedElement::kNormal];
  return normal.layers.Count() > 0 ? normal.layers[0] : nullptr;
}

// The layer's width (or height) at its use, before scaling.
int32_t UseSize(const ZTexturedLayer* layer, bool height) {
  // An element without layers measures 0, which callers take as nothing to paint. The divisor is
  // kept at 1 or more, so an unset oversampling cannot divide by zero; a bitmap 128 wide at
  // oversampling 2 counts as 64.
  if (layer == nullptr) return 0;
  const int32_t f = std::max(layer->oversampling, 1);
  return (height ? layer->bitmap.Height() : layer->bitmap.Width()) / f;
}

// The text colour: colourised by the control's own colour when the
// settings take it, else moved towards the main colours.
ZColor KnobTextColor(ZColor base, const ZColorChange& settings, const ZControl* control, ZBaseStyle& style) {
  const int32_t c = settings.byColorize;
  ZColor tint = control->GetColorize();
  // Colourising replaces the main colours rather than adding to them. A setting of 0 or a fully
  // transparent control colour falls through to the main colours. With an opaque tint and c 128
  // the tint's alpha becomes 256 * 128 / 256 = 128.
  if (c > 0 && tint.Alpha() > 0) {
    tint.SetAlpha(static_cast<uint8_t>(((tint.Alpha() + 1) * (c % 256)) / 256));
    ZColor::Colorize(base, tint, settings.colorizeWithSaturation != 0, settings.withBrightness != 0,
                     settings.algorithm);
    return base;
  }
  return settings.ApplyMainColors(base, style, false);
}

// ASCII and Latin-1 letters in upper case.
ZString KnobUpperCase(const ZString& text) {
  ZString out = text;
  // Detached before the edit in place, so the control's own label keeps its case.
  out.MakeUnique();
  char16_t* c = out.MutableData();
  for (int32_t i = 0; i < out.Length(); ++i) {
    const char16_t ch = c[i];
    // Capitals lie 32 below their small letters, as 0xE9 to 0xC9. 0xF7 is the division sign, and
    // 0xFF is left out because its capital is not in Latin-1.
    if ((ch >= u'a' && ch <= u'z') || (ch >= 0xE0 && ch <= 0xFE && ch != 0xF7)) c[i] = static_cast<char16_t>(ch - 32);
  }
  return out;
}

// Through the drawer's text helper, which applies the drawer's origin: a
// knob inside a panel paints into a drawer placed at the knob.
void PaintKnobTexts(const ZKnobElement& knob, ZBaseStyle& style, ZDrawer& drawer, ZValueControl& control,
                    uint8_t stateFlags) {
  // Held until the function returns, so the rectangle, label and value text refreshed by
  // UpdateText stay consistent while they are drawn.
  const std::lock_guard<std::recursive_mutex> hold(control.Lock());
  control.UpdateText();
  ZRect r = control.TextRect;
  r.left += control.LabelInset;
  r.right -= control.LabelInset;
  if (r.IsEmpty()) return;
  ZColor base;
  style.GetColor(base, 1, &control, stateFlags);
  const uint8_t flags = knob.centerText != 0 ? kKnobCenteredTextFlags : kKnobTextFlags;
  const int32_t middle = (r.top + r.bottom) / 2;

  const ZColor label = KnobTextColor(base, knob.labelColors, &control, style);
  const ZString labelText =
      knob.upperCaseName != 0 && control.IsUpperCase() ? KnobUpperCase(control.Label) : control.Label;
  drawer.DrawAlignedText(style.GetFont(knob.fontLabel, &control, stateFlags), ZRect{r.left, r.top, r.right, middle},
                        labelText, flags, label, kDrawAlphaBlend);

  ZColor value = base;
  // Alpha is scaled twice, first by the style's setting and then by the fixed dimming: 255 with
  // valueAlpha 128 becomes 128, then 129 * 180 / 256 = 90. The colour change comes last and so
  // works on the dimmed colour.
  value.SetAlpha(KnobScaledAlpha(value.Alpha(), knob.valueAlpha));
  if (knob.valueLightness != 0) {
    uint8_t h = 0, s = 0, v = 0;
    ZColor::ToHSV(value, h, s, v);
    ZColor::FromHSV(value, h, s, static_cast<uint8_t>(std::clamp(v + knob.valueLightness, 0, 255)));
  }
  value.SetAlpha(KnobScaledAlpha(value.Alpha(), kValueTextAlpha));
  value = KnobTextColor(value, knob.unitsColors, &control, style);
  const ZRect valueRect{r.left, middle, r.right, r.bottom};
  ZFont* units = style.GetFont(knob.fontUnits, &control, stateFlags);
  if (control.IsValueTextUnclipped()) {
    drawer.DrawAlignedText(units, valueRect, control.ValueText, flags, value, kDrawAlphaBlend);
    return;
  }
  ZClipGuard clip(drawer, valueRect, true);
  if (!clip.IsEmpty()) drawer.DrawAlignedText(units, valueRect, control.ValueText, flags, value, kDrawAlphaBlend);
}

}  // namespace

int32_t ZKnobElement::KnobSize(ZBaseStyle& style) const {
  const int32_t i = UseSize(FirstNormalLayer(image), false);
  // The width stands for both sides of the dial and is scaled with ScaleY. Images already
  // resampled at load must not be scaled a second time.
  return imagesAtScreenSize != 0 ? i : style.ScaleY(i);
}

void ZKnobElement::Paint(ZBaseStyle& style, ZDrawer& drawer, ZControl* control, uint8_t stateFlags) {
  // The control must not be null, but it may be something other than a value control; it is then
  // painted at value 0 and without texts.
  auto* valueControl = dynamic_cast<ZValueControl*>(control);
  const int32_t w = control->Width();
  const int32_t h = control->Height();
  const ZTexturedLayer* first = FirstNormalLayer(image);
  const int32_t i = UseSize(first, false);
  const int32_t s = KnobSize(style);
  const int32_t g = (h - s) / 2;
  // Middle row of the dial, rounded down: h 101 and s 64 give g 18, rows 18 to 81 and cy 49.
  const int32_t cy = (s + 2 * g - 1) / 2;

  const ZRect square = DialSquare(style, control);
  if (enableValueButton != 0) {
    const int32_t j = style.ScaleY(valueButton.states[ZTexturedElement::kNormal].rectangle.height);
    const int32_t top = cy - j / 2 + valueButtonOffsetY;
    valueButton.Paint(control, drawer, ZRect{s - 1 + valueButtonOffsetX, top, w - 1, top + j - 1}, stateFlags, true);
  }
  if (hasBackground != 0) imageBackground.Paint(control, drawer, square, stateFlags, true);

  // Fitted into the square: a turned image keeps its own height (i'), a
  // strip's frames are square.
  const int32_t sw = square.Width();
  const int32_t framed = enableRotation != 0 ? UseSize(first, true) : i;
  int32_t fittedW = 0, fittedH = 0;
  if (i > 0 && framed > 0 && sw > 0 && s > 0) {
    // The tighter side decides, so the proportions are kept and both sides fit. A turned image of
    // 64 by 128 in a square of 64 gets the factor 1 / max(1, 2) = 0.5 and is painted 32 by 64.
    // With any size at 0 the division is skipped and the fitted size stays 0.
    const double factor = 1.0 / std::max(static_cast<double>(i) / sw, static_cast<double>(framed) / s);
    fittedW = static_cast<int32_t>(i * factor);
    fittedH = static_cast<int32_t>(framed * factor);
  }
  // Since cy is rounded down, a full-height image could start one row above the square: 49 - 32 =
  // 17 is raised to g, 18.
  const int32_t imageTop = std::max(g, cy - fittedH / 2);
  const ZRect imageRect{square.left, imageTop, square.right, imageTop + fittedH - 1};

  // Must be set before the image and the arc are painted, since their looks read these fields;
  // otherwise they would show the values of the previous paint.
  value = valueControl != nullptr ? valueControl->CurrentValue() : 0.0;
  referenceValue = valueControl != nullptr ? valueControl->ReferenceValue() : 0.0;
  if (first != nullptr) {
    const bool centered = hasCenterImage != 0 && std::fabs(referenceValue - kCenteredReference) <= kCenteredTolerance;
    (centered ? imageCenter : image).Paint(control, drawer, imageRect, stateFlags, true);
  }
  if (hasArc != 0) imageArc.Paint(control, drawer, imageRect, stateFlags, true);

  if (enablePointer != 0) {
    const ZTexturedState& pointer = selector.states[ZTexturedElement::kNormal];
    const ZTexturedLayer* p = pointer.layers.Count() > 0 ? pointer.layers[0] : nullptr;
    const int32_t pw = p != nullptr ? p->bitmap.Width() : 0;
    const int32_t ph = p != nullptr ? p->bitmap.Height() : 0;
    // The angle runs clockwise from the left, with a gap of twice baseAngle at the bottom. With
    // pi/4, value 0 gives -pi/4 (lower left), 0.5 gives pi/2 (straight up) and 1 gives 5 pi/4
    // (lower right).
    const double a = baseAngle - std::numbers::pi / 2.0 + (2.0 * std::numbers::pi - 2.0 * baseAngle) * value;
    const double rx = fittedW / 2;
    const double ry = fittedH / 2;
    const int32_t cx = (square.left + square.right) / 2;
    const int32_t left =
        cx + static_cast<int32_t>(std::nearbyint(std::trunc(-std::cos(a) * rx) * selectorRatio)) - pw / 2;
    // The offset is cut to whole pixels on the full radius before the ratio applies. At value 0.5
    // with fittedH 64, ratio 0.5, cy 49 and ph 8, the top is 49 - 16 - 4 = 29.
    const int32_t top =
        cy + static_cast<int32_t>(std::nearbyint(std::trunc(-std::sin(a) * ry) * selectorRatio)) - ph / 2;
    if (pw > 0 && ph > 0)
      selector.Paint(control, drawer, ZRect{left, top, left + pw - 1, top + ph - 1}, stateFlags, true);
  }

  if (valueControl != nullptr) PaintKnobTexts(*this, style, drawer, *valueControl, stateFlags);
}

ZRect ZKnobElement::DialSquare(ZBaseStyle& style, const ZControl* control) const {
  const int32_t s = KnobSize(style);
  const int32_t g = (control->Height() - s) / 2;
  const int32_t left = enableValueButton != 0 ? 0 : (control->Width() - s) / 2;
  // Right and bottom are inclusive, hence the - 1: a control 200 wide with s 64 and no value
  // button gets columns 68 to 131.
  return ZRect{left, g, left + s - 1, s + g - 1};
}

ZRect ZKnobElement::GetContentRect(ZBaseStyle& style, const ZControl* control) const {
  const int32_t s = KnobSize(style);
  const int32_t top = (control->Height() - s) / 2;
  // With a value button the content starts at the dial's last column; without one it spans the
  // full width and lies over the dial. The height is the dial's in both cases, before the borders
  // are taken off.
  ZRect r{enableValueButton != 0 ? s - 1 : 0, top, control->Width() - 1, top + s - 1};
  ZSize borders;
  style.GetElementBorders(borders, control->ControlType, 0);
  const int32_t bx = style.ScaleX(borders.cx);
  const int32_t by = style.ScaleY(borders.cy);
  return ZRect{r.left + bx, r.top + by, r.right - bx, r.bottom - by};
}

ZSize ZKnobElement::GetMinimalSize(ZBaseStyle& style, const ZControl* control, int32_t contentWidth,
                                   int32_t contentHeight) const {
  const int32_t s = KnobSize(style);
  ZSize borders;
  style.GetElementBorders(borders, control->ControlType, 0);
  const int32_t bx = style.ScaleX(borders.cx);
  const int32_t by = style.ScaleY(borders.cy);
  // Content beside the dial adds to its width, content over it only has to fit. For content 50, s
  // 64 and bx 4 that is 122 with a value button and max(58, 64) = 64 without.
  const int32_t width = enableValueButton != 0 ? contentWidth + s + 2 * bx : std::max(contentWidth + 2 * bx, s);
  return ZSize{width, std::max(contentHeight + 2 * by, s)};
}

void ZKnobElement::MeasureLabels(ZBaseStyle& style, ZControl* control, int32_t& width, int32_t& height) const {
  auto* valueControl = dynamic_cast<ZValueControl*>(control);
  if (valueControl == nullptr) return;
  const std::lock_guard<std::recursive_mutex> hold(valueControl->Lock());
  const uint8_t state = control->GetStyleState();
  if (valueControl->IsValueTextUnclipped()) {
    control->SetFont(fontUnits);
    valueControl->MeasureValueText(style.GetFont(fontUnits, control, state), width, height);
  }
  // Set after the value text is measured, because that step switches the control to the units font
  // and the label font is the one that must remain.
  control->SetFont(fontLabel);
  // The same test as in painting, so the measured text is the one drawn; capitals are usually
  // wider.
  const bool upper = upperCaseName != 0 && control->IsUpperCase();
  const ZFont* font = style.GetFont(fontLabel, control, state);
  if (font == nullptr) return;
  const ZTextSize size = font->GetTextSize(upper ? KnobUpperCase(valueControl->Label) : valueControl->Label);
  width = std::max(width, size.width);
  height = std::max(height, size.height);
}
