// The parts of controls the textured style paints on their request: list
// and menu item backgrounds, tabs, menu bar items, tree buttons and lines,
// splitters and control check box icons, and the scroll bar's hit test
// and mouse handling with the record's arrow size. User-interface thread,
// inside a window's paint.
#include <algorithm>

#include "graphics/ZDrawer.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/styles/ZTexturedStyle.h"

namespace {

// Item flags and style state are separate sets of bits: 0x08 means selected in the first and
// pressed in the second. The painting methods translate between them bit by bit and must not pass
// one for the other.
constexpr uint8_t kItemEnabledBit = 0x04;
constexpr uint8_t kItemSelectedBit = 0x08;
constexpr uint8_t kStateEnabled = 0x01;
constexpr uint8_t kStatePressed = 0x08;
constexpr int32_t kMenuType = 23;
constexpr int32_t kVScrollBarType = 16;
constexpr int32_t kInversionByParent = 2;
constexpr int32_t kInversionAutomatic = 3;
// A face drawn at less than this alpha lets the parent's ground show
// through it.
constexpr int32_t kHalfCover = 128;

// The look-inversion flag as the control framework saved it before paint.
void RestoreSavedLook(ZControl* control) {
  control->SetLookInverted((control->InversionFlags & ZControl::kSavedLookInvertedFlag) != 0);
}

// An alpha scaled as painting scales it: ((alpha + 1) x by) / 256.
int32_t DrawnAlpha(int32_t alpha, int32_t by) { return ((alpha + 1) * by) >> 8; }

// The weights add up to 65535, so white comes out as 254 and black as 0. Pure green gives 149,
// which the callers' limit of 128 counts as light.
int32_t Luminance(ZColor c) { return (c.Red() * 19595 + c.Green() * 38469 + c.Blue() * 7471) / 65536; }

ZColor BlackOrWhite(bool black, uint8_t alpha) {
  ZColor c(black ? 0xFF000000u : 0xFFFFFFFFu);
  c.SetAlpha(alpha);
  return c;
}

// Applies the inversion of the look the control's own state chooses.
uint8_t ApplyItemInversion(const ZTexturedElement& element, ZControl* control, uint8_t stateFlags) {
  uint8_t alpha = 0;
  const ZTexturedState& look = element.states[element.ChooseState(stateFlags, alpha)];
  // A true result means the look followed the parent; here the flag saved before painting replaces
  // that choice.
  if (look.ApplyInversion(control, alpha)) RestoreSavedLook(control);
  return control->InversionFlags;
}

}  // namespace

// Sets the control's inverted look from the rectangle's inversion mode. The result is true only
// when the parent's look was followed, which lets a caller put another look in its place; a fixed
// mode, a brightness decision and a null control all give false.
bool ZTexturedState::ApplyInversion(ZControl* control, uint8_t alpha) const {
  if (control == nullptr) return false;
  const auto followParent = [control] {
    // A control without a parent counts as not inverted.
    control->SetLookInverted(control->Parent() != nullptr && control->Parent()->IsLookInverted());
    return true;
  };
  switch (rectangle.inversion) {
    case 0:
      control->SetLookInverted(false);
      return false;
    case 1:
      control->SetLookInverted(true);
      return false;
    case kInversionByParent:
      return followParent();
    case kInversionAutomatic: {
      ZColor fill = rectangle.color;
      ZColor outline = rectangle.rectangleColor;
      ColorizeRectangle(control, fill, outline);
      if (fill.Alpha() == 0) {
        // A look that fills nothing shows its image under the text (a
        // button's face), else its parent's ground (a check box's caption
        // on a light window reads dark).
        fill = FaceColor(control);
        // The face counts only if enough of it is really drawn. With a rectangle alpha of 255 and
        // a state alpha of 127 an opaque face is drawn at (256 x 127) / 256 = 127, which is below
        // 128, so the parent decides.
        const int32_t drawn = DrawnAlpha(rectangle.alpha, alpha);
        if (DrawnAlpha(fill.Alpha(), drawn) < kHalfCover) return followParent();
      }
      ZStyles* style = control->GetStyle();
      const bool physical = style != nullptr && style->GetMetric(kMetricAutoColorInvertPhysical) != 0;
      // The two measures can disagree: pure blue has a weighted brightness of 29 but a largest
      // channel of 255. With a limit of 128 only the second inverts the look. Without a style the
      // largest channel and 128 are used.
      const int32_t brightness = physical ? (fill.Red() * 19595 + fill.Green() * 38469 + fill.Blue() * 7471) >> 16
                                          : std::max({fill.Red(), fill.Green(), fill.Blue()});
      const int32_t limit = style != nullptr ? style->GetMetric(kMetricAutoColorInvertLimit) : 128;
      // A brightness equal to the limit already counts as bright.
      control->SetLookInverted(brightness >= limit);
      return false;
    }
    default:
      return false;
  }
}

// The cast also catches a null control, so it has to come before ControlType is read. The arrow's
// length is taken along the bar: its height for a vertical bar, its width for a horizontal one.
int32_t ZTexturedStyle::HandleScrollBarMouse(ZControl* control, ZControlEvent& mouse, int32_t argument) {
  auto* bar = dynamic_cast<ZScrollBar*>(control);
  if (bar == nullptr) return 0;
  const ZScrollBarElement& record = control->ControlType == kVScrollBarType ? vScrollBar : hScrollBar;
  return bar->HandleMouse(control->ControlType == kVScrollBarType ? record.arrowSize.cy : record.arrowSize.cx, mouse,
                          argument);
}

int32_t ZTexturedStyle::HitTestScrollBar(ZControl* control, ZPoint point) {
  auto* bar = dynamic_cast<ZScrollBar*>(control);
  if (bar == nullptr) return 0;
  const bool vertical = control->ControlType == kVScrollBarType;
  const ZScrollBarElement& record = vertical ? vScrollBar : hScrollBar;
  // The least thumb size is handed to the bar before the hit test, which would otherwise run with
  // whatever size the bar held before.
  bar->MinimalThumbSize = vertical ? record.minimalLocator.cy : record.minimalLocator.cx;
  return bar->HitTest(vertical ? record.arrowSize.cy : record.arrowSize.cx, point);
}

void ZTexturedStyle::PaintControlCheckBox(ZControl* control, ZDrawer& drawer, int32_t checkState, ZRect rect) {
  // The masks are stored as on, off, grayed, while checkState uses 0 for off and 2 for grayed; any
  // other value shows the "on" icon.
  ZAlphaMask& icon = controlCheckBoxMasks[checkState == 2 ? 2 : (checkState == 0 ? 1 : 0)];
  const uint8_t state = drawer.GetStateFlags();
  const double factor = StateAlpha(state);
  ZColor color;
  GetColor(color, 1, control, state);
  // The icon's alpha is scaled by the state first and then by the text colour's alpha. With 255, a
  // factor of 0.5 and an opaque colour this gives 127, then (256 x 127) / 256 = 127. The cap at
  // 255 keeps a factor above 1 from overflowing the byte.
  const int32_t a = std::min(static_cast<int32_t>(controlCheckBoxAlpha * factor), 255);
  color.SetAlpha(static_cast<uint8_t>(((color.Alpha() + 1) * a) / 256));
  drawer.DrawMaskFitted(rect, &icon, ZRect{0, 0, icon.Width() - 1, icon.Height() - 1}, 0, color, kDrawAlphaBlend);
}

// Paints the selected ground first and the highlight over it, and returns the control's inversion
// flags for the text that follows. An item that is neither selected nor highlighted paints nothing
// and gets back the look saved before painting.
uint8_t ZTexturedStyle::PaintListItemBackground(ZControl* control, ZDrawer& drawer, ZRect rect, uint32_t itemFlags,
                                                bool withHighlight) {
  if (control == nullptr) return 0;
  const bool menu = control->ControlType == kMenuType;
  ZTexturedElement& selected = menu ? menuSelectedItem : listSelectedItem;
  ZTexturedElement& highlight = menu ? menuSelector : listSelector;
  uint8_t state = drawer.GetStateFlags();
  // Only the enabled bit can be taken away: an enabled item in a disabled control is still painted
  // as disabled.
  if ((itemFlags & kItemEnabledBit) == 0) state = static_cast<uint8_t>(state & ~kStateEnabled);
  if ((itemFlags & kItemSelectedBit) != 0) {
    selected.Paint(control, drawer, rect, state, true);
    if (withHighlight) highlight.Paint(control, drawer, rect, state, true);
  } else if (withHighlight) {
    highlight.Paint(control, drawer, rect, state, true);
  } else {
    RestoreSavedLook(control);
    return control->InversionFlags;
  }
  // The look comes from the selected item's element, also when only the highlight was painted, and
  // from the control's own state rather than the item's adjusted one.
  return ApplyItemInversion(selected, control, control->GetStyleState());
}

void ZTexturedStyle::PaintTreeButton(ZControl* control, ZDrawer& drawer, ZRect rect, int32_t centerX, int32_t centerY,
                                     bool open) {
  const ZColor line = TreeLineColor(control);
  // Black against a light line colour, white against a dark one, with the line's alpha. A closed
  // node is a disc in the line colour with a cross in this contrast; an open one is filled with
  // the contrast and has no cross.
  const ZColor contrast = BlackOrWhite(Luminance(line) >= 128, line.Alpha());
  const ZPoint centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  // A width of 12 gives a radius of 4, which leaves a margin inside the rectangle.
  const int32_t radius = rect.Width() / 2 - 2;
  drawer.FillCircle(centre, radius, open ? contrast : line, kDrawAlphaBlend);
  drawer.Circle(centre, radius, line, kDrawAlphaBlend);
  if (open) return;
  // The cross is inset from the rectangle's edges, not from the circle: with an offset of 3, a
  // rectangle from 10 to 22 gets a stroke from 13 to 19.
  const int32_t d = treeParentCrossOffset;
  const ZPen pen{contrast, 1, kDrawAlphaBlend};
  drawer.Line(ZPoint{rect.left + d, centerY}, ZPoint{rect.right - d, centerY}, pen);
  drawer.Line(ZPoint{centerX, rect.top + d}, ZPoint{centerX, rect.bottom - d}, pen);
}

void ZTexturedStyle::PaintTreeLine(ZControl* control, ZDrawer& drawer, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  drawer.Line(ZPoint{x0, y0}, ZPoint{x1, y1}, ZPen{TreeLineColor(control), 1, kDrawAlphaBlend});
}

// Shared by the lines and the buttons so that both match. With inversion on, the text colour is
// replaced by plain black or white, whichever contrasts with it, and only its alpha is kept. A
// null control is treated as enabled.
ZColor ZTexturedStyle::TreeLineColor(const ZControl* control) {
  ZColor color;
  GetColor(color, 1, control, control != nullptr ? control->GetStyleState() : kStateEnabled);
  if (treeInvertLineColor != 0) color = BlackOrWhite(Luminance(color) >= 128, color.Alpha());
  return color;
}

uint8_t ZTexturedStyle::PaintTab(ZControl* control, ZDrawer& drawer, ZRect rect, bool selected) {
  return PaintBarItem(selected ? tabSet.selectedItem : tabSet.item, control, drawer, rect, drawer.GetStateFlags());
}

uint8_t ZTexturedStyle::PaintMenuBarItem(ZControl* control, ZDrawer& drawer, ZRect rect, bool selected, bool enabled) {
  uint8_t state = drawer.GetStateFlags();
  if (!enabled) state = static_cast<uint8_t>(state & ~kStateEnabled);
  return PaintBarItem(selected ? menuBar.selectedItem : menuBar.item, control, drawer, rect, state);
}

// The element is painted even without a control; only the inversion needs one. Unlike list items,
// the look is chosen with the same state the item was painted in.
uint8_t ZTexturedStyle::PaintBarItem(ZTexturedElement& element, ZControl* control, ZDrawer& drawer, ZRect rect,
                                     uint8_t state) {
  element.Paint(control, drawer, rect, state, true);
  if (control == nullptr) return 0;
  return ApplyItemInversion(element, control, state);
}

void ZTexturedStyle::PaintSplitter(ZControl* control, ZDrawer& drawer, ZRect rect, int32_t direction, bool pressed) {
  // The drawer's own pressed bit is cleared first, so that only the argument decides whether the
  // splitter looks pressed.
  uint8_t state = static_cast<uint8_t>(drawer.GetStateFlags() & ~kStatePressed);
  if (pressed) state |= kStatePressed;
  (direction == 2 ? splitterV : splitterH).Paint(control, drawer, rect, state, true);
}
