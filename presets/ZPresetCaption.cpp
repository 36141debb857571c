/*
 * Shows the current preset's name, or the title when it has none, on the manager's caption button
 * and passes the active state on to the other buttons. Without a caption button, or with names on
 * the caption switched off, no button is touched.
 */
#include <memory>

#include "gui/ZCaptionButton.h"
#include "presets/ZPresetManager.h"

namespace {

constexpr int32_t kPresetCaptionIcon = 111;
constexpr int32_t kPresetIconArrangement = 1;

void SetActiveBit(ZCaptionButton& button, bool active) {
  // Only the active bit may change; the button's other state flags must survive.
  const uint32_t flags = button.StateFlags();
  button.SetStateFlags(active ? flags | ZCaptionButton::kActiveBit : flags & ~ZCaptionButton::kActiveBit);
}

}  // namespace

void ZPresetManager::UpdateCaption() {
  if (captionButton_ == nullptr || !showNameOnCaption_) return;
  // A preset name stays on one line; the title may wrap.
  const bool named = !current_.Name.IsEmpty();
  ZControlContentRef content;
  ZControlContent& c = content.Edit();
  c.SetText(named ? current_.Name : title_);
  c.SetStdIcon(kPresetCaptionIcon);
  c.iconPlacement = kPresetIconArrangement;
  c.textFlags = named ? ZControlContent::kSingleLine : 0;
  captionButton_->SetCaptionContent(content);
  const bool active = IsActive();
  SetActiveBit(*captionButton_, active);
  for (const std::unique_ptr<ZCaptionButton>& button : captionButtons_) SetActiveBit(*button, active);
  // keptButtons_ may include the caption button, whose bit is already set above.
  for (ZCaptionButton* button : keptButtons_)
    if (button != captionButton_) SetActiveBit(*button, active);
  if (ZCaptionButton* linked = captionButton_->LinkedButton()) {
    linked->SetAltContent(content);
    linked->UpdateLayout();
  }
}
