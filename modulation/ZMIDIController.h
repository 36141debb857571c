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
//   Unbind         the unbound state (ToggleState is kept): the reset of
//                  the learn objects, also their ResetToDefaults (the
//                  sub-objects' Reset is their running state's, which a
//                  controller has none of)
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
// the members inline (ZMIDIControllerState.h: no call into this library)
// while the block holds the
// processing lock those paths hold too.
#pragma once

#include <cstdint>

#include "core/ZString.h"
#include "modulation/ZMIDIControllerItems.h"
#include "modulation/ZMIDIControllerState.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZListParameter.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTargetValueLinkParameter.h"
#include "plugin/ZParameterProvider.h"

class ZAudioPluginBase;

class ZMIDIController : public ZPluginSubObject, public ZParameterProvider, public ZMIDIControllerState {
 public:
  // Controllers beyond this many work but get no host rows.
  static constexpr int32_t kRegisteredCount = 32;
  static constexpr int32_t kVersion = 73;
  static constexpr int32_t kControllerVersion = 121100;

  ZMIDIController(ZAudioPluginBase& owner, int32_t index);
  ~ZMIDIController() override;

  void Unbind();
  void Store(const ZStoreContext& context) override;

  // --- sub-object hooks
  ZMIDIControllerState* AsMIDIController() override { return this; }
  ZParameterProvider* ParameterProvider() override { return this; }
  void RegisterParametersInto(ZAudioPluginBase& plugin) override;
  void ResetToDefaults() override { Unbind(); }
  void ResolveLinks(ZAudioPluginBase& plugin) override;
  bool IsLinkTarget(const ZParameterBase* parameter) const override;

};
