// One VST3 instance: a single object that is at once the audio processor
// component and the edit controller of its plug-in object, reached by the
// host through every interface it offers. One reference count (FObject's)
// covers the whole object; the last release destroys it with its plug-in.
//
// Interface lookup, in this order: IConnectionPoint is refused (the object
// is its own controller, nothing to connect); IComponent, IAudioProcessor,
// IMidiMapping, ChannelContext::IInfoListener, IUnitInfo, IEditController,
// IEditController2, IPluginBase; then FObject's (FUnknown).
//
// Component side (host's driving thread, processing off):
//   initialize          host name, stereo arrangements, buses, parameter
//                       list, the set-up held until the activation (it is
//                       marked); a second call changes nothing
//   getBusCount, getBusInfo, activateBus, setBusArrangements,
//   getBusArrangement   the audio buses follow the plug-in's bus counts,
//                       bus 1 of the inputs is the side chain
//   setActive           on: the activation's one set-up (what came before
//                       it only marked it); off: set-ups held again until
//                       the next activation
//   setProcessing       on: a processing reset at the next block (without a
//                       prior activation, the activation's set-up); re-entry
//                       safe, as setActive
//   setupProcessing     32-bit samples only; offline mode, longest block,
//                       rate
//   getLatencySamples, getTailSamples
//   getState, setState  the plug-in's chunk; the state is saved in memory
//                       first, so a failed save writes nothing to the host
//                       stream and answers kInternalError. The controller's
//                       edits that no block delivered are saved in place of
//                       the plug-in's values, as a block will set them (the
//                       object is its own controller, so the state it saves
//                       is the one its controller shows); the plug-in is
//                       left as it is, and no lock a block needs is taken.
//                       A load forgets them
// Audio thread:
//   process             parameter points at their offsets (bypass, program
//                       change and emulated MIDI controllers included;
//                       one that is not finite ignored),
//                       transport, note and MIDI events, the block, the
//                       plug-in's MIDI out. No allocation, no waiting lock.
//                       0 samples: a flush, the points and events only
// Edit controller (user-interface thread):
//   getParamNormalized  what the host set (bypass included) until a block
//                       delivered it or the plug-in sent its own value,
//                       else the plug-in's value; a state load forgets
//                       what the host set. Never waits for the table lock:
//                       while it is busy the published copy answers
//   setParamNormalized  held within [0, 1]; a value that is not finite
//                       is refused (kInvalidArgument) and changes nothing
//   getParamStringByValue, getParamValueByString  through the parameter;
//                       the bypass's "On" and "Off" of the value asked;
//                       kInvalidArgument for an undeclared ID, a null
//                       pointer, a value that is not finite or a text that
//                       does not parse
//   unit and program list ("Root", "Presets" of 128 programs), MIDI
//   controller mapping, channel context (name, colour, location)
// To the host: gestures and values through the component handler, the
// bypass, latency and parameter-name changes through restartComponent.
// Latency and parameter-name changes are sent only from a thread that
// holds the framework's user-interface lock (system/ZTickService.h), never
// from the audio thread. A latency that changes while the host plays (a
// module's design or look-ahead) is found by the framework's tick: on the
// host's user-interface thread (a view open, its run loop ticks) it is sent
// at once, else the service thread's tick leaves it to the next view handler
// or host call on a thread of the host's (state, activation, parameter
// calls; never the audio thread), so restartComponent always comes on a
// thread of the host's own; one that a host
// call changes (set-up, a state load, the tick that ends initialize and
// setState) from the host's thread, inside that call; inside setActive and
// setProcessing the host is not asked (it reads the latency after them).
// Every call above but process takes the same lock (setProcessing and the
// latency and tail queries not when they come on the audio thread), so
// restartComponent never comes beside a host call into this object other
// than those on the audio thread; the lock is recursive, so the host may
// ask getLatencySamples from inside restartComponent.
//
// Parameter IDs: 0..n-1 the host-visible parameters, 32767 the bypass,
// 10000 + 130 channel + k the emulated MIDI controllers (k 128 channel
// pressure, 129 pitch bend), 32766 the program list.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZLock.h"
#include "hosts/vst3/Bus.h"
#include "hosts/vst3/EditControllerEx1.h"
#include "hosts/vst3/Vst3AudioProcessor.h"
#include "hosts/vst3/Vst3Component.h"
#include "hosts/vst3/Vst3Events.h"
#include "hosts/vst3/Vst3Message.h"
#include "params/ZSavedValues.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZAudioPluginInterface.h"

class ZAudioPlugin;
namespace vst3 {
class IPlugFrame;
}

class ZAudioPluginVST3Adapter : public vst3::EditControllerEx1,
                                public vst3::IComponent,
                                public vst3::IAudioProcessor,
                                public vst3::IMidiMapping,
                                public vst3::ChannelContext::IInfoListener,
                                public ZAudioPluginInterface {
 public:
  // Events the plug-in may send to the host in one block, from the audio
  // thread and again from other threads; more are dropped (the queues never
  // grow on the audio thread).
  static constexpr int32_t kOutputEventCapacity = 1024;

  // Takes the plug-in object: attached, initialised and owned from here
  // on, also when construction fails later.
  explicit ZAudioPluginVST3Adapter(std::unique_ptr<ZAudioPlugin> plugin);
  ~ZAudioPluginVST3Adapter() override;

  // --- FUnknown
  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return FObject::addRef(); }
  vst3::uint32 release() override { return FObject::release(); }
  const char* ClassName() const override { return "ZAudioPluginVST3Adapter"; }
  bool IsTypeOf(const char* name, bool askBaseClass = true) const override;

  // --- IPluginBase
  vst3::tresult initialize(vst3::FUnknown* context) override;
  vst3::tresult terminate() override;

  // --- IComponent
  vst3::tresult getControllerClassId(vst3::TUID classId) override;
  vst3::tresult setIoMode(vst3::IoMode mode) override;
  vst3::int32 getBusCount(vst3::MediaType type, vst3::BusDirection dir) override;
  vst3::tresult getBusInfo(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                           vst3::BusInfo& bus) override;
  vst3::tresult getRoutingInfo(vst3::RoutingInfo& inInfo, vst3::RoutingInfo& outInfo) override;
  vst3::tresult activateBus(vst3::MediaType type, vst3::BusDirection dir, vst3::int32 index,
                            vst3::TBool state) override;
  vst3::tresult setActive(vst3::TBool state) override;
  // IComponent and IEditController share these two.
  vst3::tresult setState(vst3::IBStream* state) override;
  vst3::tresult getState(vst3::IBStream* state) override;

  // --- IAudioProcessor
  vst3::tresult setBusArrangements(vst3::SpeakerArrangement* inputs, vst3::int32 numIns,
                                   vst3::SpeakerArrangement* outputs, vst3::int32 numOuts) override;
  vst3::tresult getBusArrangement(vst3::BusDirection dir, vst3::int32 index,
                                  vst3::SpeakerArrangement& arrangement) override;
  vst3::tresult canProcessSampleSize(vst3::int32 symbolicSampleSize) override;
  vst3::uint32 getLatencySamples() override;
  vst3::tresult setupProcessing(vst3::ProcessSetup& setup) override;
  vst3::tresult setProcessing(vst3::TBool state) override;
  vst3::tresult process(vst3::ProcessData& data) override;
  vst3::uint32 getTailSamples() override;

  // --- IEditController (the base's over the parameter list, under the
  // framework's user-interface lock: a tick may rename parameters)
  vst3::int32 getParameterCount() override;
  vst3::tresult getParameterInfo(vst3::int32 paramIndex, vst3::ParameterInfo& info) override;
  vst3::ParamValue normalizedParamToPlain(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::ParamValue plainParamToNormalized(vst3::ParamID id, vst3::ParamValue plainValue) override;
  vst3::ParamValue getParamNormalized(vst3::ParamID id) override;
  vst3::tresult setParamNormalized(vst3::ParamID id, vst3::ParamValue value) override;
  vst3::tresult getParamStringByValue(vst3::ParamID id, vst3::ParamValue valueNormalized,
                                      vst3::String128 string) override;
  vst3::tresult getParamValueByString(vst3::ParamID id, vst3::TChar* string,
                                      vst3::ParamValue& valueNormalized) override;
  vst3::tresult setComponentHandler(vst3::IComponentHandler* handler) override;
  // The editor view (hosts/vst3/ZAudioPluginVST3Editor.h) for "editor",
  // else null.
  vst3::IPlugView* createView(vst3::FIDString name) override;

  // --- IEditController2
  vst3::tresult setKnobMode(vst3::KnobMode mode) override;

  // --- IUnitInfo
  vst3::int32 getUnitCount() override { return 1; }
  vst3::tresult getUnitInfo(vst3::int32 unitIndex, vst3::UnitInfo& info) override;
  vst3::int32 getProgramListCount() override { return 1; }
  vst3::tresult getProgramListInfo(vst3::int32 listIndex, vst3::ProgramListInfo& info) override;
  vst3::tresult getProgramName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::String128 name) override;
  vst3::tresult hasProgramPitchNames(vst3::ProgramListID listId, vst3::int32 programIndex) override;
  vst3::tresult getProgramPitchName(vst3::ProgramListID listId, vst3::int32 programIndex, vst3::int16 midiPitch,
                                    vst3::String128 name) override;

  // --- IMidiMapping: answers only for controllers that have a parameter.
  vst3::tresult getMidiControllerAssignment(vst3::int32 busIndex, vst3::int16 channel,
                                            vst3::CtrlNumber midiControllerNumber, vst3::ParamID& id) override;

  // --- ChannelContext::IInfoListener
  vst3::tresult setChannelContextInfos(vst3::IAttributeList* list) override;

  // --- ZAudioPluginInterface
  void TouchAutomation(int32_t row, ZTouchGesture& gesture) override;
  void BeginParameterGesture(int32_t row) override;
  void SendParameterValue(int32_t row, double normalized) override;
  void EndParameterGesture(int32_t row) override;
  void SendBypassAutomation(bool on) override;
  int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
  void ReportLatency(int32_t samples) override;
  // The latency change the service thread's tick left, sent now when the
  // caller is a thread of the host's other than its audio thread.
  void SendDeferredRestarts();
  void UpdateParameterNames() override;
  // The plug-in asks the host to resize the view (true: asked, or a
  // resize of ours is under way).
  bool ChangeEditorSize(int32_t width, int32_t height) override;
  // The controller's edits no block has carried (UndeliveredHostValues).
  std::vector<ZSavedValues::Entry> HeldHostValues() override { return UndeliveredHostValues(); }
  void ParkStoppedHostValues() override;

  // --- the editor view's state
  class ZEditor;
  // The view made by the last createView; cleared when that view goes.
  ZEditor* EditorView = nullptr;
  // The host's frame given to the view (not counted: the view holds it).
  vst3::IPlugFrame* PlugFrame = nullptr;
  // 1 while the adapter itself asks the host for a size.
  uint8_t ViewResizing = 0;
  // 0 while the view applies a size the host chose.
  uint8_t HostResizeAllowed = 1;
  double ContentScaleFactor = 1.0;
  // Multiplies every size exchanged with the host (nothing changes it).
  double EditorSizeFactor = 1.0;

  // One host parameter point (audio thread).
  void ApplyParameterChange(vst3::ParamID id, int32_t offset, double value, ZAudioPluginBase::HostValueBatch& batch);

  // --- fields (for checks)
  int32_t CurrentProcessMode = -1;
  vst3::SpeakerArrangement InputArrangement = vst3::SpeakerArr::kStereo;
  vst3::SpeakerArrangement OutputArrangement = vst3::SpeakerArr::kStereo;
  const vst3::ProcessSetup& StoredSetup() const { return setup_; }
  bool IsActive() const { return activeFlag_; }
  bool IsProcessing() const { return processingFlag_; }
  int32_t PendingHostValueCount();
  int32_t DroppedOutputEvents() const { return droppedEvents_.load(std::memory_order_relaxed); }
  // Emulated MIDI channels: 1 with audio inputs, 16 without.
  int32_t EmulatedMidiChannels() const;

 private:
  struct HostValue {
    vst3::ParamID id;
    double value;
    // processCalls_ when it was set: the call then running and the next
    // may carry a value the host queued before it.
    uint32_t callsAtSet;
    // A block in the window after the set carried other values for it.
    bool overtaken = false;
    // Handed to the plug-in's mailbox, the host processing nothing.
    bool parked = false;
  };

  vst3::BusList* AudioList(vst3::BusDirection dir);
  vst3::BusList* ListOf(vst3::MediaType type, vst3::BusDirection dir);
  void RebuildAudioBuses();
  void RebuildParameters();
  // activation: setActive's switch (the interface's Activate and
  // Deactivate), else setProcessing's.
  vst3::tresult SwitchState(bool on, bool& flag, bool activation, const char* context);
  // Every point of every changed parameter, and the controller's values
  // the block settles.
  void ApplyParameterChanges(vst3::IParameterChanges* changes, int32_t samples, uint32_t call);
  void EndOvertakenHostValues(uint32_t call);
  void ForgetHostValue(vst3::ParamID id);
  // The controller's edits that no block has carried, as the save writes
  // them (ZSavedValues.h); the plug-in's rows are read, nothing is set.
  std::vector<ZSavedValues::Entry> UndeliveredHostValues();
  void QueueInputEvents(vst3::IEventList* events);
  void SendOutputEvents(vst3::IEventList* events);
  int32_t HostVisibleCount();

  vst3::uint32 lastLatency_ = 0;
  vst3::uint32 lastTail_ = 0;
  // The audio thread's events go into its own queue without a lock (only
  // it fills and sends that one); other threads' into the second, under
  // outputEventLock_, which the audio thread only tries when it sends.
  struct OutputEventQueue {
    std::unique_ptr<vst3::Event[]> events = std::make_unique<vst3::Event[]>(kOutputEventCapacity);
    int32_t count = 0;
  };
  void QueueOutputEvent(OutputEventQueue& queue, int32_t offset, const uint8_t* message);
  ZCriticalSection outputEventLock_;
  OutputEventQueue audioEvents_;
  OutputEventQueue otherEvents_;
  // Set (under the lock) when the second queue got an event, cleared when
  // the audio thread sent it: a block with nothing waiting there (nearly
  // every block) does not try the lock. Release and acquire, so that a
  // block that sees it set finds the event once it holds the lock.
  std::atomic<bool> otherEventsWaiting_{false};
  std::atomic<int32_t> droppedEvents_{0};
  std::vector<HostValue> pendingHostValues_;
  ZCriticalSection hostValueLock_;
  // Set when an entry was marked overtaken, so that a call with none looks
  // no further.
  std::atomic<bool> overtakenHostValues_{false};
  // process() calls begun (it wraps; only differences are read).
  std::atomic<uint32_t> processCalls_{0};
  bool processingFlag_ = false;
  bool activeFlag_ = false;
  // Raised inside setActive, setProcessing (which may come on the audio
  // thread, without the user-interface lock) and restartComponent; a
  // latency report of the tick's meanwhile is read by the host after those
  // calls anyway.
  std::atomic<int32_t> reentryCounter_{0};
  std::atomic<bool> latencyRestartPending_{false};
  std::atomic<bool> namesRestartPending_{false};
  // The host's user-interface thread while a view of ours is attached (its
  // run loop's pump sends the waiting restarts there); 0 without a view,
  // when the host's next call into the adapter sends them.
  std::atomic<int64_t> viewThread_{0};
  vst3::ProcessSetup setup_{0, 0, 1024, 44100.0};
  vst3::BusList audioInputs_{vst3::kAudio, vst3::kInput};
  vst3::BusList audioOutputs_{vst3::kAudio, vst3::kOutput};
  vst3::BusList eventInputs_{vst3::kEvent, vst3::kInput};
  vst3::BusList eventOutputs_{vst3::kEvent, vst3::kOutput};
};
