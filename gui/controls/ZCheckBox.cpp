/*
 * Keeps the state of a check box in one byte, its own or its creator's, and sends user changes
 * through WriteChanged, which stores, repaints and then settles the group. Toggle and
 * ResetToDefault run the changed event after that, so listeners find the group settled. A
 * description also goes through WriteChanged but runs no event, while loading or resetting a state
 * writes the byte alone.
 */
#include "gui/controls/ZCheckBox.h"

#include "core/ZException.h"
#include "core/ZFormatter.h"
#include "gui/ZPopupMenu.h"
#include "gui/controls/ZExecuteOnChange.h"
#include "settings/ZSettingsNode.h"

// Boxes added with the states 0, 1, 1 end as 0, 1, 0: the second becomes current and the third is
// set off, without repaint or event.
void ZCheckBoxGroup::Add(ZCheckBox& box) {
  members_.push_back(&box);
  box.Group = this;
  if (Current != nullptr) {
    box.StoreCheckState(ZCheckBox::kOff);
    box.valueSet_ = true;
  } else if (box.CheckState() != ZCheckBox::kOff) {
    Current = &box;
  }
}

ZCheckBox::ZCheckBox(ZControl* parent, const ZString& name, const ZControlContentRef& caption, ZCheckBoxValue value)
    : ZContentControl(parent, name, caption) {
  if (value.pointer != nullptr) {
    value_ = value.pointer;
  } else {
    own_ = value.set ? value.own : kOff;
  }
  // Written back through value_, so a bound byte changes too: a creator's 5 becomes 2, and 2 is
  // then the default.
  StoreCheckState(Normalized(CheckState()));
  valueSet_ = true;
  DefaultValue = CheckState();
  ControlType = 10;
  LayoutRatioY = 0;
  ContentOpacity = 180;
  ShowHoverState = true;
  UpperCaseAllowed = false;
}

ZCheckBox::ZCheckBox(ZControl* parent, const ZString& name, const ZString& title, const ZString& description,
                     ZCheckBoxValue value)
    : ZCheckBox(parent, name, ZControlContentRef::FromString(ZString(), 24), value) {
  ZControlContentRef caption;
  ZControlContent& c = caption.Edit();
  c.textFlags = 24;
  ZFormatter markup(ZString("<b>{0}</b><p>{1}"));
  markup.AddString(title).AddString(description);
  c.SetStml(ZString(markup.Result()));
  SetContent(caption);
  EditContent().alignment = 1;
  UpperCaseAllowed = false;
}

const ZBitmap* ZCheckBox::GetCheckImage(int32_t state) const {
  if (state < 0 || state > 2) throw ZException(ZString("Invalid checkbox state to get image to."));
  return OwnImages[state];
}

// Pressing the box that is already on makes Toggle write 0, and this step writes 1 back, so a
// press cannot leave the group empty. A grayed 2 ends as 1 in the same way.
void ZCheckBox::GroupStep() {
  if (Group == nullptr) return;
  for (ZCheckBox* member : Group->Members()) {
    const int8_t wanted = member == this ? kOn : kOff;
    if (member->CheckState() == wanted) continue;
    member->StoreCheckState(wanted);
    member->valueSet_ = true;
    member->Invalidate();
  }
  Group->Current = this;
}

void ZCheckBox::WriteChanged(int8_t value) {
  // Stored before the group step, which has the last word on a grouped box; the other way round a
  // 0 would stay.
  StoreCheckState(value);
  Invalidate();
  GroupStep();
}

void ZCheckBox::Toggle() {
  const int32_t now = CheckState();
  // From grayed, (2 + 1) % 3 wraps to off. A two-state box holding 2 counts as not off and goes to
  // off as well.
  const int8_t next = ThreeState ? static_cast<int8_t>((now + 1) % 3) : (now == kOff ? kOn : kOff);
  valueSet_ = true;
  if (next != now) WriteChanged(next);
  ExecuteOnChange(*this);
}

bool ZCheckBox::ResetToDefault(const ZControlEvent* event) {
  // The mask leaves the three keys and the comparison wants Ctrl by itself, so Ctrl with Shift
  // opens the menu too. A null event skips the test, which lets the menu's own entry reset without
  // opening the menu again.
  if (event != nullptr &&
      (event->modifiers & (ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey)) !=
          ZControlEvent::kControlKey)
    return ShowParameterMenu();
  if (DefaultValue == CheckState()) return false;
  valueSet_ = true;
  WriteChanged(static_cast<int8_t>(DefaultValue));
  ExecuteOnChange(*this);
  Refresh();
  return true;
}

bool ZCheckBox::ShowParameterMenu() {
  std::unique_ptr<ZPopupMenu> menu = ZPopupMenu::MakeForControl(*this);
  if (menu == nullptr) return false;
  menu->AddContentItem(ZControlContentRef::FromString(ZString("Default value"), 24),
                       ZString("Resets the parameter to its default value."), 116, 1, true);
  if (!HelpText.IsEmpty())
    menu->AddContentItem(ZControlContentRef::FromString(ZString("Help"), 24),
                         ZString("Displays information about the parameter."), 30, 2, true);
  switch (menu->RunModal()) {
    case 1:
      // The result is dropped: choosing the entry returns true even when the value was the default
      // already.
      ResetToDefault(nullptr);
      return true;
    case 2:
      ShowHelp(Window()->Module(), 0, this);
      return true;
    default:
      return false;
  }
}

int32_t ZCheckBox::OnEvent(const ZControlEvent& event) {
  switch (event.type) {
    case ZControlEvent::kLeftDown:
      // A press outside the visible part changes nothing but is still consumed.
      if (IsPointVisible(EventPoint(event))) Toggle();
      return 1;
    case ZControlEvent::kRightUp:
      ResetToDefault(&event);
      return 1;
    case ZControlEvent::kKeyDown:
      if (event.keyCode != ZControlEvent::kEnterKey) break;
      Toggle();
      return 1;
    case ZControlEvent::kKeyUp:
      // The release of Enter is consumed like its press, so the base class sees neither half.
      if (event.keyCode != ZControlEvent::kEnterKey) break;
      return 1;
    default:
      break;
  }
  return ZContentControl::OnEvent(event);
}

void ZCheckBox::ReadDescription(ZDataNode& node) {
  ZContentControl::ReadDescription(node);
  // GetAttribute takes no key and reads the attribute found last, so each read has to follow its
  // own test directly.
  auto has = [&node](const char* key) { return node.HasAttribute(ZHashedName(key)); };
  if (has("threestate")) ThreeState = (node.GetAttribute().GetInt32() & 1) != 0;
  if (has("default")) DefaultValue = Normalized(node.GetAttribute().GetInt32());
  if (has("check")) {
    const int8_t value = Normalized(node.GetAttribute().GetInt32());
    valueSet_ = true;
    if (value != CheckState()) WriteChanged(value);
  }
  if (has("radiobutton")) Radio = (node.GetAttribute().GetInt32() & 1) != 0;
}

bool ZCheckBox::SaveState(ZDataNode& node) {
  ZContentControl::SaveState(node);
  node.SetAttribute(ZHashedName("check"), ZVariant(CheckState()));
  return true;
}

// Without the attribute the box takes its default, so the state from before the load does not
// survive.
void ZCheckBox::LoadState(ZDataNode& node) {
  ZContentControl::LoadState(node);
  // A state file is outside input: its value is brought into range.
  StoreCheckState(node.HasAttribute(ZHashedName("check"))
                      ? Normalized(static_cast<int8_t>(node.GetAttribute().GetInt32()))
                      : static_cast<int8_t>(DefaultValue));
  valueSet_ = true;
}

void ZCheckBox::ResetState() {
  ZContentControl::ResetState();
  StoreCheckState(static_cast<int8_t>(DefaultValue));
  valueSet_ = true;
}
