// A modulator of the plug-in: one control value per block in one of five
// modes (an oscillator shape, a level follower, an envelope, a randomizer,
// a pitch detector), written through its parameter links into the target
// parameters. It is a link source (ZParameterGroup) first and a MIDI
// trigger second, so that notes can restart it; the plug-in lists its
// trigger part among its MIDI receivers.
//
//   ZLFO(plugin)            every member built, then InitParameters, the
//                           tempo sync defined without a plug-in, the nine
//                           detector listeners
//   InitParameters          links deleted, every own parameter defined and
//                           the plain settings back at their defaults
//                           (ZLFOParameters.cpp); the set of definitions
//                           depends on whether the plug-in has inputs
//   InitEnvelopeParameters  the shape choice against the plug-in (version
//                           base at least 5) and the envelope generator's
//                           fourteen parameters, after the plug-in numbered
//                           the modulator
//   OnEnabledChanged        Enabled's processing-value listener: with
//                           RestoreWhenDisabled, switching on remembers
//                           every link target's normalized value, switching
//                           off gives it back (ZLFOEnabled.cpp)
//   OnFollowerDetectorChanged, OnEnvelopeDetectorChanged
//                           set their flag byte; the block step acts on it
//
// The object is large (well over a hundred parameters by value) and always
// made on the heap by the modulators' factory: switching modes never
// allocates. Only the equalizer is made on demand (later).
//
// Threads: construction, definition and destruction on the user-interface
// thread while the plug-in does not process. The flag bytes are set on
// whatever thread moves a parameter's processing value and read by the
// block step.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "modulation/ZLFOEnvelope.h"
#include "modulation/ZLFOFollower.h"
#include "modulation/ZLFOPitch.h"
#include "modulation/ZLFORandomizer.h"
#include "modulation/ZPitchFollower.h"
#include "modulation/ZShapeControl.h"
#include "modulation/ZTempoSync.h"
#include "modulation/generator/ZSignalGenerator.h"
#include "params/ZFrequencyValues.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZUnitParameters.h"
#include "params/multi/ZParameterGroup.h"
#include "plugin/ZMIDITrigger.h"
#include "plugin/ZParameterProvider.h"

class ZEqualizer;
struct ZEqualizerOwner;

enum ZLFOMode : int32_t {
  kLFOShape = 0,      // "Normal"
  kLFOFollower = 1,   // "Envelope"
  kLFOEnvelope = 2,   // "MIDI Envelope"
  kLFORandomizer = 3, // "Random"
  kLFOPitch = 4,      // "Pitch"
};

class ZLFO : public ZParameterGroup, public ZMIDITrigger, public ZParameterProvider, public ZEventReceiver {
 public:
  // The set of the modulators' own presets (each a link list).
  static constexpr const char* kPresetSetName = "ZLFO";
  const char* PresetSetName() const override { return kPresetSetName; }
  static constexpr int32_t kHiddenVersionBase = 90000;
  static constexpr int32_t kShapeVersionBase = 5;

  explicit ZLFO(ZAudioPlugin& plugin);
  ~ZLFO() override;

  virtual void InitParameters();
  void InitEnvelopeParameters();
  void OnEnabledChanged();
  // A restore that found the link lock busy, finished (block step).
  void RetryPendingRestore();

  // --- ZPluginSubObject
  ZMIDIProcessorBase* MIDIPart() override { return this; }
  ZParameterProvider* ParameterProvider() override { return this; }
  bool IsRunning() const override { return Enabled.IsOn(); }
  bool UsesSideChain() const override { return SideChain.IsOn(); }
  bool IsActiveModulator() const override { return Enabled.IsOn() && LinkCount() > 0; }
  void ProcessPending() override { RetryPendingRestore(); }
  // The meters' displays (ZLFOUpdate.cpp); user-interface thread.
  void ProcessDisplay() override;
  // The shape position and the generator's notices; the follower's delay
  // line grown when the audio thread asked (ZLFOUpdate.cpp).
  void PostNotices() override;
  bool HasValidLinkTarget() const override;
  void ResetToDefaults() override { InitParameters(); }
  void StoreLinkList(const ZStoreContext& context) override;

  // --- the arpeggiator's step 0 (ZLFOArpReset.cpp)
  void RestartFromArpeggiator() override;

  // --- ZParameterProvider: every own parameter under the modulator's
  // panel group names with its version number (ZLFORegistration.cpp); the
  // plug-in hides the rows from the host afterwards.
  void RegisterParametersInto(ZAudioPluginBase& plugin) override;
  // "Modulators - Mod k", k counted from 1.
  ZString GroupName() const;

  bool HasInputs() const;

  // --- the block step (ZLFOProcess.cpp, ZLFOLinks.cpp, ZLFORandom.cpp)
  void ProcessModulator(const float* const* inputs, int32_t length, int32_t channels) override {
    ProcessBlock(inputs, length, channels);
  }
  // One sub-block of n samples (0: only the targets get the current
  // value): phase, shape, mode, links. Audio thread (and the set-up under
  // the plug-in's lock): no allocation, no wait, no throw.
  void ProcessBlock(const float* const* channels, int32_t n, int32_t channelCount);
  // The shape table at x cycles (only the fraction counts), linearly
  // interpolated between its 8192 entries.
  float ShapeLookup(double x) const;
  // The window of the shape that starts at phase and spans size cycles.
  float ProjectOnShape(double v, const ZPhaseParameter& phase, const ZPhaseParameter& size) const;
  // The follower's raw level mapped onto 0..1 by FollowerMode, LevelMin
  // and LevelMax.
  double MapFollowerLevel(double raw) const;
  // The randomizer's counter-based hash of a 64-bit key, in [0, 1].
  static double RandomHash(uint64_t key);

  // --- the set-up (ZLFOSetup.cpp), under the plug-in's lock
  // Locks, phase and levels, the equalizer of an analysing mode, the
  // envelope generator's rate and lock, the detector, new random keys and
  // the pitch frames. Allocates (the equalizer, the delay line's storage).
  void Setup() override;
  // The current mode's detector settings into the equalizer, the delay
  // line's length within its storage. Also on the audio thread (block
  // step): allocates nothing, makes no equalizer.
  // With tryOnly (the block step) it only tries the detector's lock and
  // answers false when a save holds it, to be called again next block.
  bool SetupDetector(bool tryOnly = false);
  // The configuration itself, under the detector's lock.
  void ConfigureDetector();
  // Configuration side: grows the delay line that the audio thread found
  // too short, and marks the detector for the next block.
  void GrowFollowerDelay();
  // The pitch detector's frame size at a rate for a nominal size (a power
  // of two at 48 kHz): the power of two (or half of it) nearest to the
  // same duration; 0 below 1 Hz.
  static int32_t PitchFrameSize(double rate, int32_t nominal);
  int32_t FollowerDelaySamples() const;

  // The pitch detector's frame size the set-up derived from FFTSize.
  int32_t PitchFrames = 0;
  // Set on the audio thread when the follower's Delay needs more line than
  // it holds; taken by GrowFollowerDelay.
  std::atomic<uint8_t> FollowerDelayGrow{0};

  // --- settings storage (ZLFOStore.cpp): the modulator's node in either
  // direction (the plug-in's "LFOs" settings pass); the link list is the
  // parameters pass's. Reading may create the detector object.
  void Store(const ZStoreContext& context) override;
  void StoreSettings(const ZStoreContext& context) override { Store(context); }
  // The parameters pass: "Enabled" and the link list.
  void StoreParameters(const ZStoreContext& context) override;
  // The range table, then the shape control's optional block; whether
  // either changed. The plug-in's rebuild after a load calls it.
  bool CreateOptionalParameters() override;
  bool CheckOptionalParametersInUse() override;
  bool RebuildParameterObjects() override { return CreateOptionalParameters(); }

  // --- members, in construction order
  ZSwitchParameter Enabled;
  uint8_t PreviousEnabled = 0;
  ZSignalGenerator Signal;
  ZShapeControl Shape;
  // The lowest version the registration gives the shape choice.
  int32_t ShapeVersionBase = 0;
  // Quartic over its range, as every frequency of this kind.
  ZHertzParameter Frequency{std::make_unique<ZQuarticHertzValue>()};
  ZSwitchParameter SideChain;
  int32_t FeedbackChannel = 0;
  int32_t Mode = kLFOShape;
  ZLFOFollower Follower;
  ZLFOEnvelope Envelope;
  ZLFORandomizer Randomizer;
  ZLFOPitch Pitch;
  ZPercentParameter PitchModulation;
  ZPercentParameter TransientModulation;
  int32_t TransientMode = 0;
  std::unique_ptr<ZEqualizer> Equalizer;
  uint8_t RestoreWhenDisabled = 0;
  double LFOPhase = 1.0;  // cycles, not wrapped
  double FollowerLevel = 0.0;
  double EnvelopeValue = 0.0;
  int32_t PhaseSyncGroup = 0;
  ZTempoSync Sync;
  double PhaseIncrement = 0.0;
  ZSwitchParameter MIDIResetParameter;
  uint8_t PreviousReset = 0;
  uint8_t ArpReset = 0;
  int32_t ModulatorIndex = 0;
  int32_t ParameterVersionBase = 0;
  // One byte each, set by the detector listeners on any thread and taken
  // by the block step.
  std::atomic<uint8_t> FollowerDetectorChanged{0};
  std::atomic<uint8_t> EnvelopeDetectorChanged{0};
  // A restore of the link targets waiting for the link lock (1 on, 2 off).
  std::atomic<uint8_t> RestorePending{0};

  // --- pitch detection (ZLFOPitch.cpp)
  // The pitch mode's parameters as the audio thread reads them.
  ZPitchFollowerSettings PitchSettings() const;
  // The detected pitch of the first analysed channel, mapped onto -1..1
  // (pitch mode) or 0.0001..1 when linear (the level detection's blend);
  // the last result while no pitch is recognized. Audio thread; cost as
  // ZPitchFollower::Detect.
  double DetectPitch(const float* const* channels, int32_t samples, bool linear);
  // The set-up's part: the detector built for the rate (allocates).
  void SetupPitchDetector(double rate);
  // The tick's part: a re-sized detector built and handed over.
  void ServicePitchDetector() { PitchFollower.Service(); }
  void ServiceTick() override { ServicePitchDetector(); }
  ZPitchFollower PitchFollower;

  // --- level detection (ZLFOLevel.cpp), on the Equalizer the block step
  // made and the set-up sized (ReserveLevelBuffers) and configured.
  // The level of every sample of the analysed channels after band-pass,
  // power, optional maximization, the pitch and transient blend, the
  // detector and the delay, in the Equalizer's scratch (valid until the
  // next call); the last one becomes FollowerLevel. direct keeps the middle
  // of the range in FollowerLevel and returns null. Null, FollowerLevel
  // unchanged, for no samples, no channel, no Equalizer or a block longer
  // than the reserved one. Audio thread: no allocation, lock or throw; per
  // sample the filters, a sum of squares, the detector step and the
  // blends' array passes.
  const float* DetectLevel(const float* const* channels, int32_t samples, int32_t channelCount, bool direct,
                           double bandPassMin, double bandPassMax, double bandPassQ, bool maximize);
  // The pitch and transient blend in place on level; true when the
  // transient modulation ran (the final level is then squared).
  bool ModulateDetection(const float* const* channels, int32_t samples, float* level);
  // The most channels one level detection analyses.
  static constexpr int32_t kMaxLevelChannels = 32;
  // The follower mode that keeps the middle of the waveform ("Direct").
  static constexpr int32_t kFollowerDirect = 3;

  // --- envelope triggering and note handling (ZLFOEnvelope.cpp)
  enum EnvelopeAction : int32_t {
    kStartSingle = 0,
    kStart = 1,
    kStartForced = 2,
    kStartLegato = 3,
    kStopSingle = 4,
    kStop = 5,
    kIgnore = 6,
  };
  // ActionOn when on, else ActionOff, at offset 0 of the block.
  void ApplyEnvelopeAction(bool on);
  // One action of the table at a sample offset: start, release, or put the
  // voice at rest and start it; other values do nothing.
  void RunEnvelopeAction(int32_t action, double offset);
  // The voice at rest, so that the next start begins from 0.
  void RestEnvelopeVoice();
  // The audio gate of one block: the level of the analysed channels
  // against the two thresholds (strictly above opens, strictly below
  // closes), at most one change per block, its action at offset 0.
  void RunAudioGate(const float* const* channels, int32_t samples, int32_t channelCount);
  // The Trigger switch's edges run the actions.
  void CheckTriggerSwitch();
  // The triggering part of the envelope block: rebuild when pending, the
  // audio gate (with an audio input and the "Audio" source), the switch,
  // the tempo, then the voice advanced by the block; returns and stores the
  // envelope value 0..1. Audio thread: no allocation, lock wait or throw.
  double RunEnvelope(const float* const* channels, int32_t samples, int32_t channelCount, bool audioInput,
                     double tempo);
  // The note handler: the phase restart through the trigger settings, the
  // randomizer's note value, the envelope's note rules (ZMIDITrigger).
  void ProcessNote(ZMIDINote& note) override;
  // A note that passed the trigger settings restarts the phase.
  void Trigger() override;
  // The held notes on the envelope's channel and in its note range.
  int32_t EnvelopeHeldNotes() const;

  // --- the meter feeds (ZLFOMeters.cpp). Audio thread, no lock, no
  // allocation; a block without an editor's graph (null) feeds nothing and
  // costs one compare per mode.
  // The follower's level (square root of the raw level) and output
  // ((h + 1) / 2) as constants, its first analysed channel as audio.
  void FeedFollowerMeters(const float* const* channels, int32_t n, double h);
  // The envelope's output as a constant and its first analysed channel
  // (none without audio).
  void FeedEnvelopeOutput(const float* const* channels, int32_t n, double h);
  // The audio gate's level while the envelope's meters are active: its
  // square roots, in pieces of 64 on the stack (n square roots).
  void FeedEnvelopeLevel(const float* level, int32_t n);
  // Without the audio gate, the level display reads 0.
  void FeedEnvelopeSilence(int32_t n);
  // The set-up's part: both meter graphs take the plug-in's editor lock,
  // one channel at the rate, and their meters set up under that lock.
  void SetupMeterGraphs();

 private:
  void OnEnabledProcessing(ZParameterEventPayload*);
  void OnFollowerDetectorChanged(ZParameterEventPayload*) {
    FollowerDetectorChanged.store(1, std::memory_order_relaxed);
  }
  void OnEnvelopeDetectorChanged(ZParameterEventPayload*) {
    EnvelopeDetectorChanged.store(1, std::memory_order_relaxed);
  }
  // Both directions of the restore, under the link lock the caller holds.
  void RecordTargets();
  void RestoreTargets();
  void DefineFollower(const ZString& attack, const ZString& release, const ZString& hold);
  void DefineEnvelope(bool inputs, const ZString& attack, const ZString& release, const ZString& hold);
  void DefineRandomizer();
  void DefinePitch();
  void ResetGeneratorDefaults();

  // --- the block step's parts
  // Phase and increment of this sub-block, after phase group, tempo sync
  // and the reset switch; the increment is stored.
  void AdvanceClock(int32_t n, double& increment);
  // The randomizer's values (up to 64 with EachTargetDifferent) into
  // values; their count.
  int32_t RunRandomizer(double lfo, int32_t n, double* values);
  void DriveLinks(double h, const double* values, int32_t valueCount);
  ZEqualizerOwner EqualizerOwner() const;
  void SizeFollowerDelay();

  bool enabledListenersConnected_ = false;

 public:
  // --- the analysing modes' input and the mode switch (ZLFOInputs.cpp)
  // The channels the analysing modes read in this sub-block: the
  // side-chain bus when SideChain is on and the plug-in has one, or the
  // feedback entry FeedbackChannel names when the plug-in offers feedback
  // and the entry holds at least n samples (the entry is then taken); else
  // the main input. channelCount comes back as the channels that can be
  // read. Audio thread: a few loads; no allocation, lock or throw.
  const float* const* SelectAnalysedInput(const float* const* channels, int32_t n, int32_t& channelCount);
  // The editor's mode switch: the mode (outside 0..4 counts as 0) and what
  // it needs (the equalizer, its buffers and detector settings), made
  // under the plug-in's processing and settings locks, so that no block
  // ever creates them. Off the audio thread; may allocate.
  void SetMode(int32_t mode);
};
