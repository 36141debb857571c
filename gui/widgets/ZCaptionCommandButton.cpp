/*
 * Keeps a flag byte, Pressed and the bar's button in agreement, on a click and on request, with
 * the byte as the source.
 */
#include "gui/widgets/ZCaptionCommandButton.h"

#include "gui/controls/ZControl.h"
#include "gui/standard/ZButton.h"
#include "gui/styles/ZStyles.h"

void ZCaptionCommandButton::OnClick(ZControlNotice* notice) {
  if (flag_ != nullptr) {
    // The flag is the truth; the bar's button is made to show it.
    *flag_ = *flag_ != 0 ? 0 : 1;
    Pressed = *flag_ != 0;
    auto* button = notice != nullptr ? dynamic_cast<ZButton*>(notice->control) : nullptr;
    if (button != nullptr) button->SetSwitched(Pressed);
  }
  // Comes last so that the command already finds the flag flipped.
  if (command_) command_();
}

void ZCaptionCommandButton::ShowFlag(ZControl& window) {
  if (flag_ == nullptr) return;
  // Set even when there is no button yet to show it.
  Pressed = *flag_ != 0;
  ZStyles* style = window.GetStyle();
  if (style == nullptr) return;
  if (auto* button = dynamic_cast<ZButton*>(style->GetCaptionButtonControl(this)); button != nullptr)
    button->SetSwitched(Pressed);
}
