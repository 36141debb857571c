// A MIDI controller: one learned assignment of a controller item (a control
// change, aftertouch, pitch bend, velocity, note on/off, note index or one
// of the main controllers) to a parameter of its plug-in's host table.
//
// The controller holds the settings; the plug-in's MIDI handlers decide
// which messages reach it and apply them (ZAudioPlugin::ApplyMIDIController):
// continuous values spread around Value by LinkMode (ZMIDIControllerMapping.h),
// Trigger makes every message a press or a release that schedules its own
// release, Toggle flips the target between 0 and 1 on presses.
//
//   ZMIDIController(owner, index)  parameters named "<index + 1> Enabled",
//                  "… Invert", "… Value", "… MaxValue", "… Range",
//                  "… Controller", no ID, no owner list; unbound
//   Reset          the unbound state (ToggleState is kept)
//   ResolveLinks   TargetIndex from ParameterName (-1 when empty)
//   Store          the controller's keys on its own node (ZControllerStore.cpp)
//   RegisterParametersInto  the first 32 controllers' six rows under
//                  "MIDI controllers", hidden from the host
//   FollowedNumber the number the item stands for: the item itself below
//                  135, else the main-controller map's entry (135 and
//                  above there match no message)
//
// Construction, reset, resolution, registration and storage run on the
// user-interface thread under the plug-in's locks; the audio thread reads
// the members inline (no call into this library) while the block holds the
// processing lock those paths hold too.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "modulation/ZMIDIControllerItems.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTargetValueLinkParameter.h"
#include "plugin/ZParameterProvider.h"

class ZAudioPluginBase;

class ZMIDIController : public ZPluginSubObject, public ZParameterProvider {
 public:
  static constexpr int32_t kNoTarget = -1;
  static constexpr int32_t kDefaultLinkMode = 4;
  // Controllers beyond this many work but get no host rows.
  static constexpr int32_t kRegisteredCount = 32;
  static constexpr int32_t kVersion = 73;
  static constexpr int32_t kControllerVersion = 121100;

  ZMIDIController(ZAudioPluginBase& owner, int32_t index);
  ~ZMIDIController() override;

  void Reset() override;
  void Store(const ZStoreContext& context) override;

  // --- sub-object hooks
  ZMIDIController* AsMIDIController() override { return this; }
  ZParameterProvider* ParameterProvider() override { return this; }
  void RegisterParametersInto(ZAudioPluginBase& plugin) override;
  void ResetToDefaults() override { Reset(); }
  void ResolveLinks(ZAudioPluginBase& plugin) override;
  bool IsLinkTarget(const ZParameterBase* parameter) const override;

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

 private:
  int32_t index_;
};
