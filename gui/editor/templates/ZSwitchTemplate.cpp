/*
 * Maps presses on the control to whole states of a normalized value and paints the state read back
 * from it. ReadTemplate fills the fields first; FrameCount then decides nearly everything, from
 * the number of cells painted to which half of OnEvent runs. A press becomes a state index there,
 * and SetState or Toggle stores it, runs the change handling and asks for a repaint. Painting
 * works from the value rather than from a remembered state, so no second copy of the state has to
 * be kept in step.
 */
#include "gui/editor/templates/ZSwitchTemplate.h"

#include <algorithm>
#include <cmath>

#include "graphics/ZControlDrawer.h"
#include "gui/controls/ZControlEvent.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

namespace switch_template {

constexpr uint8_t kModifierKeys = ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey;
constexpr int32_t kHandCursor = 4;

// True for Ctrl with neither Alt nor Shift; bits of the modifiers outside the mask are ignored.
bool CtrlAlone(const ZControlEvent& event) { return (event.modifiers & kModifierKeys) == ZControlEvent::kControlKey; }

// The swap option of the reset gesture (plain right click resets): off in
// this system.
constexpr bool kSwapResetGesture = false;

// Only the low eight bits are kept, so numbers outside the range wrap instead of saturating: 256
// becomes 0 and -1 becomes 255.
uint8_t ReadByte(const ZDataNode& element, const char* key, int32_t fallback) {
  return static_cast<uint8_t>(ZTemplateReadInt(element, key, fallback) & 0xFF);
}

// Element names compare ignoring ASCII case.
bool IsItem(const ZDataNode& node) {
  // The length test comes first because the comparison covers four characters only and would also
  // accept a longer name such as "items".
  const ZString& name = node.Name();
  return name.Length() == 4 && name.CompareNoCase(0, ZString("item"), 0, 4) == 0;
}

}  // namespace switch_template

void ZSwitchTemplate::ReadTemplate(ZDataNode& element, ZImageRegistry* registry) {
  // The knob's reading has to come first: Image, FrameCount and the width are used immediately
  // below.
  ZKnobTemplate::ReadTemplate(element, registry);
  // The height of one frame: a strip 120 high with 3 frames gives 40. The maximum keeps a frame
  // count of 0 from dividing by zero.
  const int32_t pictureHeight = ZHasVariants(Image) ? ZLastVariant(Image).Height() / std::max(FrameCount, 1) : 0;
  FrameHeight = ZTemplateReadInt(element, "height", pictureHeight);
  SetSize(Width(), FrameHeight);
  // "size" replaces both control dimensions, but FrameHeight keeps what "height" or the picture
  // gave.
  if (ZTemplateAttribute(element, "size") != nullptr) {
    const ZPoint size = ZTemplateReadIntPair(element, "size", ZPoint{0, 0});
    SetSize(size.x, size.y);
  }
  RectEnabled = ZTemplateReadInt(element, "rectenable", 0) != 0;
  if (RectEnabled) {
    RectColor0 = ZColor::FromText(element.GetAttributeText(ZHashedName("rectcolor0"), ZString()));
    RectColor1 = ZColor::FromText(element.GetAttributeText(ZHashedName("rectcolor1"), ZString()));
    RectFilled0 = switch_template::ReadByte(element, "rectfilled0", 255);
    RectFilled1 = switch_template::ReadByte(element, "rectfilled1", 255);
    RectRound = ZTemplateReadInt(element, "rectround", 0);
  }
  FontTemplate.Read(element);
  // The switch's own element decides its disabled alpha, as for the knob.
  FontTemplate.DisabledAlpha = ZFontTemplate::GetDisabledAlpha(element);
  Spacing = ZTemplateReadInt(element, "spacing", 0);
  Blend = ZTemplateReadInt(element, "blend", 0) != 0;
  ClickSwitch = ZTemplateReadInt(element, "clickswitch", 1) != 0;
  Arrows = ZTemplateReadInt(element, "arrows", 0) != 0;
  Vertical = ZTemplateReadInt(element, "vertical", 0) != 0;
  BitmapAlpha = switch_template::ReadByte(element, "bitmapalpha", 255);
  Alpha0 = switch_template::ReadByte(element, "alpha0", 255);
  Alpha1 = switch_template::ReadByte(element, "alpha1", 255);
  MinClickAlpha = switch_template::ReadByte(element, "minclickalpha", 0);
  for (ZDataNode* child = element.SubItems().First(); child != nullptr; child = child->Next()) {
    if (!switch_template::IsItem(*child)) continue;
    Item item;
    // Kept as a state number, not a normalized value; OnEvent divides it by the highest state
    // index when the item is pressed.
    item.value = child->GetRequiredAttribute(ZHashedName("value")).GetDouble();
    const ZPoint pos = ZTemplateRequireIntPair(*child, "pos");
    const ZPoint size = ZTemplateRequireIntPair(*child, "size");
    item.x0 = pos.x;
    item.y0 = pos.y;
    // The far edges are inclusive, hence the -1: position 10 with size 20 covers 10 to 29.
    item.x1 = pos.x + size.x - 1;
    item.y1 = pos.y + size.y - 1;
    Items.push_back(item);
  }
}

// --- painting

ZRect ZSwitchTemplate::CellRect(int32_t i, int32_t n) const {
  const int32_t w = Width();
  const int32_t h = Height();
  if (n == 1) return ZRect{0, 0, w - 1, h - 1};
  const int32_t s = ZTemplateRound(Spacing * ScaleX);
  // One spacing is added to the length so that every cell can own a gap after it, the last gap
  // falling just outside the control. With width 100, spacing 4 and 3 cells the step is 104 and
  // the cells are 0-29, 34-64 and 69-99.
  const int32_t step = (Vertical ? h : w) + s;
  // Multiplying before dividing spreads the remainder over the cells; a cell length rounded once
  // would leave pixels over at the end.
  const int32_t a = i * step / n;
  const int32_t b = (i + 1) * step / n - s - 1;
  return Vertical ? ZRect{0, a, w - 1, b} : ZRect{a, 0, b, h - 1};
}

void ZSwitchTemplate::PaintContent(ZControlDrawer& drawer) {
  const uint8_t drawState = drawer.GetStateFlags();
  if (!RectEnabled) {
    // The alternative picture applies only to a one-state switch, and its 0.5 threshold matches
    // the one in Toggle.
    const bool on = FrameCount <= 1 && ZHasVariants(ImageOn) && PaintedValue(drawState) >= 0.5;
    PaintKnob(drawer, drawState, on ? &ImageOn : nullptr);
    return;
  }
  const int32_t n = FrameCount;
  // A count of 0 must stop here, since CellRect divides by it.
  if (n <= 0 || Width() < 1 || Height() < 1 || !IsVisibleWithParents()) return;
  const double v = PaintedValue(drawState);
  // With several states the nearest index is selected: 4 states at 0.5 give 1.5, which rounds to
  // 2. A single cell uses -1 for off, which matches no index and so gets the first colour.
  const int32_t selected = n >= 2 ? ZTemplateRound((n - 1) * v) : (v >= 0.5 ? 0 : -1);
  const int32_t radius = ZTemplateRound(RectRound * ScaleX);
  for (int32_t i = 0; i < n; ++i) {
    const bool on = i == selected;
    const ZColor c = on ? RectColor1 : RectColor0;
    const uint8_t f = on ? RectFilled1 : RectFilled0;
    const uint8_t a = ZTemplateScaleAlpha(c.Alpha(), on ? Alpha1 : Alpha0);
    const ZRect cell = CellRect(i, n);
    // A fill byte of 0 draws the outline alone, 255 the fill alone, and values between them a
    // weakened fill under an outline at the full state alpha.
    if (f != 0) {
      ZColor fill = c;
      fill.SetAlpha(ZTemplateScaleAlpha(a, f));
      drawer.FillRoundRectangle(cell, radius, fill, kDrawAlphaBlend);
    }
    if (f != 255) {
      ZColor outline = c;
      outline.SetAlpha(a);
      drawer.RoundRectangle(cell, radius, outline, kDrawAlphaBlend);
    }
  }
}

// --- hits and events

bool ZSwitchTemplate::HitTest(ZPoint point) {
  // Without a minimum alpha, with cells drawn instead of the picture, or with no picture, the
  // whole control counts as hit.
  if (MinClickAlpha == 0 || RectEnabled || !ZHasVariants(Image)) return true;
  const ZBitmap& b = ZImageRegistry::GetBitmapForSize(Image, Width(), false);
  const int32_t bw = b.Width();
  const int32_t bh = b.Height();
  if (bw < 1 || bh < 1) return true;
  const bool strip = FrameCount >= 2;
  const int32_t fh = strip ? bh / FrameCount : bh;
  const int32_t offset = strip ? fh : 0;
  // Control coordinates are stretched onto the bitmap's pixels: x 25 in a control 50 wide falls on
  // column 50 of a picture 100 wide. The clamp keeps points outside the control from reading
  // outside the bitmap.
  const int32_t px = std::clamp(ZTemplateRound((bw - 1) * static_cast<double>(point.x) / std::max(Width(), 1)), 0, bw - 1);
  const int32_t py = std::clamp(
      ZTemplateRound((fh - 1) * static_cast<double>(point.y) / std::max(Height(), 1)) + offset, 0, bh - 1);
  // The pixel's top byte is its alpha.
  return (b.Pixel(px, py) >> 24) >= MinClickAlpha;
}

// The point is brought back to layout pixels because the areas are stored unscaled: at scale 2, 41
// becomes 20.5 and rounds to 20. Where areas overlap, the earlier one in the element wins.
const ZSwitchTemplate::Item* ZSwitchTemplate::ItemAt(ZPoint point) const {
  const int32_t x = ZTemplateRound(point.x / ScaleX);
  const int32_t y = ZTemplateRound(point.y / ScaleY);
  for (const Item& item : Items)
    if (x >= item.x0 && x <= item.x1 && y >= item.y0 && y <= item.y1) return &item;
  return nullptr;
}

// Expects j within 0 to n - 1; state 2 of 4 is stored as 2/3. The value is written before
// ExecuteOnChange so that whatever runs there finds the new state.
void ZSwitchTemplate::SetState(int32_t j, int32_t n) {
  Value->SetNormalized(static_cast<double>(j) / std::max(n - 1, 1));
  ExecuteOnChange(*this);
  Invalidate();
}

void ZSwitchTemplate::Toggle() {
  Value->SetNormalized(Value->GetNormalized() >= 0.5 ? 0.0 : 1.0);
  ExecuteOnChange(*this);
  Invalidate();
}

int32_t ZSwitchTemplate::PassOn(const ZControlEvent& event) {
  // The sibling search works in the parent's coordinates, so the parent converts the event's
  // point.
  ZControl* below = Parent() != nullptr ? FindNextSiblingAt(Parent()->EventPoint(event), true) : nullptr;
  if (below == nullptr) return ZControl::OnEvent(event);
  ZControlEvent handed = event;
  handed.control = below;
  return SendEvent(*below, handed, false);
}

// The order of the tests sets the priority: a missing value, then one state, then for several
// states the item areas, arrows, click stepping and finally the pointer's position. Events not
// handled go straight to ZControl, not through the knob's handling.
int32_t ZSwitchTemplate::OnEvent(const ZControlEvent& event) {
  const int32_t type = event.type;
  if (Value == nullptr)
    return type == ZControlEvent::kLeftDown || type == ZControlEvent::kRightDown ? 1 : ZControl::OnEvent(event);
  const ZPoint p = EventPoint(event);
  const int32_t n = FrameCount;
  if (n <= 1) {
    switch (type) {
      case ZControlEvent::kLeftDown:
        if (!HitTest(p)) return PassOn(event);
        // Press and release have separate flags; setting both would toggle twice in one click and
        // end where it began.
        if (ToggleOnPress) Toggle();
        return 1;
      case ZControlEvent::kLeftUp:
        if (ToggleOnRelease) Toggle();
        return 1;
      case ZControlEvent::kRightDown:
        if (switch_template::CtrlAlone(event)) {
          Value->ResetToDefault();
          ExecuteOnChange(*this);
          Invalidate();
        }
        return 1;
      default: return ZControl::OnEvent(event);
    }
  }
  const auto g = [n](double x) { return ZTemplateRound((n - 1) * x); };
  if (type == ZControlEvent::kRightUp) {
    // In plain click stepping the right button steps back, and this test precedes the reset, so
    // Ctrl does not reset in that mode. Adding n - 1 before the modulo avoids a negative index:
    // state 0 of 4 goes to 3.
    if (!Arrows && ClickSwitch && Items.empty()) {
      SetState((g(Value->GetNormalized()) + n - 1) % n, n);
      return 1;
    }
    if (switch_template::CtrlAlone(event) != switch_template::kSwapResetGesture) {
      Value->ResetToDefault();
      ExecuteOnChange(*this);
      Invalidate();
      return 1;
    }
    return ZControl::OnEvent(event);
  }
  if (type != ZControlEvent::kLeftDown) return ZControl::OnEvent(event);
  if (!Items.empty()) {
    if (const Item* item = ItemAt(p)) {
      Value->SetNormalized(item->value / std::max(n - 1, 1));
      ExecuteOnChange(*this);
      Invalidate();
    }
    // A press between the areas is consumed without changing the value.
    return 1;
  }
  if (Arrows) {
    // The left half adds n - 1, which modulo n is one step back.
    const int32_t d = p.x < Width() / 2 ? n - 1 : 1;
    SetState((g(Value->GetNormalized()) + d) % n, n);
    return 1;
  }
  if (ClickSwitch) {
    if (!HitTest(p)) return PassOn(event);
    SetState((g(Value->GetNormalized()) + 1) % n, n);
    return 1;
  }
  // The control is divided evenly, ignoring the spacing: with 3 states and width 90, x 70 gives
  // 2.33 and selects state 2. At the far edge the product equals n, so it is limited to n - 1.
  const double t = Vertical ? static_cast<double>(p.y) / std::max(Height(), 1)
                            : static_cast<double>(p.x) / std::max(Width(), 1);
  SetState(std::min(static_cast<int32_t>(n * std::clamp(t, 0.0, 1.0)), n - 1), n);
  return 1;
}

int32_t ZSwitchTemplate::GetCursorAt(ZPoint point) {
  if (!HitTest(point)) return -1;
  if (Items.empty()) return switch_template::kHandCursor;
  return ItemAt(point) != nullptr ? switch_template::kHandCursor : ZControl::GetCursorAt(point);
}
