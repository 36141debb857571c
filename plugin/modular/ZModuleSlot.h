// The module slot: the record of one occupied grid cell of the modular host
// (which names it ModuleSlot). Over the FX slot's module, names, switch and
// meters it carries the routing (which lanes feed the module's inputs and
// which its outputs reach), mute and skip flags, a feedback send, the MIDI
// filter with note triggers, and banks of alternative module settings with
// an automatable "Bank" selector.
//
//   AssignRouting(firstLane)  masks and indices for one run-list build:
//       variable inputs (negative type count): the indices follow the input
//       mask; fixed inputs: the masks follow the indices (-1: firstLane; the
//       side-chain of a two-input type follows input 0); outputs go to
//       consecutive lanes from firstLane, wrapping at the lane count
//   UpdateBanks(shrink)  "Bank" range 0..max(2, count)-1, the current bank
//       clamped into the banks, missing bank nodes added; with shrink the
//       nodes beyond the count deleted
//   SwitchBank  the current bank's settings loaded into the module, then
//       the macro controls named by "BankUpdateMP" pushed through again
//   ApplyMIDIFilter  the module's MIDI enable byte, channel mask and note
//       range from the slot's filter fields
//
// Masks hold one bit per lane: at most 64 lanes are routed. The slot takes
// no lock of its own: construction, banks and routing run inside the host's
// graph operations, under the host's locks.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "params/ZIntegerKinds.h"
#include "plugin/ZMIDIFilter.h"
#include "plugin/modular/ZModularTriggerSink.h"
#include "plugin/modular/ZAudioPluginWithFX.h"

class ZAudioPluginWithModules;
class ZDataNode;
struct ZModuleType;
class ZOwnedObject;
struct ZParameterEventPayload;
struct ZStoreContext;

class ZModuleSlot : public ZAudioPluginWithFX::FXSlot {
 public:
  using IndexList = ZArray<int32_t, 6, zarray::AlignedHeap>;
  using FlagList = ZArray<uint8_t, 6, zarray::AlignedHeap>;
  static constexpr int32_t kMaxLanes = 64;

  // Makes the type's module; one routing entry per host lane.
  ZModuleSlot(ZAudioPluginWithModules& host, const ZModuleType& type);
  ~ZModuleSlot() override;

  void RegisterParameters(ZAudioPlugin& host, const ZString& group) override;
  bool IsActive() const override { return IsEnabled() && !Module->VoiceInstance; }
  void OnChildNameChanged(ZPluginEventPayload* payload) override;

  void AssignRouting(int32_t firstLane);
  void UpdateBanks(bool shrink);
  void SwitchBank();
  void ApplyMIDIFilter();
  // The slot's keys and the module's settings on its "Plugin" item, in the
  // context's direction (ZModuleSlotStore.cpp).
  void Store(const ZStoreContext& context);

  // The module consults it for notes, controllers and the sustain pedal.
  ZModularTriggerSink TriggerSink{*this};
  ZAudioPluginWithModules& ModularHost;
  uint8_t SustainState = 0;
  uint8_t ControllerState = 0;
  std::vector<std::unique_ptr<ZOwnedObject>> OwnedObjects;
  const ZModuleType* ModuleType;

  // --- routing
  int32_t InputCount;
  int32_t ActiveInputCount;
  IndexList InputIndices;
  FlagList InputSteal;
  uint64_t InputMask = 0;
  int32_t OutputCount;
  int32_t ActiveOutputCount;
  IndexList OutputIndices;
  int32_t Latency = 0;
  // The send's entry is the slot's FeedbackChannel (ZAudioPluginWithFX.h).
  double FeedbackGain = 1.0;
  uint64_t InputStealMask = 0;
  uint64_t OutputMask = 0;
  uint8_t EnabledCopy = 1;
  // Mute and SkipWhenBypassed: the slot's (ZAudioPluginWithFX.h).

  // --- MIDI filter and note triggers
  uint8_t MIDIInput;
  int32_t MIDIChannel = 0;  // 0 every channel, 1..16 that one
  int32_t NoteMin = 0;
  int32_t NoteMax = 127;
  uint8_t TriggerNoteOn = 1;
  uint8_t TriggerNoteOff = 0;
  uint8_t TriggerSustainOn = 0;
  uint8_t TriggerSustainOff = 0;
  uint8_t TriggerControllerOn = 0;
  uint8_t TriggerControllerOff = 0;
  uint8_t VelocityOverride = 0;
  int32_t TriggerVelocitySource = 0;  // 0 note-on velocity, 1 constant, 2 length
  int32_t TriggerController = 66;
  double TriggerProbability = 1.0;
  double VelocityChangePerSecond = -0.1;
  uint8_t VoiceWithPedalDown = 1;
  uint8_t VoiceWithPedalUp = 1;
  int32_t VelocityMin = 0;
  int32_t VelocityMax = 127;
  ZString Notes;
  int32_t SynchronizePhaseIndex = -1;

  // --- banks
  struct NodeDeleter {
    void operator()(ZDataNode* node) const;
  };
  using NodePointer = std::unique_ptr<ZDataNode, NodeDeleter>;
  int32_t BankCount = 1;
  int32_t CurrentBank = 1;
  ZOneBasedIntegerParameter Bank;
  std::vector<NodePointer> BankNodes;
  // Comma-separated 1-based numbers of macro controls to push through
  // again after a bank switch: the host's, or the root's with BankUpdateRoot.
  ZString BankUpdateList;
  uint8_t BankUpdateRoot = 0;

 private:
  void OnEnabledChanged(ZParameterEventPayload* payload);
  void OnBankChanged(ZParameterEventPayload* payload);
  int32_t LaneCount() const;
};
