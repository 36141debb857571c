#include "gui/standard/ZButton.h"

#include <algorithm>

#include "core/ZKeywordLists.h"
#include "graphics/ZControlDrawer.h"
#include "settings/ZSettingsNode.h"

namespace {

ZControlContentRef EmptyContent() {
  ZControlContentRef empty;
  (void)empty.Edit();
  return empty;
}

// Ctrl and Alt held without Shift: the combination the window's shortcuts
// and the host keep for themselves, so it never presses a button.
bool IsCtrlAltWithoutShift(uint8_t modifiers) {
  return (modifiers & (ZControlEvent::kControlKey | ZControlEvent::kAltKey | ZControlEvent::kShiftKey)) ==
         (ZControlEvent::kControlKey | ZControlEvent::kAltKey);
}

}  // namespace

ZButton::ZButton(ZControl* parent, const ZString& name, const ZControlContentRef& caption)
    : ZButtonBase(parent, name),
      switchedContent_(EmptyContent()),
      activeContent_(EmptyContent()),
      altContent_(EmptyContent()) {
  InitDefaults();
  if (caption) SetContent(caption);
  else OnContentSet(*GetContentSlot());
}

ZButton::ZButton(ZControl* parent, const ZString& name, const ZControlContentRef& caption, bool* switched)
    : ZButton(parent, name, caption) {
  if (switched == nullptr) return;
  StateFlags |= kSwitchable;
  // The button reads and writes its state as a byte of 0 or 1: the
  // boolean's own representation, read through a character type.
  BindSwitched(reinterpret_cast<uint8_t*>(switched));
}

ZButton::~ZButton() {
  // The window keeps its default buttons by pointer.
  std::vector<ZControl*>& defaults = Window()->DefaultButtons;
  defaults.erase(std::remove(defaults.begin(), defaults.end(), this), defaults.end());
}

void ZButton::InitDefaults() {
  ModalValue = 0;
  SwitchedChanged = 1;
  ActiveChanged = 1;
  RingValue = nullptr;
  NextInRing = nullptr;
  SwitchedValue = 0;
  UnswitchedValue = -1;
  HighlightColorIndex = -1;
  HighlightColor = 0x00FFFFFFu;
  SelectedHighlight = 255;
  HighlightOpacity = 255;
  InvertedLookMode = -1;
  StateFlags = kClickSwitches;
  OptionFlags &= static_cast<uint8_t>(~(kColored | kFullHighlight | kDefaultButton));
  ControlType = 8;
  ShowHoverState = true;
  UpperCaseAllowed = false;
}

ZButton* ZButton::CreateStandard(ZControl* parent, const ZString& name, int32_t type) {
  static const char* const kCaptions[] = {"Ok", "Cancel", "Close", "Yes", "No"};
  static const int32_t kModalValues[] = {1, 2, 2, 3, 4};
  auto* button = new ZButton(parent, name);
  if (type >= 0 && type <= 4) {
    button->SetContent(ZControlContentRef::FromString(ZString(kCaptions[type]), 24));
    button->ModalValue = kModalValues[type];
  } else if (type == 5) {
    ZControlContentRef process;
    ZControlContent::MakeTextWithOptions(process, "Process", 113, 1);
    button->SetContent(process);
    button->ModalValue = 0;
  }
  if (button->MinimalClientSize.cy <= 24) button->MinimalClientSize.cy = 24;
  return button;
}

void ZButton::OnContentSet(ZControlContentRef& content) {
  // A button centres its caption both ways.
  content.Edit().alignment = 0;
}

void ZButton::SetSwitchedContent(const ZControlContentRef& content) {
  {
    std::lock_guard<std::recursive_mutex> guard(ContentLock());
    switchedContent_ = content ? content : EmptyContent();
    OnContentSet(switchedContent_);
    StateFlags |= kHasSwitchedContent;
  }
  Invalidate();
}

void ZButton::ClearSwitchedContent() {
  StateFlags &= static_cast<uint8_t>(~kHasSwitchedContent);
  Invalidate();
}

void ZButton::SetActiveContent(const ZControlContentRef& content) {
  {
    std::lock_guard<std::recursive_mutex> guard(ContentLock());
    activeContent_ = content ? content : EmptyContent();
    OnContentSet(activeContent_);
  }
  Invalidate();
}

void ZButton::SetAltContent(const ZControlContentRef& content) {
  {
    std::lock_guard<std::recursive_mutex> guard(ContentLock());
    altContent_ = content ? content : EmptyContent();
    OnContentSet(altContent_);
  }
  Invalidate();
}

ZControlContentRef ZButton::GetContent(int32_t width, int32_t height, ZDrawer* drawer) {
  std::lock_guard<std::recursive_mutex> guard(ContentLock());
  if (width > 0 && (StateFlags & kPreferAlternative) != 0 && drawer != nullptr) {
    int32_t w = 0, h = 0;
    altContent_->GetSize(altContent_, *drawer, w, h);
    if (width >= w && height >= h) return altContent_;
  }
  if (*ActiveFlag != 0) return activeContent_;
  if ((StateFlags & kHasSwitchedContent) != 0 && *SwitchedFlag != 0) return switchedContent_;
  return ZButtonBase::GetContent(width, height, drawer);
}

void ZButton::InvalidateRingMembersAt(int32_t value) {
  for (ZButton* b = NextInRing; b != nullptr && b != this; b = b->NextInRing)
    if (b->SwitchedValue == value) b->Invalidate();
}

void ZButton::SetSwitched(bool on) {
  if (IsRadio()) {
    if (!IsOn()) {
      InvalidateRingMembersAt(*RingValue);
      *RingValue = SwitchedValue;
      Invalidate();
    } else if ((StateFlags & kUnswitchable) != 0) {
      *RingValue = UnswitchedValue;
      Invalidate();
    }
    return;
  }
  const uint8_t value = on ? 1 : 0;
  if (*SwitchedFlag == value) return;
  *SwitchedFlag = value;
  SwitchedChanged = 1;
  Invalidate();
}

void ZButton::SetSwitchedValue(int32_t value) {
  SwitchedValue = value;
  Invalidate();
}

void ZButton::SetUnswitchedValue(int32_t value) {
  UnswitchedValue = value;
  Invalidate();
}

void ZButton::BindRingValue(int32_t* ring) {
  RingValue = ring;
  Invalidate();
}

void ZButton::BindSwitched(uint8_t* flag) {
  SwitchedFlag = flag != nullptr ? flag : &OwnSwitched;
  SwitchedChanged = 1;
  Invalidate();
}

void ZButton::SetButtonBackground(bool on) { ControlType = on ? 8 : kFlatType; }

void ZButton::MakeDefault() {
  OptionFlags |= kDefaultButton;
  SetFont(1);
  std::vector<ZControl*>& defaults = Window()->DefaultButtons;
  if (std::find(defaults.begin(), defaults.end(), this) == defaults.end()) defaults.push_back(this);
}

void ZButton::Click(ZPoint position) {
  if ((StateFlags & (kSwitchable | kClickSwitches)) == (kSwitchable | kClickSwitches)) {
    if (IsRadio()) {
      SetSwitched(true);
    } else {
      *SwitchedFlag = *SwitchedFlag != 0 ? 0 : 1;
      SwitchedChanged = 1;
      Invalidate();
    }
  }
  ZControlNotice changed{nullptr, this, 0, nullptr, position.x, position.y};
  Changed.ExecuteDeferred(&ZGlobalPendingEvents(), &changed);
  ZControlNotice click{nullptr, this, 0, nullptr, position.x, position.y};
  if (ModalValue == 0) {
    ClickEvent.ExecuteDeferred(&ZGlobalPendingEvents(), &click);
    return;
  }
  // A dialog button's listeners run before its window ends.
  ClickEvent.ExecuteImmediately(&click);
  ZControl* window = Window();
  if (!window->HasPlatformWindow()) return;
  if (!window->Modal || window->ShownNonModally) {
    window->ModalResult = ModalValue;
    window->HideWindow();
  } else {
    window->EndModal(ModalValue);
  }
}

bool ZButton::OnPress(ZPoint position) {
  (void)position;
  return true;
}

void ZButton::OnRelease(ZPoint position) {
  ZControlEvent at;
  at.x = position.x;
  at.y = position.y;
  // A release outside what shows of the button takes the press back.
  if (IsPointVisible(EventPoint(at))) Click(position);
}

void ZButton::UpdateLook() { UpdateLayout(); }

int32_t ZButton::OnEvent(const ZControlEvent& event) {
  const ZPoint position{event.x, event.y};
  switch (event.type) {
    case ZControlEvent::kLeftDown:
    case ZControlEvent::kLeftDoubleClick:
      if (IsCtrlAltWithoutShift(event.modifiers)) break;
      StateFlags |= kPressedByMouse;
      if (!OnPress(position)) StateFlags &= static_cast<uint8_t>(~kPressedByMouse);
      Invalidate();
      return 1;
    case ZControlEvent::kLeftUp:
      if ((StateFlags & kPressedByMouse) == 0) break;
      StateFlags &= static_cast<uint8_t>(~kPressedByMouse);
      UpdateLook();
      OnRelease(position);
      return 1;
    case ZControlEvent::kKeyDown:
      if (event.keyCode != ZControlEvent::kEnterKey) break;
      StateFlags |= kPressedByKey;
      enterPressed_ = true;
      UpdateLook();
      OnKeyPress(position);
      return 1;
    case ZControlEvent::kKeyUp:
      if (event.keyCode != ZControlEvent::kEnterKey) break;
      if ((StateFlags & kPressedByKey) != 0) {
        StateFlags &= static_cast<uint8_t>(~kPressedByKey);
        UpdateLook();
      }
      if (!enterPressed_) return 1;
      enterPressed_ = false;
      OnKeyRelease(position);
      return 1;
    default:
      break;
  }
  return ZButtonBase::OnEvent(event);
}

int32_t ZButton::OnWindowMouseDown(ZControlEvent& event) {
  const ZPoint position{event.x, event.y};
  if (event.keyCode == ZControlEvent::kEnterKey && event.type == ZControlEvent::kKeyDown) {
    OnKeyPress(position);
    StateFlags |= kPressedByKey;
    enterPressed_ = true;
    UpdateLook();
    return 1;
  }
  if (event.keyCode == ZControlEvent::kEnterKey && event.type == ZControlEvent::kKeyUp) {
    StateFlags &= static_cast<uint8_t>(~kPressedByKey);
    UpdateLook();
    if (!enterPressed_) return 1;
    enterPressed_ = false;
    OnKeyRelease(position);
    return 1;
  }
  return ZButtonBase::OnWindowMouseDown(event);
}

void ZButton::UpdateVisibleRect() {
  ZButtonBase::UpdateVisibleRect();
  StateFlags &= static_cast<uint8_t>(~(kPressedByMouse | kPressedByKey));
}

uint8_t ZButton::GetStyleState() const {
  uint8_t state = static_cast<uint8_t>(ZButtonBase::GetStyleState() & 0x07);
  if (IsOn() || (StateFlags & (kPressedByMouse | kPressedByKey)) != 0) state |= 0x08;
  return state;
}

bool ZButton::PaintBackground(ZControlDrawer& drawer) {
  if (ControlType != kFlatType) {
    if (IsSwitchable() && (OptionFlags & kColored) != 0) Colorize = ZColor(IsOn() ? 0xFF00FF00u : 0xFFFF0000u);
    return ZButtonBase::PaintBackground(drawer);
  }
  if (HighlightOpacity == 0) return true;
  const uint8_t state = GetStyleState();
  const bool selected = (state & 0x08) != 0;
  // The look follows the selected state relative to the ground the flat
  // button stands on: on a light window (a menu) its caption reads dark,
  // on its highlight inverted from there.
  const bool ground = Parent() != nullptr && Parent()->IsLookInverted();
  if (SelectedHighlight == 255) SetLookInverted(selected != ground);
  if (InvertedLookMode == 0 || InvertedLookMode == 1) SetLookInverted(PaintState != (InvertedLookMode != 0));
  const bool explicitColor = (HighlightColor >> 24) != 0;
  const bool colorOne = !explicitColor && HighlightColorIndex == -1;
  ZColor c = explicitColor ? ZColor(HighlightColor) : drawer.GetColor(HighlightColorIndex != -1 ? HighlightColorIndex : 1);
  const int32_t a = c.Alpha();
  const bool full = explicitColor && (OptionFlags & kFullHighlight) != 0;
  int32_t q = 0;
  if (selected) {
    if (SelectedHighlight == 0) return true;
    q = ((a + 1) * SelectedHighlight) >> 8;
    if (colorOne) c = ContrastColor(c);
    if (!full) q = (q * 230 + 230) >> 8;
  } else if ((state & 0x04) != 0) {
    q = ((a + 1) * (full ? 100 : 30)) >> 8;
  } else if ((StateFlags & kMarked) != 0) {
    q = ((a + 1) * (full ? 100 : 10)) >> 8;
  } else {
    q = full ? a : 0;
  }
  const uint8_t alpha = static_cast<uint8_t>(((q + 1) * HighlightOpacity) >> 8);
  if (alpha == 0) return true;
  c.SetAlpha(alpha);
  FillWhole(drawer, c);
  return true;
}

void ZButton::ReadDescription(ZDataNode& node) {
  ZButtonBase::ReadDescription(node);
  auto has = [&node](const char* key) { return node.HasAttribute(ZHashedName(key)); };
  auto flag = [this](uint8_t bit, bool on) {
    StateFlags = static_cast<uint8_t>(on ? (StateFlags | bit) : (StateFlags & ~bit));
  };
  // A description cannot carry the nameless attribute that would make the
  // button default; "default" stands for it.
  if (has("default") && node.GetAttribute().GetInt32() != 0) MakeDefault();
  if (has("switchable")) flag(kSwitchable, node.GetAttribute().GetBool());
  if (has("unswitchable")) flag(kUnswitchable, node.GetAttribute().GetBool());
  if (has("buttoncolored")) {
    const bool on = node.GetAttribute().GetBool();
    OptionFlags = static_cast<uint8_t>(on ? (OptionFlags | kColored) : (OptionFlags & ~kColored));
  }
  if (has("switched")) SetSwitched(node.GetAttribute().GetBool());
  if (has("switchedvalue")) SetSwitchedValue(node.GetAttribute().GetInt32());
  if (has("unswitchedvalue")) SetUnswitchedValue(node.GetAttribute().GetInt32());
  if (has("modalvalue")) ModalValue = ZKeywords::ModalValue().FindOr(node.GetAttribute().GetString(), 0);
  if (has("showbackground")) SetButtonBackground(node.GetAttribute().GetBool());
}

bool ZButton::SaveState(ZDataNode& node) {
  const bool kept = ZButtonBase::SaveState(node);
  if (!IsRadio() && !IsSwitchable()) return kept;
  node.SetAttribute(ZHashedName("switched"), ZVariant(static_cast<int8_t>(IsOn() ? 1 : 0)));
  return true;
}

void ZButton::LoadState(ZDataNode& node) {
  ZButtonBase::LoadState(node);
  const bool has = node.HasAttribute(ZHashedName("switched"));
  if (IsRadio()) {
    if (has && node.GetAttribute().GetInt32() != 0) SetSwitched(true);
    return;
  }
  if (!IsSwitchable() || !has) return;
  const uint8_t value = node.GetAttribute().GetInt32() != 0 ? 1 : 0;
  if (*SwitchedFlag == value) return;
  *SwitchedFlag = value;
  SwitchedChanged = 1;
  Invalidate();
}
