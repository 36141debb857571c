/*
 * Turns mouse, wheel and key events into changes of one value, or of a bottom and a top limit when
 * a second value is given. A press chooses the gesture and records it in DragState and the two
 * press flags; moves act on those bits, and the release ends the drag or carries out what the
 * press left waiting, a text entry or the end of a tap. Absolute drags write the position the
 * style reports under the pointer, while fine drags and the wheel step from the present value.
 * Events without a meaning here go on to ZValueControl. The vertical variant at the end adds its
 * own click spot and help to ZDragValueControl.
 */
#include "gui/standard/ZTracker.h"

#include "gui/controls/ZExecuteOnChange.h"
#include "gui/styles/ZStyles.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace tracker {

constexpr int32_t kBackspaceKey = 8;
constexpr int32_t kEndKey = 35;


// Appends a new node on each call and never replaces one, so the order of the calls is the order
// of the help entries.
void AddItem(ZDataNode& node, const char* text) {
  node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(text));
}

const char* const kSlider =
    "Slider is an alternative to knob control, which is used by dragging the handle horizontally. This way it is "
    "quicker to set the value roughly, but fine tuning is needed to get higher accuracy.";
const char* const kEscapeLine =
    "<control>Esc or Backspace keys</control> restore the original value when either one is pressed during "
    "dragging.";
// A macro and not a constant, because the callers join it to a following literal at compile time.
// It ends in "modifies the " with its blank, so that literal must complete the sentence.
#define TRACKER_FINE_LINE                                                                                       \
  "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse " \
  "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the "

}  // namespace tracker

ZTracker::ZTracker(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue, ZValuePart* secondValue,
                   bool ownsSecondValue)
    : ZValueControl(parent, name, value, ownsValue, secondValue, ownsSecondValue) {
  ControlType = kTrackerType;
  ShowHoverState = true;
  LayoutRatioY = 0;
  // The style's "UnitAlphaTracker" and "UnitColorizeTracker" for the
  // value's text.
  CaptionOpacityIndex = 45;
  CaptionColorIndex = 49;
}

// Without a style there is no text rectangle: the answer is false, and a press counts as one on
// the slider itself.
bool ZTracker::OnText(ZPoint p) {
  ZStyles* style = GetStyle();
  return style != nullptr && style->GetTrackerButtonRect(this).Contains(p.x, p.y);
}

// Only x is handed to the style, so vertical movement does not matter in an absolute drag. Without
// a style the result is 0.0, the bottom of the normalized range.
double ZTracker::PositionAt(ZPoint p) {
  ZStyles* style = GetStyle();
  return style != nullptr ? style->GetTrackerPosition(this, p.x) : 0.0;
}

// False without a second value even while Alt is held, so a caller that passes the result on never
// addresses a missing value.
bool ZTracker::Target(const ZControlEvent& event) const {
  return KeyHeld(event, ZControlEvent::kAltKey) && SecondValue != nullptr;
}

// The order of the tests is the priority of the gestures: Alt, then Ctrl, then text entry, then
// the absolute drag. Alt with Ctrl therefore starts a tap and no fine drag.
int32_t ZTracker::OnLeftDown(const ZControlEvent& event, ZPoint p) {
  DragState &= static_cast<uint8_t>(~kFineDrag);
  leftPress_ = true;
  rightPress_ = false;
  if (KeyHeld(event, ZControlEvent::kAltKey)) {
    if (Value != nullptr) Tap(true, false);
    return 1;
  }
  // Has to be read before the absolute branch below moves the value to the pointer; taken later,
  // Esc would bring back the position of the press instead of the value before it.
  SavedValue = Value != nullptr ? Value->GetNormalized() : 0.0;
  if (KeyHeld(event, ZControlEvent::kControlKey)) {
    DragState |= kFineDrag;
    // The first move is measured from here; a point left over from an earlier gesture would make
    // the value leap.
    LastPoint = p;
  } else if (OffersTextEntry() && (KeyHeld(event, ZControlEvent::kShiftKey) || OnText(p))) {
    // The release opens the text editor.
  } else {
    // The value follows at the press itself, so a click without any movement already sets it.
    DragState |= kAbsoluteDrag;
    SetNormalized(PositionAt(p), false);
  }
  return 1;
}

int32_t ZTracker::OnRightDown(const ZControlEvent& event, ZPoint p) {
  DragState &= static_cast<uint8_t>(~kFineDrag);
  rightPress_ = true;
  leftPress_ = false;
  // Alt has to be the sole modifier here, unlike on the left button. On a single value the press
  // is taken but does nothing.
  if (KeyAlone(event, ZControlEvent::kAltKey)) {
    if (SecondValue != nullptr) Tap(true, true);
  } else if (OffersTextEntry() && (KeyHeld(event, ZControlEvent::kShiftKey) || OnText(p))) {
  } else if (SecondValue == nullptr) {
    // The event goes along because its modifiers decide between the reset and the menu.
    ResetToDefault(&event);
  } else {
    DragState |= kAbsoluteDrag;
    SetNormalized(PositionAt(p), true);
  }
  return 1;
}

int32_t ZTracker::OnKeyDown(const ZControlEvent& event) {
  const bool ctrl = KeyHeld(event, ZControlEvent::kControlKey);
  const bool second = Target(event);
  switch (event.keyCode) {
    case tracker::kBackspaceKey:
    case ZControlEvent::kEscapeKey: {
      // With no drag running there is nothing to restore, so the key keeps whatever meaning the
      // base class gives it.
      if (DragState == 0) return ZValueControl::OnEvent(event);
      // Left drags restore the first value, right drags the top limit,
      // fine drags the value they move.
      const bool intoSecond = (rightPress_ && (DragState & kAbsoluteDrag) != 0) || ((DragState & kFineDrag) && second);
      if (ZValuePart* value = Chosen(intoSecond && SecondValue != nullptr)) value->SetNormalized(SavedValue);
      ExecuteOnChange(*this);
      Refresh();
      return 1;
    }
    default: return StepByKey(event.keyCode, ctrl, second) ? 1 : ZValueControl::OnEvent(event);
  }
}

int32_t ZTracker::OnEvent(const ZControlEvent& event) {
  const ZPoint p = EventPoint(event);
  switch (event.type) {
    case ZControlEvent::kLeftDown: return OnLeftDown(event, p);
    case ZControlEvent::kLeftDoubleClick:
      DragState &= static_cast<uint8_t>(~kFineDrag);
      if (KeyHeld(event, ZControlEvent::kAltKey)) {
        // The second press of two quick taps arrives as a double-click. It must count as a full
        // press, flag included, or the release would be dropped and the tap would never end.
        leftPress_ = true;
        if (Value != nullptr) Tap(true, false);
        return 1;
      }
      if (OffersTextEntry()) {
        // The first click's release has cleared leftPress_, so the release after this double-click
        // is ignored and does not open the editor again.
        EnterValueByText(false);
        return 1;
      }
      return OnLeftDown(event, p);
    case ZControlEvent::kLeftUp: {
      // Ignores a release whose press is not the current gesture, for example after a right press
      // took over and cleared the flag.
      if (!leftPress_) return 1;
      leftPress_ = false;
      // Tested before the text rectangle, so a drag that began on the slider and ends over the
      // text does not open the editor. Setting zero also drops a fine drag begun meanwhile with
      // the middle button.
      if ((DragState & kAbsoluteDrag) != 0) {
        DragState = 0;
        return 1;
      }
      // Remembered before the bit is cleared: a fine drag that happens to end on the text must not
      // open the editor.
      const bool wasFine = (DragState & kFineDrag) != 0;
      DragState &= static_cast<uint8_t>(~kFineDrag);
      if (!wasFine && OffersTextEntry() && (KeyHeld(event, ZControlEvent::kShiftKey) || OnText(p)))
        EnterValueByText(false);
      else if (KeyHeld(event, ZControlEvent::kAltKey))
        Tap(false, false);
      return 1;
    }
    case ZControlEvent::kRightDown: return OnRightDown(event, p);
    case ZControlEvent::kRightDoubleClick:
      DragState &= static_cast<uint8_t>(~kFineDrag);
      if (KeyAlone(event, ZControlEvent::kAltKey)) {
        rightPress_ = true;
        if (SecondValue != nullptr) Tap(true, true);
        return 1;
      }
      if (OffersTextEntry()) {
        EnterValueByText(true);
        return 1;
      }
      return OnRightDown(event, p);
    case ZControlEvent::kRightUp:
      // A single value has had its right-button action at the press, so the release has nothing
      // left to do.
      if (!rightPress_ || SecondValue == nullptr) return 1;
      rightPress_ = false;
      DragState &= static_cast<uint8_t>(~kFineDrag);
      if ((DragState & kAbsoluteDrag) != 0) {
        DragState = 0;
      } else if (KeyAlone(event, ZControlEvent::kAltKey)) {
        Tap(false, true);
      } else if (OffersTextEntry() && (KeyHeld(event, ZControlEvent::kShiftKey) || OnText(p))) {
        EnterValueByText(true);
      }
      return 1;
    case ZControlEvent::kMiddleDown:
      // Added to the bits already set, not put in their place: a left drag in progress turns fine
      // while the middle button is down and becomes absolute again when it is released.
      DragState |= kFineDrag;
      LastPoint = p;
      return 1;
    case ZControlEvent::kMiddleUp: DragState &= static_cast<uint8_t>(~kFineDrag); return 1;
    case ZControlEvent::kMove:
      if ((DragState & kFineDrag) != 0) {
        const int32_t steps = FineDragSteps(event, p, LastPoint);
        // The target is worked out anew at every move, so pressing or releasing Alt during the
        // drag switches between the two limits.
        if (steps != 0) Nudge(steps, Target(event));
        return 1;
      }
      if ((DragState & kAbsoluteDrag) != 0) {
        // Both the own press and the button state in the event are required. A move that arrives
        // with the button already up changes nothing here and goes to the base class.
        if (leftPress_ && (event.modifiers & ZControlEvent::kLeftButton) != 0) {
          SetNormalized(PositionAt(p), false);
          return 1;
        }
        if (rightPress_ && SecondValue != nullptr && (event.modifiers & ZControlEvent::kRightButton) != 0) {
          SetNormalized(PositionAt(p), true);
          return 1;
        }
      }
      return ZValueControl::OnEvent(event);
    case ZControlEvent::kWheel:
      if ((event.modifiers & kModifierKeys) != 0) return ZValueControl::OnEvent(event);
      // The factor makes the wheel coarser than one step a notch: if WheelSteps gives -2, the
      // value moves by -8 steps. The second value is not reachable by wheel.
      Nudge(4 * WheelSteps(event.value), false);
      return 1;
    case ZControlEvent::kKeyDown: return OnKeyDown(event);
    case ZControlEvent::kKeyUp:
      // One range test serves End, Home and the arrows, whose key codes follow one another from
      // End to Down. Their releases are consumed here.
      if (event.keyCode >= tracker::kEndKey && event.keyCode <= ZControlEvent::kDownKey) return 1;
      if ((event.keyCode == ZControlEvent::kEscapeKey || event.keyCode == tracker::kBackspaceKey) &&
          (DragState & kFineDrag) != 0)
        return 1;
      return ZValueControl::OnEvent(event);
    default: return ZValueControl::OnEvent(event);
  }
}

int32_t ZTracker::GetCursorAt(ZPoint point) {
  // Shift opens the editor from any point of the control, so the cursor changes everywhere and not
  // just over the text. The key state is asked for directly because no event is passed in, and the
  // platform window is checked before Window() is used.
  if (OffersTextEntry() && HasPlatformWindow() && Window()->WindowActive &&
      (GetKeyModifiers() & ZControlEvent::kShiftKey) != 0)
    return 4;
  if (OffersTextEntry() && OnText(point)) return 4;
  if ((DragState & kFineDrag) != 0) return 13;
  if ((DragState & kAbsoluteDrag) != 0) return 0;
  return ZValueControl::GetCursorAt(point);
}

void ZTracker::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("control"), ZVariant(ZString(tracker::kSlider)));
  // Entries about text editing are added under the same condition that the presses test, so the
  // help does not promise an editor the value lacks.
  const bool text = OffersTextEntry();
  if (SecondValue == nullptr) {
    node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Tracker")));
    tracker::AddItem(node, "<control>Click and drag using the left mouse button</control> to change the value.");
    tracker::AddItem(node,
                     "<control>Right mouse button</control> shows a menu with additional options. Hold "
                     "<control>ctrl/cmd</control> to select the default value.");
    tracker::AddItem(node, TRACKER_FINE_LINE "value more precisely.");
    tracker::AddItem(node,
                     "<control>Home key</control> configures the minimal possible value, conversely <control>end "
                     "key</control> setups the maximal one.");
    tracker::AddItem(node, tracker::kEscapeLine);
    if (text)
      tracker::AddItem(node,
                       "<control>Shift + left mouse button or double-click</control> lets you edit the value as "
                       "text. You can use the virtual keyboard or type on your computer keyboard.");
    tracker::AddItem(node,
                     "<control>Alt + press then release</control> measures the time between the press and the "
                     "release and applies it as a time/frequency tap. Usable only for certain values of course.");
    // The two kinds of tracker have separate lists, so a change to a gesture they share has to be
    // made in both.
    return;
  }
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Interval tracker")));
  tracker::AddItem(node, "<control>Click and drag using the left mouse button</control> to change the bottom limit.");
  if (text)
    tracker::AddItem(node,
                     "<control>Shift + left mouse button or double-click</control> lets you edit the bottom value as "
                     "text. You can use the virtual keyboard or type on your computer keyboard.");
  tracker::AddItem(node, "<control>Click and drag using the right mouse button</control> to change the top limit.");
  if (text)
    tracker::AddItem(node,
                     "<control>Shift + right mouse button or double-click</control> lets you edit the top value as "
                     "text. You can use the virtual keyboard or type on your computer keyboard.");
  tracker::AddItem(node, TRACKER_FINE_LINE "bottom limit more precisely.");
  tracker::AddItem(node, tracker::kEscapeLine);
  tracker::AddItem(node,
                   "<control>Home key</control> configures the minimal possible value, conversely <control>End "
                   "key</control> sets the maximal one to the bottom limit. Hold <control>Alt key</control> to apply "
                   "remarked tasks to the top limit.");
  tracker::AddItem(node,
                   "<control>Alt + press then release</control> measures the time between the press and the release "
                   "and applies it as time/frequency tap. Usable only for certain values of course.");
}

ZVTracker::ZVTracker(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue)
    : ZDragValueControl(parent, name, value, ownsValue) {
  ControlType = kVTrackerType;
  ShowHoverState = true;
  // The counterpart of the horizontal tracker's LayoutRatioY: this one is not stretched in width.
  LayoutRatioX = 0;
}

// Without a style no point is click-only.
bool ZVTracker::IsClickOnlyAt(ZPoint point) {
  ZStyles* style = GetStyle();
  return style != nullptr && style->GetVTrackerButtonRect(this).Contains(point.x, point.y);
}

void ZVTracker::ExportHelpInfo(ZDataNode& node) {
  ZDragValueControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Vertical slider is used in special cases, where the value has vertical meaning. "
                                     "It's operated the same way as knobs and value buttons, mainly using vertical "
                                     "dragging.")));
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Value button")));
}
