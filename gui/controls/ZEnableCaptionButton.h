// The "Enable" switch of an editor panel's caption bar: a caption button
// whose ticked state switches a target control on and off.
//
//   ZEnableCaptionButton(value, target, mode)
//                 value: the boolean the switch shows and sets (null: one
//                 of its own, off); target: the control it switches, or
//                 null (clicks then only toggle the boolean); mode 0: the
//                 target's enabled state follows the switch, mode 1: only
//                 bit 0 of the target's switch byte does (the target stays
//                 usable). The target gets the current state at once.
//   Apply         the ticked state to the target, without a re-layout
//   Ticked        the boolean's state
//   a click       toggles the boolean, applies it and re-lays the target
//                 out; a switch of its own window's switch byte lays the
//                 caption again too, so that the caption's buttons that
//                 follow the switch are enabled or disabled with it
//
// The switch is a stored toggle: its state goes with the window's saved
// state under its name, "Enable". The target must outlive the switch or
// be detached with SetTarget(nullptr). User-interface thread.
#pragma once

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/ZCaptionButton.h"
#include "core/ZSharedValue.h"

class ZControl;

class ZEnableCaptionButton final : public ZCaptionButton, public ZEventReceiver {
 public:
  ZEnableCaptionButton(bool* value, ZControl* target, uint8_t mode);

  void Apply();
  // The bool may be a field that a render on another thread reads (a
  // signal generator's step base): one relaxed atomic load or store each.
  bool Ticked() const { return LoadShared(*value_); }
  void SetTarget(ZControl* target) { target_ = target; }
  ZControl* Target() const { return target_; }
  uint8_t Mode() const { return mode_; }

  void SetCaptionContent(ZControlContentRef content) override { Content = std::move(content); }
  uint32_t StateFlags() const override { return stateFlags_; }
  void SetStateFlags(uint32_t flags) override { stateFlags_ = flags; }
  void SaveState(ZDataNode& node) override;
  void LoadState(ZDataNode& node) override;
  bool SwitchesOwner() const override { return mode_ != 0 && target_ != nullptr && target_ == Owner; }

  // Its flag bytes (ZCaptionButton's): flags A bit 4 cleared (the switch
  // itself stays usable while the window is off) and bit 5 set (a stored
  // toggle), flags B bit 6 (an enable switch), the style byte 10.

 private:
  void OnClick(ZControlNotice* notice);

  bool own_ = false;
  bool* value_;
  ZControl* target_;
  uint8_t mode_;
  uint32_t stateFlags_ = 0;
};

// The name the generator windows' descriptions give the switch.
using ZEnableSwitch = ZEnableCaptionButton;
