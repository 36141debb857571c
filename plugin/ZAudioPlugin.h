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
//   DestroyPluginWindow   undo and redo controls forgotten, the editor's
//                         open menus and dialogs ended (EndModalWindows),
//                         editor contents destroyed, the window detached
//                         from the plug-in and released (at once, or once
//                         a frame nested in it on another thread has
//                         left: KeepUntilModalsUnwound); never throws
//   Setup                 the processing lock, then the plug-in lock, then
//                         Setup_Locked; while a set-up is held (below) the
//                         request is recorded and runs once at the release
//   Setup_Locked          processing rate, edit-ramp length, the set-up
//                         flag, then the base set-up
//   SetupAndReportLatency Setup; an embedded plug-in then fires its
//                         latency-change event with an empty payload
//   UpdateMaxBlockSize    effective maximum sub-block from the configured one
//   GetOversamplingFactor the list item's factor (offline: the larger)
//   UpdateOversamplingFactor  OversamplingFactor from it; a factor that
//                         needs an oversampler when none can be made stays 1
//   LockedSetup           both locks, set-up, latency report, state changed
//   SetupLatencyCompensation  the four delay-line sets and the automatic gain
//   SizeBlockBuffers      the input and channel-mode copies for the longest
//                         announced block (HostMaxBlockSize)
//   CopySetupToChild      rate, channels and offline state handed down
//   HoldSetup, ReleaseSetup  a hold on the set-up of this plug-in and the
//                         children it sets up: a state load (every set-up it
//                         asks for, and the latency report, runs once, at the
//                         load's own after-load step or at the release) and
//                         the host's activation (a root whose interface
//                         holds it until the host activates it: rate, block
//                         size, state and oversampling only mark it)
//   GetLatency, GetReportedLatency, GetTailSize  host samples
//   WakeUp, SetBypass     sleep state; the bypass switch from a flag
//
// Output stage (Apply* with a processing context) and channel operations
// (copy, clear, gain, pan, positions, width, meters) run on the audio thread:
// no lock, no allocation, stack scratch of at most 1024 samples.
//
// Parameter registration (rebuilt as a whole: clear, recreate, re-index)
//   RegisterParameters    own list, provider lists, built-in parameters
//   RegisterBuiltInParameters  Bypass, oversampling, then the sub-objects'
//                         groups; the built-in and modulator rows hidden
//   ApplyHostVisibility   with MultiParametersOnlyForHost only the macro
//                         controls stay host-visible
//   RecreateParameterObjects  table emptied, sub-objects rebuilt; changed?
//   RebuildParameters(showLog)  the whole rebuild under the three locks
//   AddParametersToGroup  a child's rows into this table under a group
//   AddToParameterReplacementLog  prepends a text; offers the log once
//   ResolveLinks, IsLinkTarget  link targets by stored name
//   ParameterReach        the normalized values a parameter may take in a
//                         block while the settings stay: its value and
//                         processing value, what the sub-objects of the
//                         plug-in and its ancestors may set it to
//                         (LinkReach), and its whole range when the host
//                         may set it (a host-visible row of the root with a
//                         host attached)
//   ParameterReachMayHaveGrown  a sub-object's edit may let a block set the
//                         parameter further than before: the module that
//                         owns it, anywhere in the plug-in's tree, grows
//                         its storage for the new reach on the calling
//                         thread (ReachMayHaveGrown), where that thread
//                         may (MayGrowStorageNow)
//   SendAutomationAndUndo, SendAutomationWithoutNotification,
//   OnParameterEdit, OnParameterEditEnd  an edit on its way to the host
//
// State store and store locking
//   Store                 the whole state on a node, either direction
//   StoreState            compact or whole store, by option
//   StoreLock             a whole store under the locks, with the parameter
//                         lock, the sending counter raised, undo reset and
//                         after-load; errors inside are contained
//   StoreLocked           a child's state inside its parent's document
//   AfterLoad             set-up, host told, editor size
//   PrepareLoad           links dropped, controllers reset before a read
//
// State chunks (the host's state calls; false and a message on failure)
//   GetChunkRootName      the settings tag: the name's ASCII letters and
//                         digits followed by "settings"
//   SaveChunk(out, newest)  the whole document is written in memory first
//                         (ZBX, or XML with "DisableZBX"); out receives it
//                         only once complete. Each parameter's newest value
//                         is written: one of newest (a face's own, not given
//                         to the plug-in yet), else one waiting in a mailbox,
//                         else its own; no parameter is changed, no lock
//                         taken that a block needs
//   LoadChunk(bytes)      any stored form; bytes that are none leave the
//                         state and the undo history as they were. A load
//                         records no undo step and empties the history.
//                         The first refusal of an instance is shown, the
//                         later ones go to the report sink only: a host
//                         probing chunks meets thousands of them
//
// The audio road (audio thread, under the processing lock it only tries)
//   ProcessHostBlock      sleep on silence, the tried processing lock (busy:
//                         pass-through or silence), the chain under the
//                         settings lock, outputs clamped (NaN to 0), the
//                         latency re-check countdown. The one lock the block
//                         waits for is the settings lock, and only while
//                         another thread adds or drops a ramp point with it
//                         (every other holder holds the processing lock
//                         first): one walk of the pending ramps and at most
//                         64 points, a few microseconds unless the system
//                         preempts that thread meanwhile
//   UpdateLatency         the latency computed again and reported, the delay
//                         lines resized for it (off the audio thread: the
//                         block's re-check leaves both to the interface's
//                         timer)
//   ProcessChain          transport, bypass, unprocessed channels, input
//                         copy, block loop, automatic gain, safety limiter,
//                         bypass mix; PassThrough, ProcessBypassMix
//   CheckSilence          sleep after two seconds of silence and the tail
//   ProcessLocked         a child's voice block under its locks
//   ProcessBlockLoop      channel mode, sub-blocks cut at ramp points and
//                         due MIDI events, difference audition;
//                         PrepareBlock, DispatchMIDIEvents
//   ProcessAudio          one sub-block: Prepare, a pending reset,
//                         ProcessBasicPlugin, Finish (analyzer feed)
//   ProcessUpdate, ProcessUpdateIfEditor, UpdateDisplays, RefreshEditor,
//   RelayoutEditor        the display side (user-interface thread)
//
// Host link: HostInterface (the base's) is the interface object that owns
// an outermost plug-in; HostChannelName, HostChannelColor and
// HostChannelPostFader hold the host's channel context it stores.
//
// Host adapter queries: ReceivesMIDI, SendsMIDI, GetNoteName and the hook
// OnTrackNameChanged.
//
// Editor hooks (user-interface thread; the host adapters open and close the
// editor through them)
//   CreateEditor          once: PrepareEditor (false in the base: no
//                         editor), CreateEditorWindow (the installed
//                         ZEditorWindowMaker's plain window), its
//                         preparation and the stored size; false when
//                         there is none or it failed
//   PrepareEditorWindow   under GUILock: window flags, focus, screen
//                         fitting (a root only), focus ring, layout
//   SetEditorVisible      the window's platform window made for a host
//   SetEditorOpen         the shared editor-open flag; closing releases the
//                         platform window from the host (OnEditorClosing
//                         first) and keeps EditorWindow for the next open
//   SetupGUI              the base's refresh with the target's content bit
//                         cleared, then the target laid out
//   DestroyEditorContents under GUILock: OnEditorClosing, the analyzer
//                         views and tuners, EmbeddedEditor, the presets
//                         pop-up and the macro controls' editor controls
//   SetMeterInput         a child's block into the meter input buffers
//                         (TraceBuffers), then on to the parent
//   ReportChildBlock      a child's block to the parent's override, dropped
//                         while GUILock is held elsewhere
// Parameter context menu: GetParameterMenuItems, OpenParameterMenu (the
// plug-in's own pop-up menu) and ExecuteParameterMenuItem (also the host's
// menu).
//
// Parameter ramps: the base's ramp decisions read RampsSampleAccurate
// ("SampleAccurateEvents" on and awake) and FirstBlockPending (SetUpDone); its
// MIDI queue echoes through EchoMIDIEvent when "MIDIThru" is on.
//
// Sub-objects come from the process's sub-object factory (none: no
// sub-objects); the oversampler from CreateOversampler.
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "dsp/ZDelayLine.h"
#include "dsp/ZDspConstants.h"
#include "dsp/ZLevelMatcher.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZContinuousParameter.h"
#include "params/ZListParameter.h"
#include "params/ZSwitchParameter.h"
#include "plugin/ZAudioPluginBase.h"
#include "plugin/ZBlockLoopState.h"
#include "plugin/ZBlockRoadFlags.h"
#include "plugin/ZFeedbackTable.h"
#include "plugin/ZHostChannelBuffer.h"
#include "plugin/ZLimiterState.h"
#include "plugin/ZMIDINote.h"
#include "plugin/ZMIDIOutput.h"
#include "plugin/ZParameterEditPayload.h"
#include "plugin/ZParameterMenu.h"
#include "plugin/ZPluginSettings.h"
#include "plugin/ZPluginSharedState.h"
#include "plugin/ZVoiceState.h"

struct ZAnalyzerHub;
class ZBuffer;
class ZDataNode;
struct ZEditorViews;
class ZTunerSource;
class ZOversamplerEngine;
class ZParameterLock;
class ZPluginEditorWindow;
class ZPluginSubObject;
class ZPluginSubObjectFactory;
struct ZProcessingContext;
class ZStream;
class ZMIDIControllerState;
class ZMIDINoteControllerState;

class ZAudioPlugin : public ZAudioPluginBase, public ZMIDIOutput {
 public:
  explicit ZAudioPlugin(const ZPluginCreationRecord& record);
  ~ZAudioPlugin() override;

  // --- lifecycle
  void Initialize() override;
  void Clear() override;
  virtual void DefineParameters();
  virtual void CreateSubObjects();
  virtual void AfterParametersRegistered() {}
  void AttachChild(ZAudioPlugin& child, bool forwardLatencyEvent);
  // Fresh locks for this plug-in, and for the children it adopts from now on.
  void CreateOwnLocks();
  void EnsureOversampler(bool configure);
  void DestroyPluginWindow() noexcept;
  virtual void DestroyEditorContents();
  virtual void ResetArpeggiator();

  void CreateMultiParameters(int32_t count);
  void CreateModulators(int32_t count);
  void CreateMIDIControllers(int32_t count);
  void CreateNoteControllers(int32_t count);

  // --- MIDI learn and the plug-in's MIDI handlers (ZAudioPluginMIDI.cpp)
  // The processor base's note, pedal, aftertouch, pitch-bend and controller
  // operations: each runs the base's (forwarding to the receivers, the
  // modulators' triggers among them), then applies the message to the
  // enabled MIDI controllers and note controllers; input notes and the
  // sustain pedal take the arpeggiator's road while one is on. Audio
  // thread, inside the block's MIDI dispatch under the settings lock (re-
  // entered, never waited for): no allocation; every exception is caught
  // with the operation's context text, controllers applied stay applied.
  void ProcessNote(ZMIDINote& note) override;
  void ProcessNoteEvent(ZMIDINote& note, bool notify) override;
  void ProcessSustainEvent(int32_t offset, double beat, int32_t channel, bool down, double value) override;
  void ProcessAftertouch(ZMIDINote& note) override;
  void ProcessPitchBend(int32_t offset, double beat, int32_t channel, double value) override;
  bool ProcessMIDIController(int32_t offset, double beat, int32_t channel, int32_t number, double value) override;
  // One normalized controller value x (0..1) to a controller's target:
  // toggle, trigger (a press schedules its release, number's control change
  // with value 0, 1024 samples ahead) or continuous through the link mode;
  // a target outside the table sets nothing. A few multiplies, at most one
  // ramp point.
  void ApplyMIDIController(ZMIDIControllerState& controller, double x, int32_t channel, int32_t number);
  // The entry the items "Main 1".."Main 16" stand for: the plug-in's
  // controller slots, stored with its settings as "MC1".."MC16".
  const int32_t* MainControllerMap() const { return Settings.MIDIControllerSlots; }
  // The learn objects of MIDIControllers and NoteControllers, in order
  // (filled when they are made; the audio thread reads them).
  std::vector<ZMIDIControllerState*> ControllerList;
  std::vector<ZMIDINoteControllerState*> NoteControllerList;
  bool ControllersEnabled = false;
  bool NoteControllersEnabled = false;
  // Controllers on "any channel" follow only the last note's channel once a
  // note-on has arrived.
  bool SingleChannel = true;
  int32_t LastNoteChannel = -1;
  // The last note-on a pitch-following note controller saw.
  int32_t LastNote = 0;
  // Note-ons minus note-offs the note controllers saw, never below 0.
  int32_t HeldNoteCount = 0;
  // A trigger controller's release, in host samples after its press.
  static constexpr int32_t kTriggerReleaseSamples = 1024;

  // --- set-up
  virtual void Setup();
  void Setup_Locked() override;
  virtual void LockedSetup();
  virtual void SetupAndReportLatency();
  virtual void UpdateMaxBlockSize();
  int32_t GetOversamplingFactor() const;
  virtual void UpdateOversamplingFactor();
  // Selects the list item of a factor (above 1024: "1x"). Throws when the
  // factor needs an oversampler and none can be made.
  void SetOversampling(int32_t factor);
  virtual int32_t ValidateChannelCount(int32_t& count);
  virtual void ResetForSetup() { ResetArpeggiator(); }
  virtual void ResetProcessing() {}
  virtual void AfterSetup();
  virtual void RefreshAnalyzerRates(bool force) { (void)force; }
  // Hands every tap's analyzer the processing lock and the host rate, so
  // it sizes and configures itself (allocates; under the processing lock).
  void SetupAnalyzerTaps();
  void SetupLatencyCompensation();
  void CopySetupToChild(ZAudioPlugin& child, bool runSetup);
  // A set-up asked for while this plug-in or an ancestor holds it (and no
  // ancestor is setting itself up, which sets up its children at once) is
  // recorded on the nearest holder; releasing the last hold runs it, with
  // the latency report when one was asked for. Under the plug-in's locks or
  // on the thread that makes the host's set-up calls.
  void HoldSetup() { ++SetupHolds; }
  void ReleaseSetup();
  // Whether a set-up asked for now is held; the holder records it (and the
  // latency report when `report`).
  bool SetupHeld(bool report);
  // The activation hold of a root (the host interface's): set while the
  // host has not activated the plug-in, or has deactivated it.
  void HoldUntilActivated(bool hold) { ActivationHeld.store(hold, std::memory_order_relaxed); }
  bool HeldUntilActivated() const { return ActivationHeld.load(std::memory_order_relaxed); }
  // Whether a held set-up waits for the release (the activation's).
  bool SetupWaiting() const { return SetupWanted.load(std::memory_order_relaxed); }
  // Runs what the holds recorded (SetupHeld), once.
  void RunWantedSetup();
  // Every set-up that runs (Setup_Locked), told to the hook a test module
  // installs; null: none.
  using SetupObserver = void (*)(ZAudioPlugin&);
  static std::atomic<SetupObserver> SetupHook;
  virtual void WakeUp();
  virtual bool SetBypass(bool on);

  // --- latency and tail
  // The plug-in's own latency and tail at the processing rate (tail -1:
  // endless); the base has none.
  virtual int32_t GetPluginLatency() const { return 0; }
  virtual int32_t GetPluginTailSize() const { return -1; }
  // Audio thread, under the processing lock, once per latency re-check:
  // whether the interface's timer may follow the latency now (false: the
  // next block asks again). No allocation, no waiting.
  virtual bool LatencyCheckAllowed() { return true; }
  int32_t GetLatency();
  int32_t GetReportedLatency();
  int32_t GetTailSize();
  virtual void ClearLatencyRecheck() { LatencyRecheckCountdown = -1; }
  virtual double GetOutputCeiling() const { return CeilingEnabled ? OutputCeiling : -1.0; }

  // --- a band split summed back unchanged (the modular host's shortcut)
  // A splitter answers whether its bands, as it stands now, add up to its
  // input within rounding with no latency; a mixer whether it adds its
  // inputs plainly (unity, centred, in order). While the host finds both and
  // every module between them passing unchanged, it sets PassBandsThrough
  // before the splitter's block: the splitter then writes its input to band
  // 0 and silence to the others. Audio thread; each answer a few loads.
  virtual bool SplitSumsToInput() const { return false; }
  virtual bool SumsInputsPlainly() const { return false; }
  // True when the next block passes the input unchanged: bypassed with the
  // fade done, no delay line and no sleep that could silence it.
  bool PassesNextBlockUnchanged() const;
  // True when the next block is the plug-in's own processing whole: not
  // bypassed, no bypass fade, no sleep that could silence it.
  bool ProcessesNextBlockFully() const;
  // Whether sleep on silence may take the next block (the road's test).
  bool MaySleepNextBlock() const;

  // --- output stage (audio thread; context handed to the modulation)
  void ApplyModulatedGain(const ZProcessingContext* context, ZContinuousParameter<double>& gainDB,
                          const float* const* in, float* const* out, int32_t n, float extraGain, int32_t channels);
  void ApplySquaredGain(const ZProcessingContext* context, ZContinuousParameter<double>& level, const float* const* in,
                        float* const* out, int32_t n, bool add);
  void ApplyStereoWidth(const ZProcessingContext* context, ZContinuousParameter<double>& width, float* const* channels,
                        int32_t n);
  void ApplyPanLaw(const ZProcessingContext* context, ZContinuousParameter<double>& pan,
                   ZContinuousParameter<double>& lawDB, const float* const* in, float* const* out, int32_t n, bool add);
  void ApplyVolumePan(const ZProcessingContext* context, ZContinuousParameter<double>& volume,
                      ZContinuousParameter<double>& pan, const float* const* in, float* const* out, int32_t n,
                      bool add);
  void ApplyDryWetMix(const ZProcessingContext* context, ZContinuousParameter<double>& mix, const float* const* dry,
                      float* const* out, int32_t n, bool equalPower);

  // --- channel, gain, pan and meter operations (audio thread, no lock)
  int32_t CopyChannels(const float* const* inputs, float* const* outputs, int32_t n);
  void ClearChannels(float* const* channels, int32_t n);
  // A gain in place at rest at unity (most of the product's gains on most
  // blocks) leaves its channels as they are: decided inline from the
  // gain's kept rest answer, with no call. Any other gain takes the pass.
  void ApplyGainInPlace(ZValueParameter& gain, float* const* channels, int32_t n, double scale) {
    if (!RestsAtUnity(gain, scale)) ApplyGain(gain, channels, channels, n, scale, false);
  }
  void ApplyGain(ZValueParameter& gain, const float* const* inputs, float* const* outputs, int32_t n, double scale,
                 bool accumulate);
  void ApplyGainMono(ZValueParameter& gain, const float* input, float* output, int32_t n, double scale,
                     bool accumulate) {
    if (input != output || accumulate || !RestsAtUnity(gain, scale))
      ApplyGainMonoPass(gain, input, output, n, scale, accumulate);
  }
  // Whether the gain rests at a unity the float pass would see as 1 (the
  // pass's own test on the same value), from the kept answer alone. A float
  // other than 1 is at least 2^-24 from it, far above zdsp::kTiny, so the
  // pass's |s - 1| < kTiny is s == 1: one compare, not a subtraction, a mask
  // and a conversion.
  static bool RestsAtUnity(const ZValueParameter& gain, double scale) {
    double start = 0.0;
    return gain.RestingBlockGain(scale, &start) && static_cast<float>(start) == 1.0f;
  }
  static void ApplyGainRampToChannel(const float* input, float* output, int32_t n, float start, float step,
                                     bool accumulate);
  // ApplyGainMono's pass: the gain's block ramp over one channel.
  void ApplyGainMonoPass(ZValueParameter& gain, const float* input, float* output, int32_t n, double scale,
                         bool accumulate);
  void ApplyGainAndPan(ZValueParameter& gain, ZContinuousParameter<double>& pan, const float* const* inputs,
                       float* const* outputs, int32_t n, double scale, double panOffset, bool accumulate);
  // Whether ApplyGainAndPan's next block on a stereo pair is its constant
  // road: the pan at rest at the centre (with the offset) and the gain at
  // rest, *start then the gain of the pass. That road writes nothing of
  // either parameter, so the answer holds until one of them moves (the
  // owner's ProcessingMoves), and a module may keep it for the blocks
  // between and run the pass the call would (zplugin::ConstantGainPass
  // with the gain as a float) in its place.
  static bool RestingGainAndPan(const ZValueParameter& gain, const ZContinuousParameter<double>& pan, double scale,
                                double panOffset, double* start);
  void ApplyPan(ZContinuousParameter<double>& pan, const float* leftIn, const float* rightIn, float* leftOut,
                float* rightOut, int32_t n);
  void ApplyPanWithLaw(ZContinuousParameter<double>& pan, ZContinuousParameter<double>& lawDB, const float* leftIn,
                       const float* rightIn, float* leftOut, float* rightOut, int32_t n);
  void ApplyChannelPositions(ZContinuousParameter<double>& left, ZContinuousParameter<double>& right,
                             const float* const* inputs, float* const* outputs, int32_t n);
  void ApplyStereoWidth(ZContinuousParameter<double>& width, float* const* channels, int32_t n, bool normalise);
  void UpdateMeterParameter(ZContinuousParameter<double>& meter, double input, int32_t samples);
  void UpdateMeterParameterFall(ZContinuousParameter<double>& meter, double input, int32_t samples);
  // UpdateMeterParameterFall with the decibels of a linear peak (at least
  // 1e-10) as input; the logarithm only where the peak can reach the fallen
  // value.
  void UpdateMeterParameterFallFromPeak(ZContinuousParameter<double>& meter, double peak, int32_t samples);
  // A slot's meter pair from a block of channels (channels[0] present):
  // the linear meter from the square root of their peak (0 below the
  // smallest normal float) as UpdateMeterParameter, then the decibel meter
  // from the peak as UpdateMeterParameterFallFromPeak; either may be null
  // (a meter that does not fill), and the other gets the same value it
  // would beside it. owner is the plug-in the meters are registered in
  // (their notices reach its queue inline).
  void UpdatePeakMeterPair(ZAudioPluginBase& owner, ZContinuousParameter<double>* linear,
                           ZContinuousParameter<double>* decibels, const float* const* channels, int32_t samples,
                           int32_t channelCount);
  void UpdateGainReductionMeter(ZContinuousParameter<double>& meter, double input, int32_t samples);
  // A meter put at v (clamped to its range) as the updates above write it.
  static void SetMeterParameter(ZContinuousParameter<double>& meter, double v);

  // Where the sub-objects come from; not owned, null for none.
  static void SetSubObjectFactory(ZPluginSubObjectFactory* factory);
  static ZPluginSubObjectFactory* SubObjectFactory();

  // --- the editor hooks (user-interface thread unless said otherwise)
  bool CreateEditor();
  virtual bool PrepareEditor() { return false; }
  virtual std::unique_ptr<ZPluginEditorWindow> CreateEditorWindow(const ZString& name);
  void PrepareEditorWindow();
  bool SetEditorVisible(bool visible);
  void SetEditorOpen(bool open);
  void SetupGUI() override;
  virtual void OnEditorClosing() {}
  ZPluginEditorWindow* GUITarget() const { return EditorWindow ? EditorWindow.get() : EmbeddedEditor; }
  // Signal blocks for display, handed from child to parent (audio thread;
  // no lock waited for, no allocation).
  virtual void SetMeterInput(ZAudioPlugin* source, const float* const* channels, int32_t n);
  virtual void ReportChildBlock(ZAudioPlugin* source, const float* const* channels, int32_t n, int32_t extra);

  // --- the parameter context menu (user-interface thread)
  void GetParameterMenuItems(int32_t index, std::vector<ZParameterMenuItem>& items) const;
  // Also known as ShowParameterMenu: the menu at the control, its choice
  // carried out; false for a child, or without a window or a menu.
  bool OpenParameterMenu(int32_t index, void* control) override;
  void ExecuteParameterMenuItem(int32_t index, int32_t id);
  bool IsTableIndex(int32_t index) const { return index >= 0 && index < TableSize(); }

  // A window (not owned) that shows this plug-in inside another plug-in's
  // editor; the product's analyzer views and tuners (EditorViews, with the
  // block state below) have their own.
  ZPluginEditorWindow* EmbeddedEditor = nullptr;

  // --- the analysis sources of the tuner views (ZAudioPluginTuners.cpp)
  // Sixteen sources, numbered as a layout's "source": 1 is the main
  // input's first channel as the host block arrives (copied before
  // processing, so in-place hosts give the same), 2 the output's first
  // channel after it; 3 to 16 carry nothing in this product (a tuner there
  // shows nothing). The input is copied only while a running tuner reads
  // source 1, into the tuner copy (TunerCopy), sized with the block
  // buffers.
  static constexpr int32_t kAnalysisSources = 16;
  // User-interface thread, when forced or while the views are live: every
  // tuner's analysers set up for the host rate under the views' lock
  // (allocates). Reached on the audio thread (a set-up inside a block), it
  // only records the wish, which the next ProcessUpdate carries out.
  void UpdateEditorAnalyzers(bool force);
  // Audio thread, around the chain: the views' lock and each detector's
  // lock are only tried; a block that meets one held is skipped for that
  // tuner and counted. No allocation, no throw; cost: a copy of the block
  // and the analysers' feeds.
  void CaptureTunerInput(float* const* inputs, int32_t samples);
  void FeedTuners(float* const* outputs, int32_t samples);
  void FeedTuner(ZTunerSource& tuner, const float* samples, int32_t count);
  // User-interface thread, at the GUI update: every tuner view repainted.
  void RepaintTuners();
  std::atomic<int64_t> TunerSkippedBlocks{0};
  std::atomic<bool> TunerSetupPending{false};

  // --- parameter registration
  void CollectParameters() override { RegisterParameters(); }
  void AdjustHostVisibility() override { ApplyHostVisibility(); }
  void ResolveParameterReferences() override { ResolveLinks(); }
  // The base form is the re-indexing that follows the list-changed event.
  using ZAudioPluginBase::RebuildParameters;
  void ParameterEdited(int32_t row, double normalized) override { SendAutomationAndUndo(row, normalized); }
  virtual void RegisterParameters();
  // Whether the parameter has a user in this plug-in (a macro link, a MIDI
  // controller, a modulation): the lazily made parameter sets ask before
  // they give their parameters up. The base knows of no user.
  virtual bool IsParameterUsed(const ZParameterBase& parameter) const { return (void)parameter, false; }
  // The two parts of RegisterParameters: the own rows and the sub-object
  // providers' rows, then the built-in rows and the sub-objects' groups.
  void RegisterOwnParameters();
  void RegisterBuiltInParameters();
  virtual bool RecreateParameterObjects();
  virtual void ApplyHostVisibility();
  void RebuildParameters(bool showLog);
  virtual void RebuildParametersQuietly() { RebuildParameters(false); }
  void AddParametersToGroup(ZAudioPlugin& child, const ZString& group, bool hideFromChild);
  void AddToParameterReplacementLog(bool show, const ZString* text);
  virtual void ResolveLinks();
  virtual bool IsLinkTarget(const ZParameterBase* parameter) const;
  // Whether anything besides an open editor reads the value of a macro
  // control the host does not see: the base's save stores every macro
  // control's value and another control may follow one, so it answers
  // true. A plug-in whose state and links leave such values unread answers
  // false, and its meter-mode controls then take no reading while no editor
  // is open (ZMultiParameter::UpdateMeter). Audio thread, once a block a
  // meter-mode control.
  virtual bool HiddenMacroValuesRead() const { return true; }
  // Off the audio thread, by the set-up or a module's growth for a new
  // reach: a walk over the links of this plug-in's and its ancestors'
  // sub-objects and the root's host-visible rows under the plug-in's
  // settings lock (the set-up holds it already; otherwise it waits for a
  // block under way), each sub-object taking its own lock in turn.
  ZParameterReach ParameterReach(const ZParameter& parameter);
  // The notice of a sub-object's edit that may widen what a block can set
  // the parameter to (a link's range, bank values or target, a link list
  // loaded): the plug-in in this plug-in's tree that owns the parameter
  // grows its storage for the parameter's new reach (ReachMayHaveGrown)
  // before the call returns. Nothing where no storage may grow now
  // (MayGrowStorageNow: on the audio thread, in a block, and in a load or
  // a graph change, whose set-up sizes the storage for the reach itself).
  // The caller holds no link owner's lock (the settings lock goes first).
  // Cost: a walk over the plug-in tree to the owner, and the owner's.
  void ParameterReachMayHaveGrown(const ZParameterBase& parameter);
  virtual bool SendAutomationAndUndo(int32_t row, double normalized);
  void SendAutomationWithoutNotification(int32_t row, double normalized);
  virtual bool OnParameterEdit(int32_t row, double normalized);
  virtual void OnParameterEditEnd(int32_t row, double normalized);
  ZAudioPlugin* RootPlugin();
  // Shows the replacement log; the editor supplies the window (none here).
  virtual void ShowReplacementLogText(const ZString& text) { (void)text; }
  bool HasEditor() const;

  // Fired at once with the row and the normalized value of every edit.
  ZEvent<ZParameterEditPayload> OnParameterEditEvent;
  bool MultiParametersOnlyForHost = false;
  bool GroupByMultiParameters = false;
  bool ShowReplacementLog = true;
  // Set while an edit of the same row merges into the current undo step.

  // --- state store and store locking
  void Store(const ZStoreContext& context) override;
  virtual void StoreState(const ZStoreContext& context);
  void StoreLock(const ZStoreContext& context, bool resetUndo, bool runAfterLoad);
  // The host values waiting for the rows a load is about to set go.
  void ForgetHostValuesBeforeLoad(bool preset);
  void StoreLocked(const ZStoreContext& context);
  virtual void AfterLoad();
  virtual void PreLoadHook() {}
  virtual void LoadHook() {}
  void PrepareLoad(const ZStoreContext& context);
  // The root, with its store depth raised (its notes emptied at 0).
  static ZAudioPlugin* EnterStoreDepth(ZAudioPlugin* plugin);
  // The parameter lock made by the sub-object factory, or null.
  ZParameterLock* GetParameterLock() const;
  // The state before a load as one undo step (a load that keeps the undo
  // history); duplicates of the newest snapshot are dropped.
  virtual void RecordUndoBeforeLoad() { UndoStoreSettings(false); }
  // Reads a state written just before a refused read.
  void RestoreSnapshot(ZDataNode& snapshot);
  // The editor window asks for StoredEditorSize scaled by its GUI scale,
  // within the screen's work area (and not below its minimum when asked).
  void ApplyEditorSize(bool clampToMinimum);

  // The editor's size in unscaled pixels, and whether a load left it to
  // be applied.
  struct EditorSize {
    int32_t width = 0;
    int32_t height = 0;
  };
  EditorSize StoredEditorSize;
  bool EditorSizePending = false;

  virtual void StoreSettings(const ZStoreContext& context);
  void StoreInstanceSettings(const ZStoreContext& context);
  virtual void StoreControllers(const ZStoreContext& context);
  void StoreMultiParameterPass(const ZStoreContext& context, bool values);
  void StoreModulatorPass(const ZStoreContext& context, bool values);

  // Fired at once while a read re-resolves the links (payload: this plug-in).
  ZEvent<ZPluginEventPayload> OnLinksChanging;
  ZEvent<ZPluginEventPayload> OnLinksChanged;
  bool StoreInProgress = false;
  bool NoPreLoadHook = false;
  bool ControllersDoNotLoadFromPresets = false;
  int32_t StoreDepth = 0;
  std::vector<ZString> LoadNotes;

  // --- state chunks
  ZString GetChunkRootName() const { return SettingsTag(); }
  // A host value that met a busy table and that no block or tick has set
  // yet is what the host reads back: the chunk holds it in place of its
  // row's older value (ZSavedValues.h), and the rows stay as they are, so
  // the save takes no lock that a block beside it needs. newest: values a
  // face holds for the host that the plug-in has not been given yet (a
  // VST3 controller's edits that no block has carried), newer than any in
  // the mailboxes: the chunk holds them in their place in the same way.
  bool SaveChunk(ZStream& out, std::vector<ZSavedValues::Entry> newest = {});
  // The host values still to be set that wait in the mailboxes of this
  // plug-in and of every plug-in under it, in graph order (a parent's
  // before its children's, which are older).
  void CollectGraphWaitingHostValues(std::vector<ZSavedValues::Entry>& values) const;
  bool LoadChunk(const ZBuffer& chunk);
  void AfterUndoSnapshotLoad() override { AfterLoad(); }

  // --- the audio road
  void ProcessHostBlock(float** inputs, float** outputs, int32_t samples, const ZTransportInfo* transport);
  // A hosted module's block, called by its host inside the host's own
  // block: the host road without what the host's block has already done
  // for a module that shares its locks (ZAudioPluginHostBlock.cpp).
  // inputsClamped: the inputs are other modules' clamped outputs (a module
  // host's lanes), so a neutral module's copy of them needs no clamp.
  // transportComplete: the caller found the record complete
  // (ZMIDIProcessor::IsCompleteRecord) for this block.
  void ProcessChildBlock(float** inputs, float** outputs, int32_t samples, const ZTransportInfo* transport,
                         bool inputsClamped = false, bool transportComplete = false);
  // The neutral mark: a module whose block found its settings an identity
  // (a copy of its stereo input, every step at rest) keeps the mark with
  // its count of parameter moves; it holds while that count stays, so a
  // move anywhere (host value, ramp, macro link, load, reset) drops it
  // where the move is made and the next block is processed again, which
  // keeps the mark again only once the module rests neutral (a glide in
  // progress is not at rest). Every block the module runs drops it first,
  // so a mark is never older than the last block the module ran. While it
  // holds, the plain hosted road runs the copy in place of the module's
  // set-up, hook and processing calls.
  // Only a module that keeps the base's block set-up and start hook, reads
  // no meter of its own and whose neutral block is CopyChannelsIfDistinct
  // of two channels may keep it.
  // The count is taken where the block drops the mark, before the block
  // reads a value: a move made on another thread while the block runs (an
  // undo or a menu's reset of a module's row, which do not wait for the
  // block) then leaves the count other than the one kept, even where the
  // block read the value from before that move.
  void DropNeutralMark() {
    NeutralMarkKept = false;
    NeutralMarkMoves = ProcessingMovesBeforeReads();
  }
  void KeepNeutralMark() { NeutralMarkKept = true; }
  bool NeutralMarkHolds() const { return NeutralMarkKept && NeutralMarkMoves == ProcessingMoves(); }
  // Off the audio thread: the delay lines follow the latency, and the host
  // is told it when it changed since the last report (or when forced);
  // true when it was told.
  bool UpdateLatency(bool force);
  // Off the audio thread: the delay lines resized for a latency changed
  // since they were last sized.
  void FollowLatency();
  void ProcessChain(float** inputs, float** outputs, int32_t samples, const ZTransportInfo* transport);
  void ProcessBypassMix(float* const* inputs, float* const* outputs, int32_t samples, bool delayLines);
  void PassThrough(float* const* inputs, float* const* outputs, int32_t samples);
  bool CheckSilence(float* const* inputs, float* const* outputs, int32_t samples);
  // The voice call of a container: the module's ProcessVoice under its
  // processing lock (only tried: busy clears the outputs and gives 0) and
  // its settings lock, waited for with the same bound as the host block's
  // (ProcessHostBlock above): a set-up, load or graph change holds the
  // processing lock first, which the try meets, so the wait is for a ramp
  // point or a value edit on another thread.
  int32_t ProcessLocked(const ZProcessingContext* context, ZVoiceState* state, float** inputs, float** outputs,
                        int32_t samples, bool ownBuffers);
  // Sleep tail in host samples after the two silent seconds; whether the
  // plug-in agrees to sleep now.
  virtual int32_t GetSleepTail() { return 0; }
  virtual bool CanSleep() { return true; }
  void ProcessBlockLoop(float** inputs, float** outputs, int32_t samples);
  // The block loop's whole road (channel modes, audition, cuts at ramp
  // points and events), for every block its short road does not take;
  // hooked: the block-start hook already ran for this block.
  void ProcessBlockRoad(float** inputs, float** outputs, int32_t samples, bool hooked);
  // The block set-up. A class that replaces it sets Rare.OwnBlockSetUp in
  // its constructor: the fused roads call the base's inline for every
  // other plug-in (zplugin::PrepareAnyBlock, ZBlockSetUp.h).
  virtual void PrepareBlock(int32_t samples);
  // The activity flag from the macro controls' NeedsBlockSteps; the block
  // preparation asks them only while it is on. Also a parameter listener.
  void UpdateMultiParameterActivity();
  void OnMultiParameterActivity(ZParameterEventPayload*) { UpdateMultiParameterActivity(); }
  // ModulatorsActive: some modulator is switched on and has a link. Run per
  // block, by the locked set-up and by every modulator's Enabled listener
  // (any thread): reads only, one byte written, no lock.
  void UpdateModulatorsActive();
  // A panel item's registration (ZAudioPluginPanelItems.cpp): the version
  // number (a larger one kept when keepLarger), the host-visible flag set
  // (1) or cleared (0) unless visibility is -1, then the row under the
  // group. While the plug-in defines its parameters.
  void AddPanelItem(ZParameter& parameter, const ZString& group, int32_t version, int32_t visibility,
                    bool keepLarger);
  // The framework's tick: every modulator's PostNotices, then the
  // arpeggiator's (ZAudioPluginNotices.cpp).
  void PostSubObjectNotices();
  // Once a block before its sub-blocks; the base's does nothing. A class
  // that replaces it sets OwnBlockStartHook in its constructor: the block
  // loop and the fused hosted road call it only then.
  virtual void BlockStartHook(float* const* inputs, float* const* outputs, int32_t samples) {
    (void)inputs, (void)outputs, (void)samples;
  }
  virtual void ProcessBypassed(float* channel, int32_t samples, bool dry) { (void)channel, (void)samples, (void)dry; }
  int32_t DispatchMIDIEvents(int32_t maximum, bool rampCut);
  // MIDI to the host at an offset into the current sub-block; 0 without a
  // host interface.
  int32_t GenerateMIDIEvent(int32_t offset, const uint8_t* message) override;
  void ProcessAudio(float* const* inputs, float* const* outputs, int32_t samples);
  void ProcessAudio_Prepare(float* const* inputs, int32_t samples);
  void ProcessAudio_Finish(float* const* outputs, int32_t samples);
  void FeedAnalyzers();
  // The plug-in's own processing of ChannelCount channels per bus, in the
  // chain's pointer layout (bus b, channel c at b * BusChannelStride + c).
  virtual void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t samples) {
    (void)inputs, (void)outputs, (void)samples;
  }
  // While asleep: the block length (at the processing rate) that the
  // audio skipped, so that running state can advance over silence; nothing
  // here. Audio thread, under the processing and settings locks.
  virtual void ProcessSilence(int32_t samples) { (void)samples; }
  virtual void ProcessUpdate();
  virtual void ProcessUpdateIfEditor();
  void UpdateDisplays();
  virtual void RefreshEditor();
  virtual void RelayoutEditor();
  // The style applied again, then a relayout; nothing without an editor.
  void RestyleEditor();
  // Asks the next ProcessUpdate for a refresh or a relayout (any thread).
  void RequestEditorUpdate(uint8_t bits) { EditorRequests.fetch_or(bits, std::memory_order_acq_rel); }

  static constexpr uint8_t kEditorRefresh = 0x01;
  static constexpr uint8_t kEditorRelayout = 0x02;
  // The process-wide "PluginDisableOnSilence" switch.
  static std::atomic<bool> SleepOnSilenceEnabled;
  // Host blocks, of every plug-in object in the process, that found the
  // processing lock held (a save, a load, a set-up) and passed their input
  // through: a figure for tests and diagnostics, one relaxed increment on
  // that path only.
  static std::atomic<int64_t> BusyBlocks;
  // Also the meter input buffers; TraceChannelCount is the largest number
  // of meter input channels (MeterInputChannels).
  ZChannelTraceBuffers TraceBuffers;
  int32_t TraceChannelCount = 8;
  std::atomic<uint8_t> EditorRequests{0};

  // --- parameter ramps
  bool RampsSampleAccurate() const override { return Settings.SampleAccurateEvents != 0 && !Asleep; }
  bool FirstBlockPending() const override { return SetUpDone; }
  void EchoMIDIEvent(int32_t offset, const uint8_t* message) override {
    if (std::atomic_ref<uint8_t>(Settings.MIDIThru).load(std::memory_order_relaxed) != 0)
      GenerateMIDIEvent(offset, message);
  }

  // --- the built-in parameters (Bypass is with the block state below)
  ZListParameter OversamplingNormal;
  ZListParameter OversamplingOffline;
  ZSwitchParameter HQOversampling;

  // --- members with their defaults
  // The base's undo-recording flag: set by the initialisation of a root,
  // cleared in a child and while a store or an undo step runs.
  bool& IsRoot = UndoRecordingFlag();
  bool ChildrenOwnLocks = false;
  bool InheritedKind = false;
  bool ChildDefinitionMarker = false;

  int32_t MultiParameterCount = 4;
  // Macro controls that allow it move without their steps (off at start).
  bool ContinuousMultiParameterSteps = false;
  // Whether a new macro control shares its row in the editor.
  bool MultiParameterSameRowDefault = false;
  // The editor shows the advanced controls.
  bool AdvancedView = false;
  // The host order of the macro controls' rows: the first
  // LeadingMultiParameterCount come first; later ones from position
  // MultiParameterOrderFloorStart on sit at the floor (at least 30 when
  // raised); MultiParameterDetails registers their inner parameters too.
  int32_t LeadingMultiParameterCount = 0;
  int32_t MultiParameterOrderFloor = 0;
  int32_t MultiParameterOrderFloorStart = 0;
  bool RaisedMultiParameterOrderFloor = false;
  bool MultiParameterDetails = false;
  int32_t PublicMultiParameterCount = 0;
  int32_t ModulatorCount = 0;
  int32_t ModulatorVariantFrom = 2147483647;
  int32_t MIDIControllerCount = 32;
  int32_t MinChannels = 1;
  int32_t MaxChannels = 8;
  int32_t LastOversamplerFactor = 1;
  int32_t OversamplerLatency = 0;
  int32_t ConfiguredMaxBlockSize = 1024;
  float PassThroughGain = 1.0f;
  int32_t ReportedLatency = 0;
  // Set by a block's re-check that found the delay lines sized for another
  // latency; the interface's timer resizes them (FollowLatency).
  std::atomic<bool> LatencyLinesMoved{false};
  bool SideChainAdded = false;

  // Option flags.
  bool Lightweight = false;
  bool ArpeggiatorEnabled = false;
  bool ParameterLockEnabled = true;
  bool ParameterLockAllowed = true;
  bool HasArpeggiator = false;
  bool ManyMultiParameters = false;
  bool VeryManyMultiParameters = false;
  bool SubObjectsCreated = false;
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
  bool Initialised = false;
  bool OwnParameterTable = true;

  // Whether the plug-in's modulators may listen to a feedback channel
  // (stored with them only then).
  bool OffersFeedbackChannels = false;

  // --- channel layout, latency compensation and output state (set-up)
  // ChannelCount below is the channel count passed to the plug-in's own
  // processing (min(ChannelsHandled, ModeChannelCount)); ConfiguredMaxBlockSize
  // and EffectiveMaxBlockSize are the largest sub-block asked for and in force.

  // The channel layout of the last set-up, as the adapters lay out a
  // block's pointers with it on the audio thread, where the layout members
  // below cannot be read: the set-up publishes it under the processing lock.
  // TakeBlockLayout reads it for the coming block and keeps it for
  // ProcessHostBlock, which passes that block through (in the layout it was
  // laid out with) when a set-up changed the stride meanwhile; TakenLayout
  // is the one kept, or a fresh one for a block without an adapter.
  struct BlockLayout {
    int32_t stride;        // pointer slots per bus
    int32_t hostChannels;  // channels the host sees (at most stride)
  };
  BlockLayout TakeBlockLayout();
  // What a block under the held processing lock leaves for after the
  // locks: the latency re-check that fell due, and whether the plug-in let
  // it go ahead.
  struct HeldBlockEnd {
    bool recheckDue = false;
    bool recheckAllowed = true;
  };
  HeldBlockEnd ProcessHeldBlock(float** inputs, float** outputs, int32_t samples, const ZTransportInfo* transport,
                                const BlockLayout* laid, bool lockSettings);
  void EndLatencyRecheck(const HeldBlockEnd& end);
  void SilenceAsLaidOut(float** outputs, int32_t samples, const BlockLayout& laid);
  // A hosted module's block that the bypass copy would leave as it is,
  // the bypass copy taken without the held block's road (ZAudioPluginHostBlock.cpp).
  // inputsClamped: every input is a lane another module's block clamped.
  bool PassesChildBlock(float* const* inputs, float* const* outputs) const;
  void PassChildBlock(float* const* inputs, float* const* outputs, int32_t samples, const ZTransportInfo* transport,
                      bool inputsClamped = false, bool transportComplete = false);
  BlockLayout TakenLayout();
  void PublishBlockLayout();
  // --- what every block reads: the road's state, kept together between
  // the bypass switch (whose value sits at its end) and the settings
  // (whose block fields come first), so that a block touches a few cache
  // lines of the object instead of one for nearly every member. A module's
  // object is about 50 KB and a host block at 32 samples runs a few dozen
  // of them: such misses were most of a module's fixed cost per block.
  ZSwitchParameter Bypass;
  // Lines in bus-major order; see SetupLatencyCompensation.
  ZArray<ZDelayLine> UnprocessedDelays;
  ZArray<ZDelayLine> BypassDelays;
  ZArray<ZDelayLine> DryDelays;
  ZArray<ZDelayLine> AuditionDelays;
  // What follows entries of the shared feedback table (modulators); the
  // end of each block hands them their entries and resets those. Its
  // count, the one field of it a block reads, is its last: next to the
  // fields that follow (on their line or the one before).
  ZFeedbackConsumers FeedbackConsumers;
  int32_t EffectiveChannelMode = 0;
  int32_t ChannelsHandled = 2;   // host channels the chain touches
  int32_t ModeChannelCount = 2;  // channels the mode processes
  int32_t BusChannelStride = 2;  // pointer slots per bus
  int32_t EnabledChannelCount = 2;
  int32_t ChannelCount = 2;
  int32_t HostChannelCount = 2;
  BlockLayout BlockLayoutTaken{2, 2};
  bool BlockLayoutKept = false;
  // The neutral mark and the count of moves it was kept at (audio thread;
  // KeepNeutralMark): among the fields every block reads, so the plain
  // road's test of an unmarked module costs no line of its own.
  bool NeutralMarkKept = false;
  uint32_t NeutralMarkMoves = 0;
  bool IsChild = false;
  bool Offline = false;
  // Atomic: the audio thread writes it under the processing lock, editing
  // threads read it under the settings lock (RampsSampleAccurate).
  std::atomic<bool> Asleep{true};
  // Sleep on silence: MaySleep is the capability, Rare.MaySleepAsChild
  // lets a child be woken by its own set-up.
  bool MaySleep = true;
  bool SleepArmed = true;
  bool SleepTail = false;
  std::atomic<bool> SleepChanged{false};
  // Atomic: set by loads and set-ups, cleared by the block that starts
  // after them; the adapters' set-up calls read it without the locks.
  std::atomic<bool> SetupPending{false};
  bool SetUpDone = false;
  // The rarely set flags the block roads test (the bypass in force, its
  // delay lines held, the limiter, the automatic gain, a child that may
  // sleep, modulators and macro controls made, a class's own block set-up),
  // side by side so that a road asks for several in one test. The bypass
  // lines' flag is set with them by the latency set-up (under the
  // processing lock): the block end tests this byte rather than the
  // array's count, which sits on a line nothing else of a block reads.
  ZBlockRoadFlags Rare;
  bool ModulatorsEnabled = false;
  // Written by UpdateModulatorsActive on the audio or the user-interface
  // thread, read by the block: one relaxed byte.
  std::atomic<uint8_t> ModulatorsActive{0};
  bool ModulationCapable = false;
  // Written where a macro's settings change (the user-interface thread, a
  // load), read once per block: one relaxed byte.
  std::atomic<bool> MultiParameterActivity{false};
  bool ActivityTracking = false;
  bool DisplayBits[2] = {false, false};
  // Set by the modular host before the block (the band split shortcut).
  bool PassBandsThrough = false;
  float BypassFade = 1.0f;
  int32_t SilenceCountdown = -100000000;
  int32_t OversamplingFactor = 1;
  int32_t EffectiveMaxBlockSize = 1024;
  // The longest block the processing states are sized for, so that no
  // block of the host or of a container grows them. Read by set-ups and by
  // user-interface listeners while blocks run, so only from fields that
  // set-ups write: a block's sub-block is never longer than the effective
  // block size.
  int32_t LongestBlock() const {
    return std::max(std::max(EffectiveMaxBlockSize, HostMaxBlockSize * OversamplingFactor), 1024);
  }
  int32_t MaxSubBlockLength = 1024;
  int32_t FineSubBlockLength = 256;
  // Samples until the latency is checked again (-1: none due); set by
  // listeners and the timer, counted down by the blocks. Relaxed: a clear
  // that a block's count overwrites only checks once more.
  std::atomic<int32_t> LatencyRecheckCountdown{-1};
  double HostSampleRate = 0.0;
  ZAudioPlugin* ParentPlugin = nullptr;
  ZPluginSharedState* SharedState = nullptr;
  ZAnalyzerHub* AnalyzerHub = nullptr;
  // The product's analyzer views and tuners (not owned: the product's
  // descriptor holds them), null without; every block asks.
  ZEditorViews* EditorViews = nullptr;
  // Copies for the block of what the sub-object lists below hold, which
  // sit on lines of their own: the arpeggiator (OwnArpeggiator's object,
  // null without) and whether any modulator was made (Rare.ModulatorsMade).
  // Both are set where those lists are filled, before any block, and never
  // change after.
  ZPluginSubObject* ArpeggiatorStep = nullptr;
  // Whether the plug-in's class replaces BlockStartHook; set as
  // Rare.OwnBlockSetUp is. Every other plug-in's hook is the base's empty
  // one: each block skips the virtual call (about ten instructions a
  // module, and the reloads after an opaque call).
  bool OwnBlockStartHook = false;
  ZBlockLoopState Loop;
  ZPluginSettings Settings;
  std::vector<uint8_t> ChannelEnabledWork;

  // Latency compensation and the output state (set-up).
  int32_t ProcessingLatency = 0;  // own latency at the processing rate, as the delay lines use it
  int32_t CompensatedLatency = 0;  // the whole latency the delay lines were sized for
  bool AutomaticOversampling = false;
  bool AutomaticOversamplingApplied = false;
  ZLimiterState LimiterState;
  ZLevelMatcher AutomaticGainControl;
  double OutputCeiling = -1.0;
  bool CeilingEnabled = false;
  // The countdown a loud block restarts: 2 x the host rate rounded, kept
  // with the rate it was computed from (one compare per block).
  int32_t SilenceRestart() {
    if (HostSampleRate != SilenceRestartRate) {
      SilenceRestartRate = HostSampleRate;
      SilenceRestartSamples = 2 * static_cast<int32_t>(std::lround(HostSampleRate));
    }
    return SilenceRestartSamples;
  }
  // A loud block: awake, the sleep-change bit raised, the countdown
  // restarted. The block entry woke the plug-in already, so the flag is
  // nearly always clear here: stored only when set (the set-up, its only
  // other writer, holds the processing lock the block holds), which spares
  // the locked exchange a sequentially consistent store is. A few stores.
  void MarkLoudBlock() {
    if (Asleep.load(std::memory_order_relaxed)) Asleep = false;
    SleepChanged.store(true, std::memory_order_relaxed);
    SilenceCountdown = SilenceRestart();
    SleepTail = false;
  }
  double SilenceRestartRate = 0.0;
  int32_t SilenceRestartSamples = 0;
  // The published layout (stride in the high half) and the block's copy of
  // it (audio thread only).
  std::atomic<uint64_t> PublishedLayout{(uint64_t{2} << 32) | 2};
  bool InSetup = false;
  // The holds of HoldSetup and what they recorded (SetupHeld).
  int32_t SetupHolds = 0;
  std::atomic<bool> SetupWanted{false};
  bool LatencyReportWanted = false;
  std::atomic<bool> ActivationHeld{false};
  // The longest host block the host announced (host samples; a child: its
  // parent's longest processing block). The set-up sizes the chain's input
  // copy and the channel mode's copy for it, up to kMaxPreparedBlock, so
  // that no block up to it allocates; a longer block borrows from the
  // scratch pool instead.
  static constexpr int32_t kMaxPreparedBlock = 65536;
  int32_t HostMaxBlockSize = 1024;
  ZHostChannelBuffer InputCopyBuffer;
  ZHostChannelBuffer ModeCopyBuffer;
  ZHostChannelBuffer TunerInputCopy;
  int32_t TunerInputLength = 0;  // 0: not captured for this block
  // The input and tuner copies this plug-in's children share: they run one
  // after the other inside its block, and each uses its copy within its own
  // block only (its children use its own pair). Each child's set-up grows
  // them for itself, under the locks they share with this plug-in.
  ZHostChannelBuffer ChildInputCopy;
  ZHostChannelBuffer ChildTunerCopy;
  // The copies this plug-in uses: its parent's shared pair for a child that
  // takes its parent's locks, else its own.
  ZHostChannelBuffer& InputCopy() {
    return SharesParentCopies() ? ParentPlugin->ChildInputCopy : InputCopyBuffer;
  }
  ZHostChannelBuffer& TunerCopy() {
    return SharesParentCopies() ? ParentPlugin->ChildTunerCopy : TunerInputCopy;
  }
  bool SharesParentCopies() const { return ParentPlugin != nullptr && !ParentPlugin->ChildrenOwnLocks; }

  // --- host link: the end of a control's gesture closes the undo merge step
  void OnParameterTouchEnd(int32_t row, double normalized) override {
    ZAudioPluginBase::OnParameterTouchEnd(row, normalized);
    OnParameterEditEnd(row, normalized);
  }
  // The host's channel context (stored by the host interface object).
  ZString HostChannelName;
  int32_t HostChannelColor = 0;
  bool HostChannelPostFader = false;

  // --- what the host adapters ask of the plug-in
  // Whether it takes MIDI from the host and sends MIDI to it (the event
  // buses and capabilities the adapters declare).
  bool ReceivesMIDI = false;
  bool SendsMIDI = false;
  // The name of a note for hosts that show them; channel and note -1 ask
  // whether the plug-in names notes at all. None here.
  virtual bool GetNoteName(int32_t channel, int32_t note, ZString& name) { return (void)channel, (void)note, (void)name, false; }
  // After the host's channel name, colour or location changed; empty here.
  virtual void OnTrackNameChanged() {}

  // --- voice protocol: a container runs its modules per voice, each voice
  // with a state of its own built in memory the container provides. No host
  // entry starts voices at the top-level plug-in. The bases keep no state:
  //   ConstructVoiceState  the state's size in bytes (memory null: only
  //                        the size); 0 here
  //   StartVoice           true here; VoiceEventA/B/C and VoiceBroadcast
  //                        nothing here
  //   PrepareVoiceBlock    once per block: the pending reset here
  //   ProcessVoice         kVoiceProcessed, or kVoiceUnsupported (also a
  //                        stale state); unsupported here
  static constexpr int32_t kVoiceProcessed = 0;
  static constexpr int32_t kVoiceUnsupported = 3;
  virtual int32_t ConstructVoiceState(void* memory) { return (void)memory, 0; }
  virtual bool StartVoice(const ZMIDINote& note, ZVoiceState* state) { return (void)note, (void)state, true; }
  virtual void VoiceEventA(int64_t argument, ZVoiceState* state) { (void)argument, (void)state; }
  virtual void VoiceEventB(int64_t argument, ZVoiceState* state) { (void)argument, (void)state; }
  virtual void VoiceEventC(int64_t argument, ZVoiceState* state) { (void)argument, (void)state; }
  virtual void PrepareVoiceBlock(int32_t samples);
  virtual int32_t ProcessVoice(const ZProcessingContext* context, ZVoiceState* state, float** inputs,
                               float** outputs, int32_t samples, bool ownBuffers) {
    return (void)context, (void)state, (void)inputs, (void)outputs, (void)samples, (void)ownBuffers,
           kVoiceUnsupported;
  }
  virtual void VoiceBroadcast(int64_t argument) { (void)argument; }
  // The pending reset: ResetProcessing when one was requested.
  void RunPendingReset() {
    if (TakeProcessingReset()) ResetProcessing();
  }

  // --- module services: what a container and its modules use of each other
  // Identity: the class id (also the settings tag), two long ids and the
  // category, set in one call by a module's constructor.
  // Sets or clears the update flag (host flag 0x40: an edit asks for the
  // owner's reset) on every parameter of the plug-in's own list.
  void SetParametersUpdateFlag(bool on);
  void SetIdentity(const ZString& classId, const ZString& category, const ZString& longId = ZString(),
                   const ZString& secondLongId = ZString());
  // Whether the container (the parent) has this class id: whole texts, case
  // significant, accents folded; false without a container.
  bool IsInsideProduct(ZString classId) const;
  ZString ClassId;
  ZString LongId;
  ZString SecondLongId;
  ZString Category;
  // Options a parent hands down to the children it attaches: the voice
  // instance (the plug-in runs per voice), the product graph, the wide gain
  // range, option 0x10 and the product's module-meter option.
  bool VoiceInstance = false;
  bool ProductGraph = false;
  bool WideGainRange = false;
  bool InheritedOption10 = false;
  bool ModuleMeterOption = false;
  // What a module reports to its container's slot meters.
  bool ReportsGainReduction = false;
  bool ReportsLevelDetector = false;
  // Input and output lanes a module reads and writes (its bus counts), and
  // the most it may have: its container's lane count (0 without one).
  int32_t InputGroupCount() const { return InputBuses(); }
  int32_t OutputGroupCount() const { return OutputBuses(); }
  void SetInputGroupCount(int32_t n) { SetBusCounts(n, OutputBuses()); }
  void SetOutputGroupCount(int32_t n) { SetBusCounts(InputBuses(), n); }
  int32_t MaxGroupCount() const { return ParentPlugin != nullptr ? ParentPlugin->LaneCount : 0; }
  // A child's own block marks the thread for it; one that has run none yet
  // (a module switched off, or before its first block) is on the audio
  // thread when its parent is, so a macro moving its parameters there
  // queues their notices lock-free too (the tick drains every plug-in of
  // the graph) rather than posting them under the global lock.
  bool OnAudioThread() const override {
    return ZAudioPluginBase::OnAudioThread() || (ParentPlugin != nullptr && ParentPlugin->OnAudioThread());
  }
  // Whether a module may grow its storage for a setting on the calling
  // thread now (ZRoomOffer): not on the audio thread, and not under the
  // processing lock, which a block holds, and a set-up or load too (whose
  // set-up sizes the storage itself). A value changed there reaches the
  // module's change notice, on the user-interface thread, at the next tick;
  // a reach widened there (a load's links, a graph change's) needs none,
  // the set-up that follows sizes for it.
  bool MayGrowStorageNow() { return !OnAudioThread() && !ProcessingLock().IsWrittenByCaller(); }
  // A modular host's lane count; the module's index in its container's
  // slot array (renumbered by the container's set-up).
  int32_t LaneCount = 0;
  int32_t SlotIndex = 0;
  // A block of per-channel gains (1 = no reduction) or detector levels for
  // the reporter's slot meters (audio thread, no allocation). The base
  // passes them to the parent with itself as the reporter; the level feed
  // only while it gets the meter lock at once.
  virtual void FeedGainReductionMeter(ZAudioPlugin* reporter, const float* const* gains, int32_t samples,
                                      int32_t channels);
  virtual void FeedLevelMeter(ZAudioPlugin* reporter, const float* const* levels, int32_t samples,
                              int32_t channels);
  // Whether a level feed from the reporter would reach a meter that fills
  // now: asked before the reporter tries its meter lock for the feed, so
  // that a block whose slot meters rest takes no lock. The base passes
  // every feed on (true).
  virtual bool TakesLevelFeed(const ZAudioPlugin* reporter) const { return (void)reporter, true; }
  // The same for the gain-reduction feed: asked before the reporter forms
  // the gains a feed would carry, so that a block whose gain-reduction
  // meter rests forms none. The base passes every feed on (true).
  virtual bool TakesGainReductionFeed(const ZAudioPlugin* reporter) const { return (void)reporter, true; }
  // The audio thread only ever tries the meter lock: meter data wait for
  // nobody. The user-interface thread waits for it (LockMeters) while it
  // resizes or resets the meters, and a block meanwhile skips its feed.
  bool TryLockMeters() { return meterLock_.Lock(false, 0, false); }
  void LockMeters() { meterLock_.Lock(true, 0, false); }
  void UnlockMeters() { meterLock_.Unlock(0); }
  // Fired at once when the plug-in's name is changed (payload: this plug-in).
  ZEvent<ZPluginEventPayload> OnRenamed;
  void NotifyRenamed();
  // The options above that AttachChild copies to a child.
  void HandDownModuleOptions(ZAudioPlugin& child) const;

  // --- what a multiband parent asks of its band processors
  // The band index (-1 for a master processor) and the input buses the
  // plug-in reads (more than one: it uses the side chain).
  int64_t BandIndex = 0;
  int32_t InputBusesRead = 1;
  // Whether host row `row` takes part now; every row here.
  virtual bool IsParameterActive(int32_t row) { return (void)row, true; }
  // The linear gains applied around the plug-in's processing; none here.
  virtual float GetInputGain() { return 1.0f; }
  virtual float GetOutputGain() { return 1.0f; }
  // Three values reported up the tree: forwarded to the parent under this
  // plug-in's lock; nothing without a parent.
  virtual void ReportToParent(ZAudioPlugin* source, double a, double b, double c);

  // --- the graph under this plug-in
  // The plug-in objects this one runs as its children (a host's modules, a
  // multiband base's bands), for work that visits a whole graph. The list
  // is stable while the root's parameter lock is held: every graph change
  // holds it. None here.
  virtual int32_t ChildPluginCount() const { return 0; }
  virtual ZAudioPlugin* ChildPlugin(int32_t i) const { return (void)i, nullptr; }
  // The change notices that this plug-in and every plug-in under it queued
  // on the audio thread, posted to their deferred events in graph order
  // (this one first, then each child's graph), and the host values that
  // wait, set into their rows (SetStalledHostValues). Only when something in the graph was
  // marked since the last call (MarkGraphWork): a tick with nothing waiting
  // takes no lock. For the graph's top, on the user-interface thread; waits
  // for the parameter locks, never for the audio thread.
  void DeliverGraphChangeNotices();

  // Declared in the reverse of the order in which they are released.
  std::unique_ptr<ZOversamplerEngine> Oversampler;
  std::vector<std::unique_ptr<ZPluginSubObject>> MultiParameterList;
  std::vector<std::unique_ptr<ZPluginSubObject>> ModulatorList;
  std::vector<std::unique_ptr<ZPluginSubObject>> MIDIControllers;
  std::vector<std::unique_ptr<ZPluginSubObject>> NoteControllers;
  std::unique_ptr<ZPluginSubObject> ParameterLockObject;
  std::unique_ptr<ZPluginSubObject> OwnArpeggiator;
  std::unique_ptr<ZPluginEditorWindow> EditorWindow;
  std::unique_ptr<ZPluginEditorWindow> PresetsPopup;
  ZCriticalSection GUILock;

 protected:
  // A new oversampler: the DSP library's ZOversampler. An override that
  // makes none keeps the plug-in at factor 1 ("Oversampling is not
  // available.").
  virtual std::unique_ptr<ZOversamplerEngine> CreateOversampler();
  // The notice ParameterReachMayHaveGrown hands the owner of one of its
  // parameters, where storage may grow: a module whose storage follows
  // what the parameter reaches grows it (its own Grow...Room path, for
  // the reach); nothing in the base.
  virtual void ReachMayHaveGrown(const ZParameterBase& parameter) { (void)parameter; }
  // Set-up steps: the channel layout from mode, bus width and enables; the
  // latency computed, stored and reported; an oversampler made if missing.
  void SetupChannelLayout();
  void SizeBlockBuffers();
  void ReportLatencyToHost();
  bool OversamplerAvailable();

 private:
  void OversamplingNormalChanged(ZParameterEventPayload*);
  void OversamplingOfflineChanged(ZParameterEventPayload*);
  void HQOversamplingChanged(ZParameterEventPayload*);
  void LatencyChangedListener(ZPluginEventPayload* payload);
  void MaxBlockSizeListener(ZPluginEventPayload*) { UpdateMaxBlockSize(); }
  void ChildParametersChanged(ZPluginEventPayload* payload);
  ZPluginSubObject* Make(int32_t kind, int32_t index, int32_t variant);
  // DeliverGraphChangeNotices' walk, the root's lock held.
  void DeliverGraphWork();
  // The meter decay over a block of samples; computed again only when the
  // count or the decay changes (every meter of a module shares one block).
  double MeterDecayOver(int32_t samples);

  // A root owns its shared record; children point to their root's.
  std::unique_ptr<ZPluginSharedState> ownSharedState_;
  ZCriticalSection meterLock_;
  // The audio thread's last meter decay power and its count and decay.
  double meterPower_ = 1.0;
  double meterPowerDecay_ = -1.0;
  int32_t meterPowerSamples_ = -1;
  // Set by the first refused state; hosts may load states on two threads.
  std::atomic<bool> loadRefusalShown_{false};
};
