// The host-facing half of one plug-in instance. Each host adapter derives
// from it, owns one plug-in object through it and turns its host's calls
// into the operations below; the plug-in reaches its host only through the
// virtual operations, which the adapters override with their host's calls.
//
// Virtual operations (base behaviour in brackets):
//   TouchAutomation(row, gesture)  [state 0 BeginTouch, 3 EndTouch, others
//                                  nothing]; the VST3 and AAX adapters
//                                  replace it
//   BeginParameterGesture(row)     pure
//   SendParameterValue(row, v)     pure
//   ResendParameterValue(row, v)   [SendParameterValue]; the send-all step
//   EndParameterGesture(row)       pure
//   SendBypassAutomation(on)       [nothing]
//   GenerateMIDIEvent(offset, msg) pure; called on the audio thread
//   ReportLatency(samples)         [stores it; a non-zero value also sets
//                                  the latency reported flag]; adapters
//                                  call the base first
//   UpdateParameterNames           [nothing]
//   NotifyPresetChanged            [nothing]
//   ChangeEditorSize(w, h)         [false]
//   HeldHostValues                 [none]: the values the host set that
//                                  the face holds and no block has carried
//                                  yet (a VST3 controller's edits), as a
//                                  save writes them (params/ZSavedValues.h)
//   ParkStoppedHostValues          [nothing]: each tick, those of them no
//                                  block will carry (the host processes
//                                  nothing) into the plug-in's mailbox
//   CurrentTick                    [the millisecond tick of the linked
//                                  plug-in's clock]; tests drive it
//   OnTimer                        the 100 ms tick: touch expiry, then
//                                  the pending latency report (the delay
//                                  lines resized under the processing lock
//                                  only where a block found them moved)
//   CheckLatencyInAnyCase          after a load or a rebuild: the next
//                                  block re-checks the lines, and the
//                                  timer then reports in any case
//
// The framework's tick (system/ZFrameworkTick.h, every 25 ms under the
// framework's user-interface lock) calls OnFrameworkTick before it runs
// the deferred events: the change notices that the whole plug-in graph
// queued on the audio thread are posted, so their listeners run in the
// same tick, and the rebuilds the graph left to this thread are built (a
// rebuild makes the next OnTimer report the latency in any case). Both
// timers run whether or not an editor is open; without the framework's
// tick service (tests) neither runs, and tests call them directly.
//
// Attaching and set-up (user-interface thread unless said otherwise):
//   AttachPlugin(plugin, format)   module reference, both links, format
//                                  name, the plug-in's Initialize (a
//                                  ZException is shown and attaching goes
//                                  on), channel counts from MaxChannels
//   LinkPlugin(base)               both links only, nothing owned: a plug-in
//                                  base whose owner is elsewhere
//   DetectHost                     host quirk flag for a "Bitwig" host name
//   SetSampleRate, SetChannelCounts, SetOffline, SetOfflineAndUpdate,
//   SetMaxBlockSize, SetChannelName, SetChannelColor, SetChannelPostFader
//                                  store one value; true when it changed
//   UpdateSetup(onlyIfChannelsChanged)
//                                  channel count and the announced block
//                                  size (the stand-in channels sized for
//                                  it), the plug-in's Setup, the latency
//                                  report, a pending latency check; while
//                                  the plug-in waits for its activation
//                                  only the values and a waiting set-up
//   HoldUntilActivated, Activate, Deactivate
//                                  a face whose host activates its plug-in
//                                  (VST2 resume, VST3 setActive) holds the
//                                  set-up from attaching on and again from
//                                  each deactivation: rate, block size,
//                                  state and oversampling only mark it, and
//                                  each activation runs one set-up; a host
//                                  that processes without ever activating
//                                  gets it at its first block
//                                  (ActivateForBlock)
//
// Audio thread:
//   ProcessAudio(inputs, outputs, samples)
//                                  denormals off, null first output ends
//                                  it, channel pointers completed, absurd
//                                  inputs silenced, beat position moved
//                                  back by the reported latency, then the
//                                  plug-in's ProcessHostBlock
//   CompleteChannelPointers        fills missing channel pointers with the
//                                  silent input or discard output buffer
//
// Automation to the host (thread of the edit):
//   SendAutomation(row, v)         one value with an open gesture, inside a
//                                  raised automation-sending counter
//   SendAllAutomation(plugin)      every value that moved since it was last
//                                  sent, then every gesture closed; a child
//                                  plug-in fires its parameters' OnSendAll
//   BeginTouch, EndTouch, EndAllTouches
//                                  the touch list, under the interface lock
//
// Teardown: ReleasePlugin, under the framework's user-interface lock,
// stops the timer, leaves the framework's tick, unlinks the plug-in from this
// object (so nothing it does while it goes reaches the host), clears and
// deletes it. Each adapter calls it first in its own destructor, while its
// part still exists; the destructor calls it too (a second call does
// nothing), then releases the module reference.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/ZEvent.h"
#include "core/ZLock.h"
#include "core/ZString.h"
#include "gui/ZTimer.h"
#include "params/ZSavedValues.h"
#include "plugin/ZHostChannelBuffer.h"
#include "plugin/ZTouchList.h"
#include "plugin/ZTransportInfo.h"
#include "system/ZFrameworkTick.h"

class ZAudioPlugin;
class ZAudioPluginBase;
class ZModule;
struct ZTouchGesture;

class ZAudioPluginInterface : public ZEventReceiver, public ZTimerTarget {
 public:
  static constexpr int32_t kTimerPeriodMs = 100;
  static constexpr int64_t kTouchExpiryMs = 1000;
  static constexpr float kInputLimit = 100000.0f;

  ZAudioPluginInterface();
  ~ZAudioPluginInterface() override;
  ZAudioPluginInterface(const ZAudioPluginInterface&) = delete;
  ZAudioPluginInterface& operator=(const ZAudioPluginInterface&) = delete;

  // --- the operations adapters override
  virtual void TouchAutomation(int32_t row, ZTouchGesture& gesture);
  virtual void BeginParameterGesture(int32_t row) = 0;
  virtual void SendParameterValue(int32_t row, double normalized) = 0;
  virtual void ResendParameterValue(int32_t row, double normalized);
  virtual void EndParameterGesture(int32_t row) = 0;
  virtual void SendBypassAutomation(bool on) { (void)on; }
  // message: status and up to three data bytes. The result is the adapter's.
  virtual int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) = 0;
  virtual void ReportLatency(int32_t samples);
  virtual void UpdateParameterNames() {}
  virtual void NotifyPresetChanged() {}
  virtual bool ChangeEditorSize(int32_t width, int32_t height);
  // User-interface side; allocates.
  virtual std::vector<ZSavedValues::Entry> HeldHostValues() { return {}; }
  // Each framework tick, first: the values the face holds that no block
  // will carry while the host processes nothing go to the plug-in's
  // mailbox as host values. Under the user-interface lock.
  virtual void ParkStoppedHostValues() {}
  virtual uint32_t CurrentTick() const;
  void OnTimer() override;
  void OnFrameworkTick(ZFrameworkTickPayload* payload = nullptr);

  // --- attaching and set-up
  void AttachPlugin(ZAudioPlugin* plugin, const ZString& formatName);
  void LinkPlugin(ZAudioPluginBase* plugin);
  void ReleasePlugin() noexcept;
  void DetectHost();
  bool SetSampleRate(double rate);
  bool SetChannelCounts(int32_t inputs, int32_t outputs);
  bool SetOffline(bool offline);
  void SetOfflineAndUpdate(bool offline);
  // The longest block the host will hand over (0: not announced; the
  // plug-in keeps its own assumption and the stand-ins grow on demand).
  // Takes effect at the next UpdateSetup.
  bool SetMaxBlockSize(int32_t samples);
  int32_t MaxBlockSize() const { return maxBlockSize_; }
  void UpdateSetup(bool onlyIfChannelsChanged);
  void HoldUntilActivated();
  void Activate();
  void Deactivate();
  // The first block of a host that never activated the plug-in: the set-up
  // its calls marked (once; one relaxed load a block otherwise).
  void ActivateForBlock() {
    if (neverActivated_.load(std::memory_order_relaxed)) [[unlikely]]
      Activate();
  }
  bool SetChannelName(const ZString& name);
  bool SetChannelColor(int32_t color);
  bool SetChannelPostFader(bool postFader);

  // --- one host block (audio thread)
  void ProcessAudio(float** inputs, float** outputs, int32_t samples);
  void CompleteChannelPointers(float** channels, int32_t hostChannels, int32_t buses, bool input, int32_t samples);

  // --- automation to the host
  void SendAutomation(int32_t row, double normalized);
  // Static: a plug-in inside another one has no interface of its own.
  static void SendAllAutomation(ZAudioPluginBase& plugin);
  void BeginTouch(int32_t row);
  void EndTouch(int32_t row);
  void EndAllTouches();

  // --- fields
  ZAudioPlugin* Plugin() const { return plugin_; }
  ZAudioPluginBase* LinkedPlugin() const { return base_; }
  const ZTouchList& Touches() const { return touches_; }
  ZLock& InterfaceLock() { return interfaceLock_; }
  const ZTimer& Timer() const { return timer_; }
  const ZHostChannelBuffer& SilentInput() const { return silentInput_; }
  const ZHostChannelBuffer& DiscardOutput() const { return discardOutput_; }
  int32_t ReportedLatency() const { return reportedLatency_.load(std::memory_order_relaxed); }
  int32_t TimerLatency() const { return timerLatency_; }
  bool LatencyReported() const { return latencyReported_.load(std::memory_order_relaxed) != 0; }

  int32_t InputChannelCount = 1;
  int32_t OutputChannelCount = 1;
  // 1: the timer reports the latency when it changed; 2 or more: in any case.
  // Set by the set-up, the audio thread's latency re-check and after loads
  // and rebuilds (CheckLatencyInAnyCase).
  std::atomic<uint8_t> LatencyCheckPending{0};
  // After a load or a rebuild: the next block compares the delay lines
  // with the latency under the lock it holds, and the timer then reports
  // the latency in any case (and resizes the lines only if they moved).
  void CheckLatencyInAnyCase();
  // Set by the adapter; DetectHost reads it.
  ZString HostName;
  // "VST", "VST3" or "AAX", as AttachPlugin was given it.
  ZString FormatName;
  // While above 0 the adapters' ChangeEditorSize does nothing.
  int32_t EditorResizeDepth = 0;
  // Reset and filled by the adapter before every block; read by ProcessAudio.
  ZTransportInfo Transport;

 private:
  void ExpireTouches();
  void ReleasePluginLocked() noexcept;
  int32_t ComputeLatency() const;
  void ReportPluginLatency(int32_t latency);

  ZTimer timer_;
  ZTouchList touches_;
  ZCriticalSection interfaceLock_;
  ZHostChannelBuffer silentInput_;
  ZHostChannelBuffer discardOutput_;
  // Written by ReportLatency (also from the audio thread's latency
  // re-check), read by ProcessAudio.
  std::atomic<int32_t> reportedLatency_{0};
  int32_t timerLatency_ = 0;
  int32_t maxBlockSize_ = 0;
  // Held until activated and not activated yet (ActivateForBlock).
  std::atomic<bool> neverActivated_{false};
  std::atomic<uint8_t> latencyReported_{0};
  ZAudioPlugin* plugin_ = nullptr;
  ZAudioPluginBase* base_ = nullptr;
  ZModule* module_ = nullptr;
};
