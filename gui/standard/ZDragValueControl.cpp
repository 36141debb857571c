/*
 * Turns mouse, wheel and key events into changes of a parameter value. OnEvent sorts them: a left
 * press taps, starts a drag or leaves the action to the release, moves during a drag go through
 * DragTo, and OnLeftUp carries out the click action if no drag is running. DragFlags holds both
 * the configured click behaviour and the running-drag bit. LastPosition and Remainder carry the
 * drag from one move to the next, so that slow movement adds up.
 */
#include "gui/standard/ZDragValueControl.h"

#include <cmath>
#include <cstdlib>

#include "gui/controls/ZControlWindowSystem.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "gui/windows/ZWindowSystem.h"
#include "settings/ZSettingsNode.h"
#include "params/ZValuePart.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace drag_value {

constexpr int32_t kBackspaceKey = 8;
constexpr int32_t kEndKey = 35;

bool IsEscape(int32_t key) { return key == ZControlEvent::kEscapeKey || key == kBackspaceKey; }
// One range test is enough because the codes follow the Windows virtual-key order: End 35, Home
// 36, then the arrows up to Down.
bool IsArrowOrEnd(int32_t key) { return key >= kEndKey && key <= ZControlEvent::kDownKey; }

const char* const kHelpLines[] = {
    "<control>Click and drag using the left mouse button</control> to change the value.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold "
    "<control>ctrl/cmd</control> to select the default value.",
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
    "precisely.",
    "<control>Home key</control> configures the minimal possible value, conversely <control>end key</control> "
    "setups the maximal one.",
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
    "dragging.",
    "<control>Shift + left mouse button</control> or <control>double-click using left mouse button</control> lets "
    "you edit the value as text. You can use the virtual keyboard or type on your computer keyboard. In some cases "
    "this shows a menu with all possible values instead.",
    "<control>Alt + press then release</control> measures the time between the press and the release and applies "
    "it as time/frequency tap. Usable only for certain values of course.",
};
// Zero-based index of the Shift-click and double-click entry in kHelpLines; it must move along
// when lines are inserted before that entry.
constexpr int32_t kTextEntryLine = 5;

}  // namespace drag_value

// Spreads 1000 units over the items: 10 items give 100 units a step, 300 give 3. No items, or more
// than 1000, give 1. The result is at least 1, which DragTo needs as its divisor.
int32_t ZDragValueControl::UnitsPerStepFor(int32_t itemCount) {
  return itemCount >= 1 && itemCount <= 1000 ? 1000 / itemCount : 1;
}

ZDragValueControl::ZDragValueControl(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue)
    : ZValueControl(parent, name, value, ownsValue, nullptr, false) {
  ValueFlags |= kHorizontalBarFlag;
  UnitsPerStep = UnitsPerStepFor(value != nullptr ? value->GetValueCount() : 0);
}

void ZDragValueControl::SetValue(ZValuePart* value, bool owns) {
  ZValueControl::SetValue(value, owns);
  // The new value may have another item count, so the step width is worked out again; no value
  // counts as 0 items.
  UnitsPerStep = UnitsPerStepFor(value != nullptr ? value->GetValueCount() : 0);
}

void ZDragValueControl::ExportHelpInfo(ZDataNode& node) {
  ZValueControl::ExportHelpInfo(node);
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(drag_value::kHelpLines)); ++i) {
    if (i == drag_value::kTextEntryLine && !OffersTextEntry()) continue;
    node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(drag_value::kHelpLines[i]));
  }
}

int32_t ZDragValueControl::GetCursorAt(ZPoint point) {
  // Places where a click acts come first and return 4; only then do the running drag and its
  // direction decide.
  if ((DragFlags & (kClickShowsValueMenu | kClickStepsItems)) != 0) return 4;
  if (OffersTextEntry() && Window()->HasPlatformWindow() && (GetKeyModifiers() & ZControlEvent::kShiftKey) != 0) return 4;
  if (IsClickOnlyAt(point)) return 4;
  if (IsDragging()) return 13;
  return (DragFlags & kHorizontalDrag) != 0 ? 12 : 11;
}

void ZDragValueControl::StartDrag(ZPoint at) {
  DragFlags |= kDragging;
  LastPosition = at;
  // A fraction left by an earlier drag must not count towards this one.
  Remainder = 0;
  // Kept so that Escape or Backspace can bring this value back during the drag.
  if (Value != nullptr) StartValue = Value->GetNormalized();
}

bool ZDragValueControl::ValueMenuApplies() const {
  // UnitsPerStep of at least 2 means at most 500 items, since 1000 / 500 is 2 but 1000 / 501 is 1;
  // longer lists are entered as text.
  return UnitsPerStep >= 2 && Value != nullptr && SecondValue == nullptr && Value->GetValueCount() > 0 &&
         (ValueFlags & kValueMenuFlag) != 0;
}

void ZDragValueControl::EnterOrChoose() {
  if (ValueMenuApplies())
    ShowValueMenu();
  else
    EnterValueByText(false);
}

void ZDragValueControl::DragTo(const ZControlEvent& event, ZPoint at) {
  // Right or up is positive; y grows downwards, so the vertical difference is taken the other way
  // round.
  const int32_t movement = (DragFlags & kHorizontalDrag) != 0 ? at.x - LastPosition.x : LastPosition.y - at.y;
  ZWindowSystem* system = ZControlWindowSystem();
  const double scale = system != nullptr ? system->GetDpiScale(*Window()) : 1.0;
  // Dividing by the DPI scale makes the same distance count equally on scaled screens: at a scale
  // of 2, 20 pixels count as 10.
  const int32_t units =
      static_cast<int32_t>(std::rint(kUnitsPerPixel * movement / (scale > 0.0 ? scale : 1.0))) + Remainder;
  // Units short of a full step wait for the next move. With 100 units a step, 250 units give 2
  // steps and keep 50; -250 give -2 and keep -50, as integer division rounds towards zero.
  Remainder = units % UnitsPerStep;
  int32_t steps = units / UnitsPerStep;
  // A plain left drag goes four or two times as fast. Ctrl or the middle button keeps single
  // steps, and so does a UnitsPerStep above 1, where a factor would skip items.
  if (!KeyHeld(event, ZControlEvent::kControlKey) && !MiddlePressed && UnitsPerStep == 1)
    steps *= (DragFlags & kCoarseDoubles) != 0 ? 2 : 4;
  if (steps != 0 && Value != nullptr) FinishEdit(Value->StepFine(steps));
  // A move event at the anchor itself, such as one caused by putting the pointer back, ends here
  // and does not move the pointer again.
  if (at.x == LastPosition.x && at.y == LastPosition.y) return;
  // The pointer goes back where the drag is, so the drag can go on past
  // the screen's edge; a touch, a window without a platform window or a
  // window system that does not move it leaves the drag following events.
  const bool moved = event.touch <= 0 && Window()->HasPlatformWindow() && system != nullptr &&
                     system->SetCursorPos(*Window(), ZPoint{LastPosition.x + PositionInWindow.x,
                                                            LastPosition.y + PositionInWindow.y});
  // With the pointer put back, the anchor stays and the next event is measured from it; otherwise
  // the anchor follows, or the same distance would count twice.
  if (!moved) LastPosition = at;
}

int32_t ZDragValueControl::OnLeftUp(const ZControlEvent& event, ZPoint at) {
  // A release whose press was not taken here is left unhandled.
  if (!LeftPressed) return 0;
  // A press that started a drag ends here even if the pointer did not move, so the click actions
  // below belong to presses that started none.
  if (IsDragging()) {
    EndDrag();
    return 1;
  }
  if (KeyHeld(event, ZControlEvent::kAltKey)) {
    Tap(false, false);
  } else if ((DragFlags & kClickStepsItems) != 0 && !KeyHeld(event, ZControlEvent::kControlKey)) {
    StepItem(1);
  } else if ((DragFlags & kClickShowsValueMenu) != 0) {
    // Asks less than ValueMenuApplies: neither the step width nor kValueMenuFlag matters, because
    // DragFlags has already chosen the menu.
    if (Value != nullptr && SecondValue == nullptr && Value->GetValueCount() > 0) ShowValueMenu();
  } else if (OffersTextEntry() && (KeyHeld(event, ZControlEvent::kShiftKey) || IsClickOnlyAt(at))) {
    EnterOrChoose();
  }
  return 1;
}

int32_t ZDragValueControl::OnKeyDown(const ZControlEvent& event) {
  const int32_t key = event.keyCode;
  const bool ctrl = KeyHeld(event, ZControlEvent::kControlKey);
  if (drag_value::IsEscape(key)) {
    if (!IsDragging()) return ZValueControl::OnEvent(event);
    // Puts back the value noted by StartDrag before the change is announced. The dragging bit
    // stays set, so further movement goes on from there.
    if (Value != nullptr) Value->SetNormalized(StartValue);
    ExecuteOnChange(*this);
    Refresh();
    return 1;
  }
  return StepByKey(key, ctrl, false) ? 1 : ZValueControl::OnEvent(event);
}

int32_t ZDragValueControl::OnEvent(const ZControlEvent& event) {
  const ZPoint at = EventPoint(event);
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      DragFlags &= static_cast<uint8_t>(~kDragging);
      // These tests mirror OnLeftUp. The empty branches keep a drag from starting, and the clear
      // dragging bit then lets the release act: with kClickStepsItems the press does nothing and
      // the release calls StepItem(1).
      if (KeyHeld(event, ZControlEvent::kAltKey)) {
        if (Value != nullptr) Tap(true, false);
      } else if ((DragFlags & (kClickShowsValueMenu | kClickStepsItems)) != 0) {
      } else if (OffersTextEntry() && KeyHeld(event, ZControlEvent::kShiftKey)) {
        // The release acts.
      } else if (OffersTextEntry() && IsClickOnlyAt(at)) {
      } else {
        StartDrag(at);
      }
      return 1;
    case ZControlEvent::kLeftUp: return OnLeftUp(event, at);
    case ZControlEvent::kLeftDoubleClick:
      EndDrag();
      if (KeyHeld(event, ZControlEvent::kAltKey)) {
        if (Value != nullptr) Tap(true, false);
      } else if ((DragFlags & kClickShowsValueMenu) != 0) {
      } else if (OffersTextEntry()) {
        EnterOrChoose();
      } else {
        StartDrag(at);
      }
      return 1;
    case ZControlEvent::kMiddleDown:
      DragFlags |= kDragging;
      LastPosition = at;
      return 1;
    case ZControlEvent::kMiddleUp: EndDrag(); return 1;
    case ZControlEvent::kRightDown:
    case ZControlEvent::kRightDoubleClick:
      EndDrag();
      if (KeyAlone(event, ZControlEvent::kAltKey)) {
        if (SecondValue != nullptr) Tap(true, true);
        return 1;
      }
      if (KeyAlone(event, ZControlEvent::kControlKey) && (DragFlags & kClickStepsItems) != 0) {
        StepItem(-1);
        return 1;
      }
      return ZValueControl::OnEvent(event);
    case ZControlEvent::kRightUp:
      if (KeyHeld(event, ZControlEvent::kAltKey)) {
        // The release counts only if a tap start was recorded.
        if (SecondValue != nullptr && TapStart() != 0) Tap(false, true);
        return 1;
      }
      // The parameter menu, or both values back to their defaults (without
      // a value only the second one).
      ResetToDefault(&event);
      return 1;
    case ZControlEvent::kMove:
      if (!IsDragging()) return ZValueControl::OnEvent(event);
      DragTo(event, at);
      return 1;
    case ZControlEvent::kWheel: {
      if ((event.modifiers & kModifierKeys) != 0) return ZValueControl::OnEvent(event);
      const int32_t steps = WheelSteps(event.value);
      // One wheel step counts as four fine steps, so 2 become 8.
      if (Value != nullptr && steps != 0) FinishEdit(Value->StepFine(4 * steps));
      return 1;
    }
    case ZControlEvent::kKeyDown: return OnKeyDown(event);
    case ZControlEvent::kKeyUp:
      if (drag_value::IsArrowOrEnd(event.keyCode)) return 1;
      if (drag_value::IsEscape(event.keyCode) && IsDragging()) return 1;
      return ZValueControl::OnEvent(event);
    case ZControlEvent::kMouseLeave:
    // The drag stops once the pointer or the focus is gone, and the base class still gets the
    // event.
    case ZControlEvent::kFocusLost: EndDrag(); return ZValueControl::OnEvent(event);
    default: return ZValueControl::OnEvent(event);
  }
}
