// The container between the plug-in with child effects and the modular
// host: the module type registry with its alias and legacy name maps (the
// product fills all three), the look-up of a type by name, and the
// forwarding of the voice protocol to the modules.
//
//   FindModuleType         settings ids first (registration order), then
//                          short or long names; case ignored, accents folded
//   FindModuleTypeOrAlias  FindModuleType, else the alias chain step by
//                          step (at most one step per registered type),
//                          giving up when it ends or comes back to the name
//   StartVoice, VoiceEventA/B/C  per processor under its locks: the
//                          processing lock only tried (busy: the voice state
//                          goes stale and the loop stops), the settings lock
//                          waited for; a stale state touches no module
//   PrepareVoiceBlock      the pending reset, PrepareBlock, then every
//                          processor's PrepareVoiceBlock (no lock)
//
// The voice states these operations receive are the container's own
// composites (ZVoiceStateComposite), one part per processor.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZStringMap.h"
#include "plugin/modular/ZAudioPluginWithFX.h"
#include "plugin/modular/ZModuleType.h"

class ZVoiceStateComposite;

class ZAudioPluginWithModules : public ZAudioPluginWithFX {
 public:
  explicit ZAudioPluginWithModules(const ZPluginCreationRecord& record) : ZAudioPluginWithFX(record) {}

  // --- module types (filled by the product)
  void RegisterModuleType(std::unique_ptr<ZModuleType> type) { moduleTypes_.push_back(std::move(type)); }
  int32_t ModuleTypeCount() const { return static_cast<int32_t>(moduleTypes_.size()); }
  const ZModuleType& ModuleTypeAt(int32_t i) const { return *moduleTypes_[static_cast<size_t>(i)]; }
  // The registered type of that name, or null.
  const ZModuleType* FindModuleType(const ZString& name) const;
  const ZModuleType* FindModuleTypeOrAlias(const ZString& name) const;
  // An old module id to the id that replaces it.
  ZStringHashMap ModuleAliases;
  // A module name of an older single-module document to a module id.
  ZStringHashMap LegacyNames;

  // --- the voice protocol's processors: here the slots in order, each
  // accepting every note; the modular host takes its run list instead.
  virtual int32_t GetProcessorCount() const { return SlotCount(); }
  virtual FXSlot& GetProcessor(int32_t i) const { return Slot(i); }
  virtual bool ProcessorAcceptsNote(int32_t i, const ZMIDINote& note) const { return (void)i, (void)note, true; }
  // The last note-on per note number (velocity 0..1, millisecond tick),
  // recorded by the module slots' note triggers.
  float NoteOnVelocity[128] = {};
  uint64_t NoteOnTime[128] = {};
  // Grows with every graph build; voice states of an earlier one are stale.
  int32_t GraphGeneration = 0;

  bool StartVoice(const ZMIDINote& note, ZVoiceState* state) override;
  void VoiceEventA(int64_t argument, ZVoiceState* state) override;
  void VoiceEventB(int64_t argument, ZVoiceState* state) override;
  void VoiceEventC(int64_t argument, ZVoiceState* state) override;
  void PrepareVoiceBlock(int32_t samples) override;

  // --- what the module slots call on their host; the modular host builds
  // its run list here (setup: its set-up runs at the end).
  virtual void BuildRunList(bool setup) { (void)setup; }
  // A module's latency changed: passed on as this plug-in's own.
  void OnChildLatencyChanged(ZPluginEventPayload* payload) { ForwardLatencyChanged(payload); }

 private:
  using VoiceEvent = void (ZAudioPlugin::*)(int64_t, ZVoiceState*);
  void ForwardVoiceEvent(VoiceEvent event, int64_t argument, ZVoiceState* state);

  std::vector<std::unique_ptr<ZModuleType>> moduleTypes_;
};
