/*
 * Turns clicks, wheel turns and keys into steps of a value or into its menu. The arrow buttons and
 * the Up and Down keys meet in Step, which moves by coarse steps, while the wheel asks the value
 * for fine ones; on both paths the refresh and ExecuteOnChange follow only when the value reports
 * a change. The value may be null and the buttons may be absent. OnEvent returns 1 for what it
 * deals with itself and hands the rest to the base class.
 */
#include "gui/standard/ZSwitcher.h"

#include "gui/controls/ZExecuteOnChange.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/standard/ZRepeaterButton.h"
#include "params/ZValuePart.h"
#include "settings/ZSettingsNode.h"

// The file's own helpers, named apart from those of the files compiled
// with it in one batch.
namespace switcher {

constexpr uint8_t kModifierKeys = ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey;

// Builds one arrow as a child of owner and binds its clicks to the given member function, so the
// two arrows differ only in name, icon and the sign their listener passes to Step.
ZRepeaterButton* MakeArrow(ZSwitcher& owner, const char* name, int32_t icon,
                           void (ZSwitcher::*listener)(ZControlNotice*)) {
  auto* button = new ZRepeaterButton(&owner, ZString(name), ZControlContentRef::FromStdIcon(icon, 0));
  button->ControlType = ZButton::kFlatType;
  button->UseParentHelp = true;
  button->ClickEvent.AddListener(&owner, listener);
  (new ZSideLayout(owner, ZSideLayout::kRight))->AddControl(*button);
  return button;
}

const char* const kHelpLines[] = {
    "<control>Left mouse button</control> shows a menu with list of all possible values. This function might be "
    "unavailable in certain cases when the number of possible values is too high.",
    "<control>Right mouse button</control> shows a menu with additional options. Hold <control>ctrl/cmd</control> "
    "to select the default value.",
    "<control>Up</control> and <control>Down</control> arrow keys, <control>buttons</control> in the control and "
    "<control>mouse-wheel</control> increase or decrease the value.",
};

}  // namespace switcher

// With withButtons false both button pointers stay null, and the keys, the wheel and the menu
// still work.
ZSwitcher::ZSwitcher(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue, bool withButtons)
    : ZValueControl(parent, name, value, ownsValue, nullptr, false) {
  TabStop = true;
  ControlType = kSwitcherType;
  LayoutRatioY = 0;
  if (!withButtons) return;
  RightButton = switcher::MakeArrow(*this, "Right", kRightTriangleIcon, &ZSwitcher::OnRightClick);
  LeftButton = switcher::MakeArrow(*this, "Left", kLeftTriangleIcon, &ZSwitcher::OnLeftClick);
}

void ZSwitcher::Step(int32_t direction) {
  // The null test has to come first: the arrow clicks and the Up and Down keys call this without
  // looking at Value.
  if (Value == nullptr || !Value->StepCoarse(direction, 0)) return;
  Refresh();
  ExecuteOnChange(*this);
}

void ZSwitcher::OnRightClick(ZControlNotice* notice) {
  (void)notice;
  Step(1);
}

void ZSwitcher::OnLeftClick(ZControlNotice* notice) {
  (void)notice;
  Step(-1);
}

// Testing the right button is enough to know whether buttons exist, since the constructor makes
// both or neither.
bool ZSwitcher::ButtonsShown() const { return RightButton != nullptr && RightButton->Shown; }

// With a value set, cursor 4 applies at every point; the base class decides only without one.
int32_t ZSwitcher::GetCursorAt(ZPoint point) { return Value != nullptr ? 4 : ZValueControl::GetCursorAt(point); }

int32_t ZSwitcher::OnEvent(const ZControlEvent& event) {
  // Mouse events outside the client rectangle go to the base class. The wheel is exempt and is
  // handled wherever its point lies.
  if (event.IsMouse() && event.type != ZControlEvent::kWheel) {
    const ZPoint p = EventPoint(event);
    if (!ClientRect.Contains(p.x, p.y)) return ZValueControl::OnEvent(event);
  }
  // Without a value the buttons' own clicks are all there is.
  const bool passOn = ButtonsShown() && Value == nullptr;
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    case ZControlEvent::kLeftDoubleClick: return passOn ? ZValueControl::OnEvent(event) : 1;
    case ZControlEvent::kLeftUp:
      if (passOn) return ZValueControl::OnEvent(event);
      // The menu opens on the release, so a press that leaves does nothing.
      ShowValueMenu();
      return 1;
    case ZControlEvent::kRightUp:
      // With no value there is nothing to reset, yet ExecuteOnChange still runs and the release
      // counts as handled.
      if (Value == nullptr) {
        ExecuteOnChange(*this);
        return 1;
      }
      if (IsResetClick(event)) {
        if (Value->ResetToDefault()) Refresh();
        ExecuteOnChange(*this);
      } else {
        ResetToDefault(&event);
      }
      return 1;
    case ZControlEvent::kWheel:
      if ((event.modifiers & switcher::kModifierKeys) != 0) return ZValueControl::OnEvent(event);
      if (Value != nullptr && Value->StepFine(WheelSteps(event.value))) {
        Refresh();
        ExecuteOnChange(*this);
      }
      // The wheel is consumed even when there is no value or the step changed nothing.
      return 1;
    case ZControlEvent::kKeyDown:
      switch (event.keyCode) {
        case ZControlEvent::kEnterKey:
          if (Value == nullptr) return ZValueControl::OnEvent(event);
          ShowValueMenu();
          return 1;
        case ZControlEvent::kUpKey: Step(1); return 1;
        case ZControlEvent::kDownKey: Step(-1); return 1;
        default: return ZValueControl::OnEvent(event);
      }
    case ZControlEvent::kKeyUp:
      // Releases are consumed for the same keys whose presses were, so the base class does not get
      // a release without its press. Enter therefore counts only with a value, as on key down.
      if (event.keyCode == ZControlEvent::kUpKey || event.keyCode == ZControlEvent::kDownKey) return 1;
      if (event.keyCode == ZControlEvent::kEnterKey && Value != nullptr) return 1;
      return ZValueControl::OnEvent(event);
    default: return ZValueControl::OnEvent(event);
  }
}

void ZSwitcher::ExportHelpInfo(ZDataNode& node) {
  ZControl::ExportHelpInfo(node);
  node.SetAttribute(ZHashedName("controlname"), ZVariant(ZString("Switcher")));
  node.SetAttribute(ZHashedName("control"),
                    ZVariant(ZString("Switcher is an alternative to a tracker or knob control, but it has a limited "
                                     "set of values.")));
  for (const char* line : switcher::kHelpLines)
    node.AppendSubItem(ZString("controlitem"))->Value() = ZVariant(ZString(line));
}
