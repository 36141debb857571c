// The plug-in object that the product's plug-in and every processor module
// derive from.
//
// Construction lays out the members with their defaults and the four
// built-in parameters ("Oversampling (normal)", "Oversampling (offline)",
// "HQ oversampling", "Bypass"); everything that depends on the concrete
// plug-in's choices happens in Initialize, run when a host interface
// attaches the plug-in or a parent adopts it.
//
//   Initialize            DefineParameters, CreateSubObjects, registration
//                         under suspended updates, AfterParametersRegistered,
//                         UpdateMaxBlockSize; marks root and initialised
//   DefineParameters      base part of the definition: concrete plug-ins
//                         define theirs and call it last
//   CreateSubObjects      channel arrays, macro controls, modulators, MIDI
//                         and note controllers, arpeggiator, parameter lock
//   AfterParametersRegistered  hook, empty here
//   Clear                 before deletion: arpeggiator reset, own list and
//                         table emptied, editor destroyed, out of the
//                         parent's MIDI receivers
//   AttachChild           adopts another plug-in as a child
//   CreateOwnLocks        a fresh processing and plug-in lock
//   EnsureOversampler     makes (and configures) the oversampler
//   DestroyPluginWindow   undo and redo controls forgotten, editor contents
//                         and window destroyed; never throws
//   Setup                 the processing lock, then the plug-in lock, then
//                         Setup_Locked
//   Setup_Locked          processing rate, edit-ramp length, the set-up
//                         flag, then the base set-up
//   SetupAndReportLatency Setup; an embedded plug-in then fires its
//                         latency-change event with an empty payload
//   UpdateMaxBlockSize    effective maximum sub-block from the configured one
//   GetOversamplingFactor the list item's factor (offline: the larger)
//
// Sub-objects come from the process's sub-object factory (none: no
// sub-objects); the oversampler from CreateOversampler.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "params/ZListParameter.h"
#include "params/ZSwitchParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZPluginSettings.h"
#include "plugin/ZPluginSharedState.h"

class ZOversamplerEngine;
class ZPluginEditorWindow;
class ZPluginSubObject;
class ZPluginSubObjectFactory;

class ZAudioPlugin : public ZAudioPluginBase {
 public:
  explicit ZAudioPlugin(const ZPluginCreationRecord& record);
  ~ZAudioPlugin() override;

  // --- lifecycle
  void Initialize() override;
  void Clear() override;
  virtual void DefineParameters();
  virtual void CreateSubObjects();
  virtual void AfterParametersRegistered() {}
  void CollectParameters() override;
  void AttachChild(ZAudioPlugin& child, bool forwardLatencyEvent);
  // Fresh locks for this plug-in, and for the children it adopts from now on.
  void CreateOwnLocks();
  void EnsureOversampler(bool configure);
  void DestroyPluginWindow() noexcept;
  virtual void DestroyEditorContents() {}
  virtual void ResetArpeggiator();

  void CreateMultiParameters(int32_t count);
  void CreateModulators(int32_t count);
  void CreateMIDIControllers(int32_t count);
  void CreateNoteControllers(int32_t count);

  // --- set-up
  virtual void Setup();
  void Setup_Locked() override;
  virtual void SetupAndReportLatency();
  virtual void UpdateMaxBlockSize();
  int32_t GetOversamplingFactor() const;

  // Where the sub-objects come from; not owned, null for none.
  static void SetSubObjectFactory(ZPluginSubObjectFactory* factory);

  // --- the built-in parameters
  ZListParameter OversamplingNormal;
  ZListParameter OversamplingOffline;
  ZSwitchParameter HQOversampling;
  ZSwitchParameter Bypass;

  // --- members with their defaults
  ZAudioPlugin* ParentPlugin = nullptr;
  bool IsRoot = false;
  bool IsChild = false;
  bool ChildrenOwnLocks = false;
  bool InheritedKind = false;
  bool ChildDefinitionMarker = false;
  ZPluginSharedState* SharedState = nullptr;

  int32_t MultiParameterCount = 4;
  int32_t PublicMultiParameterCount = 0;
  int32_t ModulatorCount = 0;
  int32_t ModulatorVariantFrom = 2147483647;
  int32_t MIDIControllerCount = 32;
  int32_t MinChannels = 1;
  int32_t MaxChannels = 8;
  int32_t ChannelCount = 2;
  int32_t HostChannelCount = 2;
  double HostSampleRate = 0.0;
  bool Offline = false;
  bool Asleep = true;
  bool MaySleep = true;
  bool MaySleepAsChild = false;
  bool SetUpDone = false;
  int32_t OversamplingFactor = 1;
  int32_t LastOversamplerFactor = 1;
  int32_t OversamplerLatency = 0;
  int32_t ConfiguredMaxBlockSize = 1024;
  int32_t EffectiveMaxBlockSize = 1024;
  int32_t MaxSubBlockLength = 1024;
  int32_t FineSubBlockLength = 256;
  float PassThroughGain = 1.0f;
  int32_t ReportedLatency = 0;
  int32_t LatencyRecheckCountdown = -1;
  bool SideChainAdded = false;

  // Option flags.
  bool Lightweight = false;
  bool ArpeggiatorEnabled = false;
  bool ParameterLockEnabled = true;
  bool ParameterLockAllowed = true;
  bool HasArpeggiator = false;
  bool ManyMultiParameters = false;
  bool VeryManyMultiParameters = false;
  bool MultiParametersCreated = false;
  bool SubObjectsCreated = false;
  bool ModulatorsEnabled = false;
  bool ChildInputsShared = true;
  bool ParameterGroupsEnabled = true;
  bool ChildMIDIJoinsParent = true;
  bool ModulatorSideChain = true;
  bool SurroundCapable = true;
  bool ProcessingOptionsEnabled = true;
  bool OversamplingParametersRegistered = true;
  bool BypassParameterRegistered = true;
  bool AutomaticGain = true;
  bool LimiterOption = true;
  bool ModulationCapable = false;
  bool Initialised = false;
  bool OwnParameterTable = true;
  bool DisplayBits[2] = {false, false};

  ZPluginSettings Settings;
  std::vector<uint8_t> ChannelEnabledWork;

  // Declared in the reverse of the order in which they are released.
  std::unique_ptr<ZOversamplerEngine> Oversampler;
  std::vector<std::unique_ptr<ZPluginSubObject>> MultiParameterList;
  std::vector<std::unique_ptr<ZPluginSubObject>> ModulatorList;
  std::vector<std::unique_ptr<ZPluginSubObject>> MIDIControllers;
  std::vector<std::unique_ptr<ZPluginSubObject>> NoteControllers;
  std::unique_ptr<ZPluginSubObject> ParameterLockObject;
  std::unique_ptr<ZPluginSubObject> OwnArpeggiator;
  std::unique_ptr<ZPluginEditorWindow> EditorWindow;
  ZCriticalSection GUILock;

 protected:
  // A new oversampler; the base makes none (the DSP library supplies it).
  virtual std::unique_ptr<ZOversamplerEngine> CreateOversampler();

 private:
  void OversamplingNormalChanged(ZParameterEventPayload*);
  void OversamplingOfflineChanged(ZParameterEventPayload*);
  void HQOversamplingChanged(ZParameterEventPayload*);
  void LatencyChangedListener(ZPluginEventPayload* payload);
  void MaxBlockSizeListener(ZPluginEventPayload*) { UpdateMaxBlockSize(); }
  void ChildParametersChanged(ZPluginEventPayload* payload);
  ZPluginSubObject* Make(int32_t kind, int32_t index, int32_t variant);

  // A root owns its shared record; children point to their root's.
  std::unique_ptr<ZPluginSharedState> ownSharedState_;
};
