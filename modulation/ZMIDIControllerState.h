// What the plug-in's MIDI handlers read of a MIDI controller
// (ZMIDIController.h): its settings, in a record without virtual functions.
// The handlers live in the plug-in library, earlier than the controllers'
// own: through this record they read the settings inline and never need the
// controller's class (its type information included, which sanitizer
// builds check on every access through a polymorphic type).
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "modulation/ZMIDIControllerItems.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTargetValueLinkParameter.h"

class ZAudioPluginBase;

class ZMIDIControllerState {
 public:
  static constexpr int32_t kNoTarget = -1;
  static constexpr int32_t kDefaultLinkMode = 4;

  ZMIDIControllerState(ZAudioPluginBase* owner, int32_t index) : Owner(owner), index_(index) {}
  ZMIDIControllerState(const ZMIDIControllerState&) = delete;
  ZMIDIControllerState& operator=(const ZMIDIControllerState&) = delete;

  // --- what the handlers read (inline: audio thread, another library)
  bool IsOn() const { return Enabled.IsOn(); }
  int32_t Item() const { return Controller.Get(); }
  static int32_t FollowedNumber(int32_t item, const int32_t* mainMap) {
    if (item < zmidiitems::kFirstMain) return item;
    const int32_t slot = item - zmidiitems::kFirstMain;
    return slot < zmidiitems::kMainCount ? mainMap[slot] : zmidiitems::kFirstMain;
  }
  int32_t Index() const { return index_; }

  ZAudioPluginBase* Owner;
  ZSwitchParameter Enabled;
  ZSwitchParameter Invert;
  ZTargetValueLinkParameter Value;
  ZTargetValueLinkParameter MaxValue;
  ZPercentParameter Range;
  int32_t TargetIndex = kNoTarget;
  ZString ParameterName;
  int32_t LinkMode = kDefaultLinkMode;
  bool Interpolated = true;
  bool Trigger = false;
  bool Toggle = false;
  // The last message a toggle without Trigger saw was a press.
  bool ToggleState = false;
  int32_t Channel = 0;  // 0 any, 1..16 that channel only
  ZListParameter Controller;

 protected:
  // Only the controller itself is deleted, through its own class.
  ~ZMIDIControllerState() = default;

  // The controller's own code reads its index too.
  int32_t index_;
};
