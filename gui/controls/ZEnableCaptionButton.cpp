/*
 * Keeps a boolean, the button's pressed state and a target control in step. Construction, a click
 * and LoadState all end in Apply, which reads the boolean back through Ticked; a click also lays
 * the target out again.
 */
#include "gui/controls/ZEnableCaptionButton.h"

#include "gui/controls/ZControl.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZStyles.h"
#include "settings/ZSettingsNode.h"

ZEnableCaptionButton::ZEnableCaptionButton(bool* value, ZControl* target, uint8_t mode)
    : value_(value != nullptr ? value : &own_), target_(target), mode_(mode) {
  Name = ZString("Enable");
  Content = ZControlContentRef::FromString(Name, 24);
  Toggle = true;
  Pressed = Ticked();
  FlagsA = static_cast<uint8_t>((FlagsA | 0x20) & ~0x10);
  FlagsB = static_cast<uint8_t>(FlagsB | 0x40);
  StyleByte = 10;
  Apply();
  ClickEvent.AddListener(this, &ZEnableCaptionButton::OnClick);
}

void ZEnableCaptionButton::Apply() {
  if (target_ == nullptr) return;
  if (mode_ != 0) {
    // Bit 0 alone changes: 0x06 becomes 0x07 when ticked.
    target_->SwitchByte = static_cast<uint8_t>((target_->SwitchByte & ~1u) | (Ticked() ? 1u : 0u));
  } else {
    target_->SetEnabled(Ticked());
  }
}

void ZEnableCaptionButton::OnClick(ZControlNotice* notice) {
  (void)notice;
  // The realised button toggles itself on the click; the boolean follows.
  const bool ticked = !Ticked();
  // The boolean is stored before Apply, which would otherwise pass on the old state.
  StoreShared(*value_, ticked);
  Pressed = ticked;
  if (target_ == nullptr) return;
  Apply();
  if (SwitchesOwner() && target_->PlatformData.FindObject(ZCaptionBar::kTag) != nullptr)
    if (ZStyles* style = target_->GetStyle()) style->AttachCaptionPanel(target_);
  target_->UpdateLayout();
}

void ZEnableCaptionButton::SaveState(ZDataNode& node) {
  node.SetAttribute(ZHashedName(Name), ZVariant(int32_t{Ticked() ? 1 : 0}));
}

void ZEnableCaptionButton::LoadState(ZDataNode& node) {
  // GetAttribute takes no name and reads what HasAttribute just found; without a saved state the
  // switch stays as it is.
  if (!node.HasAttribute(ZHashedName(Name))) return;
  const bool ticked = node.GetAttribute().GetInt32() != 0;
  StoreShared(*value_, ticked);
  Pressed = ticked;
  Apply();
}
