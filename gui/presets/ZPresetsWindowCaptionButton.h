// A caption button of the presets window: a plain descriptor, or a toggle
// bound to one of the window's switches, which a click flips (and shows as
// pressed) before the window's handler runs. Owned by the control whose
// caption shows it.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/ZCaptionButton.h"

class ZPresetsWindowCaptionButton final : public ZCaptionButton, public ZEventReceiver {
 public:
  ZPresetsWindowCaptionButton() { ClickEvent.AddListener(this, &ZPresetsWindowCaptionButton::OnClick); }

  void SetCaptionContent(ZControlContentRef content) override { Content = std::move(content); }
  uint32_t StateFlags() const override { return stateFlags_; }
  void SetStateFlags(uint32_t flags) override { stateFlags_ = flags; }

  // The switch the toggle shows and flips (null: a plain button).
  void Bind(bool* value) {
    bound_ = value;
    Toggle = value != nullptr;
    Pressed = value != nullptr && *value;
  }
  bool* Bound() const { return bound_; }

  // Fired after the switch was flipped.
  ZEvent<ZControlNotice> Clicked;

 private:
  void OnClick(ZControlNotice* notice) {
    if (bound_ != nullptr) {
      *bound_ = !*bound_;
      Pressed = *bound_;
    }
    ZControlNotice copy = notice != nullptr ? *notice : ZControlNotice{};
    copy.list = nullptr;
    Clicked.ExecuteImmediately(&copy);
  }

  bool* bound_ = nullptr;
  uint32_t stateFlags_ = 0;
};
