/*
 * Shows the text of a value and lets clicks, the wheel and keys step through its items or open its
 * menu. OnEvent sorts the input: BandAt turns a mouse position into a direction, StepWrapping goes
 * round the ends, and StepListed stops at them for values stepped by StepSteps. A value part that
 * reports no items of its own borrows the count of its bound parameter, and items are then
 * converted to evenly spaced normalized positions. After a step the control is refreshed before
 * the change callback runs.
 */
#include "gui/editor/templates/ZMenuTemplate.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "params/ZListValue.h"
#include "params/ZNumericValue.h"
#include "params/ZParameterBase.h"
#include "settings/ZSettingsNode.h"

namespace menu_template {

// Any of these keys held down hands left clicks and wheel turns to the base control.
constexpr uint8_t kModifierKeys = ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey;
constexpr int32_t kHandCursor = 4;
constexpr int32_t kArrowCursor = 0;
// The blanks are part of the match, so a "#" inside a word does not cut the text.
const ZString kCategorySeparator(" # ");

}  // namespace menu_template

ZMenuTemplate::ZMenuTemplate(ZControl* parent, const ZString& name, ZValuePart* value)
    : ZValueControl(parent, name, value, false) {
  ControlType = 1;  // "nobackground"
}

void ZMenuTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  FontTemplate.Read(element);
  const ZColorFilter filter = ZTemplateReadColorFilter(element);
  ZTemplateLoadSeries(Image, element, "image", registry, filter);
  ZTemplateLoadSeries(ImageDisabled, element, "imagedisabled", registry, filter);
  // Only the normal picture can give the size; with just a disabled one, "size" is still required.
  if (ZHasVariants(Image)) {
    SetSize(ZLastVariant(Image).Width(), ZLastVariant(Image).Height());
  } else {
    const ZPoint size = ZTemplateRequireIntPair(element, "size");
    SetSize(size.x, size.y);
  }
  // The present values serve as defaults for the colour and both corners, so an absent attribute
  // leaves them unchanged.
  BackgroundColor = ZTemplateReadColor(element, "colorbg", BackgroundColor);
  Corner = ZTemplateReadIntPair(element, "corner", Corner);
  ContentCorner = ZTemplateReadIntPair(element, "contentcorner", ContentCorner);
  ArrowWidth = ZTemplateReadInt(element, "arrowwidth", 0);
  ArrowHeight = ZTemplateReadInt(element, "arrowheight", 0);
  DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  BitmapAlpha = static_cast<uint8_t>(ZTemplateReadInt(element, "bitmapalpha", 255));
  ShowArrows = ZTemplateReadInt(element, "showarrows", 0) != 0;
  ClickSwitch = ZTemplateReadInt(element, "clickswitch", 0) != 0;
  HideCategory = ZTemplateReadInt(element, "hidecategory", 0) != 0;
  if (ShowArrows) {
    ArrowColor = ZTemplateReadColor(element, "arrowcolor", ZColor(0u));
    ArrowFillColor = ZTemplateReadColor(element, "arrowfillcolor", ZColor(0u));
    ArrowX = ZTemplateReadInt(element, "arrowx", 0);
    ArrowW = ZTemplateReadInt(element, "arroww", 0);
    ArrowH = ZTemplateReadInt(element, "arrowh", 0);
  }
  // Scales the picture and the content corner while painting; the control's own size is not
  // multiplied by it.
  Resize = ZTemplateReadDouble(element, "resize", 1.0);
}

ZString ZMenuTemplate::ShownText() const {
  if (Value == nullptr) return ZString();
  ZString text = Value->GetText();
  if (HideCategory) {
    // Cuts at the first separator only: "Bass # Deep" is found at 4, the text starts at 7 and
    // "Deep" remains, while "A # B # C" becomes "B # C".
    const int32_t at = text.FindNoCase(menu_template::kCategorySeparator, 0);
    if (at >= 0) {
      const int32_t start = at + menu_template::kCategorySeparator.Length();
      text = text.Mid(start, text.Length() - start);
    }
  }
  return text;
}

// --- events

int32_t ZMenuTemplate::BandAt(ZPoint point) const {
  // A height above zero selects bands at top and bottom, and the width is then ignored. The top
  // band steps up and the bottom one down: with bands of 20 in a height of 100, y = 19 gives 1, y
  // = 80 gives 0 and y = 81 gives -1.
  if (ArrowHeight > 0) {
    const int32_t ah = ZTemplateRound(ArrowHeight * ScaleY);
    if (ah <= 0) return 0;
    if (point.y < ah) return 1;
    return point.y > Height() - ah ? -1 : 0;
  }
  // Side bands run the other way round: left steps down, right steps up. A band that scales to
  // nothing leaves the whole control to the menu.
  const int32_t aw = ZTemplateRound(ArrowWidth * ScaleX);
  if (aw <= 0) return 0;
  if (point.x < aw) return -1;
  return point.x > Width() - aw ? 1 : 0;
}

void ZMenuTemplate::StepWrapping(int32_t delta) {
  if (Value == nullptr) return;
  const int32_t n = Value->GetValueCount();
  // The index is recovered from the normalized position: 5 items at 0.75 give 3. Fewer than two
  // items count as index 0, which also avoids a division by zero.
  const int32_t i = n < 2 ? 0 : ZTemplateRound(Value->GetNormalized() * (n - 1));
  const int32_t count = std::max(n, 1);
  // The remainder of a negative number is negative in C++, so the count is added once more: from
  // item 0 of 5 a step of -1 gives (-1 + 5) % 5 = 4.
  Value->SelectItem(((i + delta) % count + count) % count);
  Refresh();
  ExecuteOnChange(*this);
}

void ZMenuTemplate::StepListed(int32_t k, bool wheel) {
  if (Value == nullptr) return;
  // A list value does its own stepping, with a separate rule for the wheel. If nothing moved, the
  // method leaves without a refresh or a change callback.
  if (auto* list = dynamic_cast<ZListValue*>(Value)) {
    if (!(wheel ? list->WheelStep(k) : list->StepBy(k))) return;
  } else if (!StepSteps(wheel ? ZListValue::WheelItems(k) : k)) {
    return;
  }
  Refresh();
  ExecuteOnChange(*this);
}

// Needs a value. A result of 0 means that neither the value part nor a bound parameter has steps.
int32_t ZMenuTemplate::StepCount() const {
  // A stepped macro's value part is continuous; its steps are its bound
  // parameter's, so the menu steps the same list its value menu shows.
  const int32_t own = Value->GetValueCount();
  if (own != 0) return own;
  const ZParameterBase* bound = FindBoundParameter();
  return bound != nullptr ? bound->GetValueCount() : 0;
}

int32_t ZMenuTemplate::MenuItemCount() const { return StepCount(); }

// The base class serves values that have items of their own; otherwise item i lies at i / (n - 1),
// so item 3 of 5 is asked for at 0.75. SelectMenuItem must use the same mapping, or the menu would
// select something other than it shows.
ZControlContentRef ZMenuTemplate::MenuItemContent(int32_t i) const {
  if (Value->GetValueCount() != 0) return ZValueControl::MenuItemContent(i);
  const int32_t n = StepCount();
  return Value->GetContentForNormalized(n < 2 ? 0.0 : static_cast<double>(i) / (n - 1));
}

void ZMenuTemplate::SelectMenuItem(int32_t i) {
  if (Value->GetValueCount() != 0) {
    ZValueControl::SelectMenuItem(i);
    return;
  }
  const int32_t n = StepCount();
  // An index out of range goes to the nearest end, and with fewer than two steps nothing is
  // selected.
  if (n >= 2) Value->SetNormalized(static_cast<double>(std::clamp(i, 0, n - 1)) / (n - 1));
}

bool ZMenuTemplate::StepSteps(int32_t k) {
  const int32_t n = StepCount();
  if (n < 2 || k == 0) return false;
  const int32_t i = ZTemplateRound(Value->GetNormalized() * (n - 1));
  // The sum is formed in 64 bits so that a large step cannot overflow before it is limited: from
  // item 3 of 5, a step of 4 ends at item 4.
  const int32_t j = static_cast<int32_t>(std::clamp<int64_t>(int64_t{i} + k, 0, n - 1));
  // Already at the end: false tells StepListed to skip the refresh and the callback.
  if (j == i) return false;
  Value->SetNormalized(static_cast<double>(j) / (n - 1));
  return true;
}

bool ZMenuTemplate::EnterOpensList() const {
  // The value parts of lists and choices, not the numeric ones.
  return Value != nullptr && SecondValue == nullptr && dynamic_cast<const ZNumericValue*>(Value) == nullptr;
}

int32_t ZMenuTemplate::OnEvent(const ZControlEvent& event) {
  const bool modified = (event.modifiers & menu_template::kModifierKeys) != 0;
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    // The second press of a fast pair arrives as a double click and is handled like the first, so
    // quick clicking loses no step.
    case ZControlEvent::kLeftDoubleClick: {
      if (modified) return ZControl::OnEvent(event);
      if (ClickSwitch) {
        StepWrapping(1);
        return 1;
      }
      const int32_t band = BandAt(EventPoint(event));
      if (band != 0)
        StepListed(band, false);
      else
        ShowValueMenu();
      return 1;
    }
    // The modifier keys are not looked at here. The release below is consumed too, so the base
    // control does not get it without its press.
    case ZControlEvent::kRightDown:
      if (ClickSwitch)
        StepWrapping(-1);
      else
        ResetToDefault(&event);
      return 1;
    case ZControlEvent::kRightUp: return 1;
    case ZControlEvent::kWheel: {
      if (modified) return ZControl::OnEvent(event);
      const int32_t d = event.value;
      // Whole notches are counted, 240 giving 2, while a smaller turn still gives one step in its
      // direction, so -30 gives -1.
      const int32_t k = std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0);
      StepListed(k, true);
      return 1;
    }
    case ZControlEvent::kKeyDown:
      if (event.keyCode == ZControlEvent::kUpKey || event.keyCode == ZControlEvent::kDownKey) {
        StepListed(event.keyCode == ZControlEvent::kUpKey ? 1 : -1, false);
        return 1;
      }
      if (event.keyCode == ZControlEvent::kEnterKey && EnterOpensList()) {
        ShowValueMenu();
        return 1;
      }
      return ZControl::OnEvent(event);
    // Consumes the releases of the same keys whose presses are handled above; a change to one case
    // has to be made in the other.
    case ZControlEvent::kKeyUp:
      if (event.keyCode == ZControlEvent::kUpKey || event.keyCode == ZControlEvent::kDownKey) return 1;
      if (event.keyCode == ZControlEvent::kEnterKey && EnterOpensList()) return 1;
      return ZControl::OnEvent(event);
    default: return ZControl::OnEvent(event);
  }
}

// The hand appears exactly where BandAt reports a step, so the cursor and the click agree.
int32_t ZMenuTemplate::GetCursorAt(ZPoint point) {
  return BandAt(point) != 0 ? menu_template::kHandCursor : menu_template::kArrowCursor;
}

// --- painting

void ZMenuTemplate::PaintContent(ZControlDrawer& drawer) {
  const int32_t w = Width();
  const int32_t h = Height();
  if (w < 1 || h < 1 || !IsVisibleWithParents()) return;
  const bool enabled = IsEnabledWithParents();
  // The factor for every part drawn while disabled; 255 leaves an alpha unchanged, as (256 * 255)
  // >> 8 = 255.
  const uint8_t e = enabled ? 255 : DisabledAlpha;
  if (BackgroundColor.Alpha() != 0) {
    ZColor background = BackgroundColor;
    background.SetAlpha(ZTemplateScaleAlpha(BackgroundColor.Alpha(), e));
    drawer.FillRectangle(ZRect{0, 0, w - 1, h - 1}, background, kDrawAlphaBlend);
  }
  if (ZHasVariants(Image)) {
    const ZBitmap& last = ZLastVariant(Image);
    // A separate disabled picture is drawn without extra fading, as it already has the disabled
    // look; the normal picture standing in for it is faded.
    const bool useDisabled = !enabled && ZHasVariants(ImageDisabled);
    ZImageSeries& series = useDisabled ? ImageDisabled : Image;
    const uint8_t pictureAlpha = useDisabled ? 255 : e;
    // With a fixed corner the variant is chosen by the picture's own scaled width, not the
    // control's: a width of 100 with Resize 0.5 and a scale of 2 looks for 100.
    const ZBitmap& b = Corner.x != 0
                           ? ZImageRegistry::GetBitmapForSize(series, ZTemplateRound(last.Width() * Resize * ScaleX), false)
                           : ZImageRegistry::GetBitmapForSize(series, w, true);
    if (last.Width() > 0 && last.Height() > 0)
      PaintBitmapVariant(drawer, ZRect{0, 0, w - 1, h - 1}, b, last.Width(), last.Height(), Corner,
                         ZTemplateScaleAlpha(BitmapAlpha, pictureAlpha), kDrawAlphaBlend, Resize * ScaleX);
  }
  const ZString text = ShownText();
  if (text.Length() > 0 && FontTemplate.SelectForPainting(ScaleX, ScaleY)) {
    // The content corner narrows the text box at left and right only, and the font's shift then
    // moves the whole box.
    const int32_t c = ZTemplateRound(ContentCorner.x * ScaleX * Resize);
    const int32_t sx = ZTemplateRound(FontTemplate.ShiftX * ScaleX);
    const int32_t sy = ZTemplateRound(FontTemplate.ShiftY * ScaleY);
    ZTemplateTextOut(drawer, &FontTemplate.Font, ZRect{c + sx, sy, w - c - 1 + sx, h + sy - 1},
                          FontTemplate.PrepareText(text), FontTemplate.Alignment, FontTemplate.DrawColor(enabled));
  }
  if (ShowArrows) {
    const int32_t g = (h - 1) / 2;
    const int32_t half = ZTemplateRound(ArrowH * ScaleY);
    const int32_t x = ZTemplateRound(ArrowX * ScaleX);
    const int32_t length = ZTemplateRound(ArrowW * ScaleX);
    // The left arrow's base lies to the right of its tip; the negative length mirrors it for the
    // right arrow, so the two point outwards.
    PaintArrow(drawer, ZPoint{x, g}, length, half, e);
    PaintArrow(drawer, ZPoint{w - 1 - x, g}, -length, half, e);
  }
}

void ZMenuTemplate::PaintArrow(ZDrawer& drawer, ZPoint tip, int32_t length, int32_t half, uint8_t enabledAlpha) {
  // A tip at (5, 20) with length 6 and half 4 has its base corners at (11, 16) and (11, 24).
  const ZPoint upper{tip.x + length, tip.y - half};
  const ZPoint lower{tip.x + length, tip.y + half};
  // A fill alpha of 0 stays 0 after scaling, (255 * 1) >> 8, so the default transparent colour
  // draws no fill; the outline is skipped by the same rule.
  const uint8_t fillAlpha = static_cast<uint8_t>((enabledAlpha * (ArrowFillColor.Alpha() + 1u)) >> 8);
  if (fillAlpha != 0) {
    ZColor fill = ArrowFillColor;
    fill.SetAlpha(fillAlpha);
    drawer.FillTriangle(tip, upper, lower, fill, kDrawAlphaBlend);
  }
  const uint8_t outlineAlpha = ZTemplateScaleAlpha(ArrowColor.Alpha(), enabledAlpha);
  if (outlineAlpha != 0) {
    ZColor outline = ArrowColor;
    outline.SetAlpha(outlineAlpha);
    const ZPen pen{outline, 1, kDrawAlphaBlend};
    drawer.Line(tip, upper, pen);
    drawer.Line(upper, lower, pen);
    drawer.Line(lower, tip, pen);
  }
}
