// ZXYPad: construction, the point model and editing (the painting is in
// gui/controls/ZXYPadPaint.cpp).
#include "gui/controls/ZXYPad.h"

#include <cmath>
#include <cstdlib>

#include "core/ZColorText.h"
#include "graphics/ZFont.h"
#include "graphics/ZFontInstance.h"
#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/windows/ZWindowSystem.h"
#include "params/ZValuePart.h"
#include "params/multi/ZXYPadPoints.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace xy_pad {

constexpr uint8_t kModifierKeys = ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey;
constexpr int32_t kBackspaceKey = 8;
constexpr int32_t kEndKey = 35;
constexpr int32_t kHomeKey = 36;
// A drag divides by at least this many pixels, so small pads do not make
// the values jump.
constexpr double kMinimumDragSpan = 200.0;
constexpr double kFineDrag = 0.2;

bool Held(const ZControlEvent& e, uint8_t key) { return (e.modifiers & key) != 0; }
bool IsEscape(int32_t key) { return key == ZControlEvent::kEscapeKey || key == kBackspaceKey; }
// Key codes compare as a range: starting at End (35), it takes in Home (36) and runs on to the
// Down arrow, the keys OnKeyDown handles itself.
bool IsArrowOrEnd(int32_t key) { return key >= kEndKey && key <= ZControlEvent::kDownKey; }

// Inside the disc of radius 0.5 about the centre.
void ClampToDisc(double& u, double& v) {
  // Maps 0..1 to -1..1, so the disc becomes the unit circle. A point outside is pulled straight
  // towards the centre onto the rim and keeps its direction: (1, 1) has the length 1.414 and comes
  // back as about (0.854, 0.854). Points inside pass through unchanged.
  double px = 2.0 * u - 1.0;
  double py = 2.0 * v - 1.0;
  const double m2 = px * px + py * py;
  if (m2 > 1.0) {
    const double m = std::sqrt(m2);
    px /= m;
    py /= m;
  }
  u = 0.5 * px + 0.5;
  v = 0.5 * py + 0.5;
}

const char* const kHalfRule =
    "If the mouse cursor is in the lower/right half of the XY pad, only X value will be edited. If it is in the "
    "upper/left half, only Y value will be edited.";
const char* const kSummary = "XY pad lets you edit 2 values at once using the 2 dimensions of the screen.";
// Lines ending in a blank take the half rule after them.
const char* const kHelpLines[] = {
    "<control>Click and drag using the left mouse button</control> to change the values.",
    "<control>Hold Alt and click and drag using the left mouse button</control> to change only one of the values. ",
    "<control>Hold Ctrl and click and drag using the left mouse button</control>, or use <control>arrow "
    "keys</control> or <control>mouse wheel</control> to modify the values more precisely.",
    "<control>Click using the right mouse button</control> the select the default values.",
    "<control>Hold Alt and click using the right mouse button</control> the select the default value for one of the "
    "coordinates. ",
    "<control>Home key</control> sets the minimal possible value, conversely <control>end key</control> sets the "
    "maximal one. ",
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
    "dragging.",
};
const char* const kTextEntryLine =
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets "
    "you edit the values as text. You can use the virtual keyboard or type on your computer keyboard. ";

}  // namespace xy_pad

ZXYPad::ZXYPad(ZControl* parent, const ZString& name, const ZString& xLabel, ZValuePart* xValue,
               const ZString& yLabel, ZValuePart* yValue, bool ownsX, bool ownsY, int32_t pointCount)
    : ZValueControl(parent, name, xValue, ownsX, nullptr, false), XLabel(xLabel), YLabel(yLabel) {
  ControlType = 5;  // "display"
  // Two coordinates, not the ends of an interval: never put in order.
  ValueFlags |= kUnorderedIntervalFlag;
  // The base constructor was given no second value; it is bound here, once the unordered flag
  // stands, so that the Refresh below cannot swap the coordinates. Its ownership bit therefore has
  // to be set by hand too.
  SecondValue = yValue;
  if (ownsY) ValueFlags |= kOwnsSecondValueFlag;
  Refresh();
  SetPointCount(pointCount);
}

void ZXYPad::SetPointCount(int32_t n) {
  if (n < 0) n = 0;
  // An unchanged count leaves everything as it is, including Circular and the colours.
  if (n == PointCaptions.Count()) return;
  // Four points make a square pad; other counts keep the handle inside a disc.
  Circular = n != 4;
  if (n < PointCaptions.Count()) PointCaptions.SetCount(n);
  while (PointCaptions.Count() < n) PointCaptions.Add(ZControlContentRef::FromString(ZString(), 24));
  // Captions of the points that remain are kept, but the colours are rebuilt from scratch because
  // each hue is i / n and so depends on the count: four points get the hues 0, 0.25, 0.5 and 0.75.
  PointColors.SetCount(0);
  for (int32_t i = 0; i < n; ++i) {
    ZColor color(0xFF000000u);
    ZColor::FromHSVFloat(color, static_cast<float>(i) / static_cast<float>(n), 0.5f, 0.5f);
    PointColors.Add(color);
  }
}

// Turns the pad into a plain point display. With ShowLabels off, GetPadRect gives the whole client
// rectangle, so the points use the space the axis labels would take.
void ZXYPad::SetPointMode(int32_t n) {
  SetPointCount(n);
  ShowValueText = false;
  ValueTextWithLabels = false;
  ShowLabels = false;
  ShowPointCaptions = true;
  ShowAxes = false;
}

void ZXYPad::ComputePointPositions(int32_t n, double* positions) { ZXYPadPoints::ComputePointPositions(n, positions); }

void ZXYPad::ComputePointWeights(int32_t n, double x, double y, double* weights, double* positions) {
  ZXYPadPoints::ComputePointWeights(n, x, y, weights, positions);
}

void ZXYPad::ReleaseStyle() {
  ZValueControl::ReleaseStyle();
  YLabelMask.Free();
}

int32_t ZXYPad::GetStyleMetric(int32_t n) {
  ZStyles* style = GetStyle();
  // Without a style the metric is 0, so GetPadRect then reserves only the font's line height.
  return style != nullptr ? style->GetMetric(n) : 0;
}

ZRect ZXYPad::GetPadRect() {
  ZRect pad = ClientRect;
  if (!ShowLabels || !LabelsOutside) return pad;
  const ZFont* font = GetFont();
  const int32_t line = font != nullptr && font->Instance() != nullptr ? font->Instance()->LineHeight() : 0;
  // Each label takes one text line plus the style's gap: with a line of 14 and a gap of 2, a Y
  // label moves the left edge in by 16 and an X label raises the bottom by 16. An empty label
  // reserves nothing.
  const int32_t g = line + GetStyleMetric(kMetricLabelGap);
  if (!YLabel.IsEmpty()) pad.left += g;
  if (!XLabel.IsEmpty()) pad.bottom -= g;
  return pad;
}

// Gives the handle in screen direction, v growing downwards, which is why InvertY flips it. The
// clamp changes only the answer, not the values, so values outside the disc are shown on its rim.
// False, with u and v untouched, unless both values are bound.
bool ZXYPad::GetNormalizedHandle(double& u, double& v) const {
  if (Value == nullptr || SecondValue == nullptr) return false;
  u = Value->GetNormalized();
  v = SecondValue->GetNormalized();
  if (InvertY) v = 1.0 - v;
  if (Circular) xy_pad::ClampToDisc(u, v);
  return true;
}

ZPointF ZXYPad::GetHandlePosition() {
  double u = 0.0;
  double v = 0.0;
  // Negative coordinates stand for "no handle" when a value is missing.
  if (!GetNormalizedHandle(u, v)) return ZPointF{-1.0, -1.0};
  const ZRect pad = GetPadRect();
  // The pad's edges are inclusive, hence the + 1: a pad from 0 to 99 is 100 pixels wide, and u =
  // 0.5 lands on pixel 50.
  return ZPointF{pad.left + std::trunc((pad.right - pad.left + 1) * u),
                 pad.top + std::trunc((pad.bottom - pad.top + 1) * v)};
}

// Splits the pad along the diagonal from its lower left to its upper right corner: 1 is the upper
// left half (Y), 0 the lower right (X). In a pad from 0 to 99, the point (10, 10) gives 10 < 89
// and so Y, while (90, 90) gives 90 < 9, false, and so X. The help text describes the same split,
// so the two must change together.
int32_t ZXYPad::HalfValueAt(ZPoint point) {
  const ZRect pad = GetPadRect();
  return point.y - pad.top < pad.right - point.x ? 1 : 0;
}

// --- help and cursor

void ZXYPad::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("control"), ZVariant(ZString(xy_pad::kSummary)));
  auto add = [&node](const char* line) {
    ZString text(line);
    if (text.Length() > 0 && text.At(text.Length() - 1) == u' ') text.Append(ZString(xy_pad::kHalfRule));
    node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(text);
  };
  for (const char* line : xy_pad::kHelpLines) add(line);
  // The text-entry line names no half: it ends in a blank of its own.
  if (OffersTextEntry())
    node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(xy_pad::kTextEntryLine));
}

int32_t ZXYPad::GetCursorAt(ZPoint point) {
  (void)point;
  if (OffersTextEntry() && Window()->HasPlatformWindow() && (GetKeyModifiers() & ZControlEvent::kShiftKey) != 0)
    return 4;
  return Dragging ? 13 : 9;
}

// --- editing

void ZXYPad::DragTo(const ZControlEvent& event, ZPoint at) {
  // Distances are start minus pointer, so moving right or down gives negative numbers; the
  // subtraction below turns a move to the right into a larger u. Needs both values bound, which
  // OnEvent has checked.
  double dx = DragStart.x - at.x;
  double dy = DragStart.y - at.y;
  if (xy_pad::Held(event, ZControlEvent::kControlKey) || MiddlePressed) {
    dx *= xy_pad::kFineDrag;
    dy *= xy_pad::kFineDrag;
  }
  const ZRect pad = GetPadRect();
  // Example: on a pad 100 pixels wide the divisor is 200, so 20 pixels change the value by 0.1, or
  // by 0.02 with Ctrl or the middle button.
  const double w = std::max(xy_pad::kMinimumDragSpan, static_cast<double>(pad.right - pad.left + 1));
  const double h = std::max(xy_pad::kMinimumDragSpan, static_cast<double>(pad.bottom - pad.top + 1));
  double u = Value->GetNormalized();
  double v = SecondValue->GetNormalized();
  if (!OnlyY) u -= dx / w;
  if (!OnlyX) v = InvertY ? v + dy / h : v - dy / h;
  if (Circular) xy_pad::ClampToDisc(u, v);
  // Each call tells the owner by itself, so the owner can see the new X together with the old Y.
  // Both positions were worked out beforehand, so what the owner does in the first call does not
  // alter the v set by the second.
  SetNormalized(u, false);
  SetNormalized(v, true);
  // Nothing to put back when the pointer is on the start point; this also stops the move back from
  // setting off another one.
  if (at == DragStart) return;
  // The pointer goes back where the drag began, so every move adds only
  // its own distance; a touch, or a window system that does not move it,
  // leaves the start following the pointer.
  ZWindowSystem* system = ZControlWindowSystem();
  const bool moved = event.touch <= 0 && Window()->HasPlatformWindow() && system != nullptr &&
                     system->SetCursorPos(*Window(), ZPoint{DragStart.x + PositionInWindow.x,
                                                            DragStart.y + PositionInWindow.y});
  if (!moved) DragStart = at;
}

void ZXYPad::EnterHalfValue(int32_t half) {
  enteringY_ = half == 1;
  EnterValueByText(enteringY_);
  enteringY_ = false;
}

int32_t ZXYPad::OnKeyDown(const ZControlEvent& event, ZPoint at) {
  const int32_t key = event.keyCode;
  // Nudge counts in quarter steps, so an arrow key moves two and a half steps, or a quarter step
  // with Ctrl.
  const int32_t fine = xy_pad::Held(event, ZControlEvent::kControlKey) ? 1 : 10;
  if (xy_pad::IsEscape(key)) {
    if (!Dragging) return ZValueControl::OnEvent(event);
    // Both values are set directly and the owner is told once, so it sees the original pair
    // together. Dragging stays on: further moves go on from the restored values.
    Value->SetNormalized(DragStartX);
    SecondValue->SetNormalized(DragStartY);
    ExecuteOnChange(*this);
    Refresh();
    return 1;
  }
  switch (key) {
    case xy_pad::kEndKey: SetNormalized(1.0, HalfValueAt(at) == 1); return 1;
    case xy_pad::kHomeKey: SetNormalized(0.0, HalfValueAt(at) == 1); return 1;
    case ZControlEvent::kLeftKey: Nudge(-fine, false); return 1;
    case ZControlEvent::kUpKey: Nudge(fine, true); return 1;
    case ZControlEvent::kRightKey: Nudge(fine, false); return 1;
    case ZControlEvent::kDownKey: Nudge(-fine, true); return 1;
    default: return ZValueControl::OnEvent(event);
  }
}

int32_t ZXYPad::OnRightUp(const ZControlEvent& event, ZPoint at) {
  Dragging = false;
  // No context menu: only the reset gesture (Ctrl) does anything.
  if (xy_pad::Held(event, ZControlEvent::kControlKey)) {
    // Ctrl with Alt resets only the coordinate whose half holds the pointer; Ctrl without Alt
    // resets both.
    if (xy_pad::Held(event, ZControlEvent::kAltKey)) {
      Chosen(HalfValueAt(at) == 1)->ResetToDefault();
    } else {
      Value->ResetToDefault();
      SecondValue->ResetToDefault();
    }
  }
  ExecuteOnChange(*this);
  Refresh();
  return 1;
}

int32_t ZXYPad::OnEvent(const ZControlEvent& event) {
  // Everything below, the helpers included, uses both values without checking them again, so an
  // event must not get past this line with one missing.
  if (Value == nullptr || SecondValue == nullptr) return ZValueControl::OnEvent(event);
  const ZPoint at = EventPoint(event);
  const bool shift = xy_pad::Held(event, ZControlEvent::kShiftKey);
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      Dragging = false;
      if (OffersTextEntry() && shift) return 1;  // the release opens the entry
      Dragging = true;
      DragStart = at;
      // Positions at the press, kept for Escape and Backspace to restore.
      DragStartX = Value->GetNormalized();
      DragStartY = SecondValue->GetNormalized();
      OnlyX = false;
      OnlyY = false;
      // The half is chosen once, at the press, and holds for the whole drag, even if the pointer
      // crosses the diagonal or Alt is let go.
      if (xy_pad::Held(event, ZControlEvent::kAltKey)) (HalfValueAt(at) == 1 ? OnlyY : OnlyX) = true;
      return 1;
    case ZControlEvent::kRightDown:
    case ZControlEvent::kRightDoubleClick: return 1;
    case ZControlEvent::kLeftUp:
      if (LeftPressed) {
        SetMousePosition(at);
        // A release after a drag only ends it. The text entry opens when the press did not start a
        // drag and Shift is still held at the release.
        if (Dragging)
          Dragging = false;
        else if (OffersTextEntry() && shift)
          EnterHalfValue(HalfValueAt(at));
      }
      return 1;
    case ZControlEvent::kRightUp: return OnRightUp(event, at);
    case ZControlEvent::kLeftDoubleClick:
      Dragging = false;
      if (!OffersTextEntry()) return ZValueControl::OnEvent(event);
      EnterHalfValue(HalfValueAt(at));
      return 1;
    case ZControlEvent::kMove:
      if (!Dragging) return ZValueControl::OnEvent(event);
      DragTo(event, at);
      return 1;
    case ZControlEvent::kWheel: {
      if ((event.modifiers & xy_pad::kModifierKeys) != 0) return ZValueControl::OnEvent(event);
      const int32_t d = event.value;
      // Whole notches of 120 count as one each, and a smaller delta counts as one in its
      // direction: 240 gives 2, -30 gives -1. Times four quarter steps, a notch moves the value
      // one full step.
      const int32_t s = std::abs(d) >= 120 ? d / 120 : (d > 0) - (d < 0);
      if (s != 0) Nudge(4 * s, HalfValueAt(at) == 1);
      return 1;
    }
    case ZControlEvent::kKeyDown: return OnKeyDown(event, at);
    case ZControlEvent::kKeyUp:
      // Releases are taken for the same keys whose presses the pad handles, so the base does not
      // see half of a key stroke; Escape and Backspace belong to the pad only during a drag.
      if (xy_pad::IsArrowOrEnd(event.keyCode)) return 1;
      if (xy_pad::IsEscape(event.keyCode) && Dragging) return 1;
      return ZValueControl::OnEvent(event);
    // The drag ends where it stands, without restoring the values; the base still gets the event.
    case ZControlEvent::kFocusLost: Dragging = false; return ZValueControl::OnEvent(event);
    default: return ZValueControl::OnEvent(event);
  }
}
