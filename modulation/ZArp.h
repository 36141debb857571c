// The arpeggiator: the notes the plug-in routes to it are held, and on a
// clock taken from the host's tempo and position (or from a tempo of its
// own) a sequence of up to 32 steps plays them as the step matrices of the
// selected bank say (ZArpBank.h). Its notes take the road of input notes:
// to the plug-in's child processors (the modulators' triggers), to the
// plug-in's own note handling, and to the host's MIDI output.
//
// Rows of the note matrix, over the held notes h[0..n-1] ascending, with
// F = n x Octaves, L1 = min(F, S), L2 = min(2F, S), L3 = min(2F - 2, S),
// M = min(F, 2) - 1 for the sequence length S; a generator's index i plays
// h[i mod n] raised by 12 x (i div n):
//   0..12   h[0] raised by 12 - row semitones
//   13..16  h[(row - 12) mod n]
//   17      random: i = r mod F for one draw r
//   18      up: counter wraps at L1
//   19      up in twos: at L1 the counter goes to 0 when odd, else to M
//   20, 21  down, down in twos: as 18, 19, counted from the top
//   22      up and down: wraps at L3, i = c or 2F - 2 - c
//   23      up and down with repeated ends: wraps at L2, i = c or 2F - 1 - c
//   24      chord: every held note
// Each generator keeps its own counter across steps and held-note changes
// until a reset.
//
// The random generator: state = (state x 25214903917 + 11) mod 2^48, a
// draw is state div 2^16; it starts at 235342 after each reset.
//
// Threads: the note input (ProcessNote), Process and the sends run on the
// audio thread inside the block, which holds the plug-in processor's lock
// (the settings lock), so handing a note to the children re-enters it and
// never waits. Per sub-block without a step: a few dozen arithmetic steps;
// with steps: one pass over 128 held-note counts and the set rows of each
// step. Nothing here allocates after construction: the 64 banks live in
// the object and the pending note-offs have room for 4096 records (a
// note-on whose note-off would not fit is not played, and counted).
// Reset runs under the plug-in's locks at set-up; the parameters, the
// registration and the store (ZArpStore.cpp) run on the user-interface
// thread under the plug-in's locks.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/ZEvent.h"
#include "modulation/ZArpBank.h"
#include "modulation/ZPluginSubObjects.h"
#include "params/ZIntegerParameter.h"
#include "params/ZIntegerTextValues.h"
#include "params/ZListParameter.h"
#include "params/ZParameterBase.h"
#include "params/ZPercentParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTempoParameter.h"
#include "plugin/ZMIDINote.h"
#include "plugin/ZMIDIProcessorBase.h"
#include "plugin/ZParameterProvider.h"

class ZAudioPlugin;
class ZDataNode;

// The payload of the step notice (nothing but the list it waits on).
struct ZArpStepPayload {
  ZPendingEventList* list;
  void* sender;
};

class ZArp final : public ZPluginSubObject, public ZParameterProvider, public ZEventReceiver, public ZMIDIProcessorBase {
 public:
  static constexpr int32_t kBanks = 64;
  static constexpr int32_t kPendingCapacity = 4096;
  static constexpr int32_t kMaxIterations = 1000;
  static constexpr uint64_t kRandomSeed = 235342;
  static constexpr double kHostTempoFallback = 120.0;
  static constexpr int32_t kChannelVersion = 140000;
  static constexpr int32_t kBankVersion = 140300;

  explicit ZArp(ZAudioPlugin& owner);
  ~ZArp() override;

  // Defines the eleven parameters, the four settings at their defaults,
  // bank 1 present with the default matrices, and the run state reset.
  void InitParameters();
  // The run state from the start: clock at -10, no held notes, counters 0,
  // random state 235342. Pending note-offs are not handed to the children;
  // they go to the host's output at offset 0 of the next sub-block, so no
  // note the host received stays on.
  void Reset() override;
  // Audio thread: the held-note bookkeeping of one routed note.
  void ProcessNote(ZMIDINote& note) override;
  // Audio thread: one sub-block of n processing-rate samples.
  void Process(int32_t n);
  // Delivers a waiting step notice (a tick of the framework, any thread but
  // the audio thread): at most one post waits at a time.
  void PostNotices() override;
  // Bidirectional; withEnabled stores "Enabled" too (ZArpStore.cpp).
  void Store(const ZStoreContext& context) override;
  void StoreWith(const ZStoreContext& context, bool withEnabled);
  static void StoreMatrices(ZArpBank& bank, const ZStoreContext& context);

  // --- sub-object hooks
  ZMIDIProcessorBase* MIDIPart() override { return this; }
  ZParameterProvider* ParameterProvider() override { return this; }
  void RegisterParametersInto(ZAudioPluginBase& plugin) override;
  void SetRegistrationVariant(int32_t variant) override { registrationVariant_ = variant; }
  void ProcessArpeggiator(int32_t length) override { Process(length); }
  bool RoutesNotes() const override { return Enabled.IsOn(); }
  int32_t RoutingChannel() const override { return Channel.Get(); }

  // --- state (tests and the editor read it)
  ZArpBank& Bank(int32_t number) { return banks_[number - 1]; }
  int32_t PendingCount() const { return pendingCount_; }
  int32_t StepIndex() const { return stepIndex_; }
  int64_t DroppedNotes() const { return dropped_.load(std::memory_order_relaxed); }
  // One draw of a generator by the arpeggiator's rule (tests compare).
  static uint32_t NextRandom(uint64_t& state) {
    state = (state * 25214903917ull + 11ull) & ((uint64_t{1} << 48) - 1);
    return static_cast<uint32_t>(state >> 16);
  }

  ZAudioPlugin* Owner;
  ZSwitchParameter Enabled;
  ZIntegerParameter Steps;
  ZListParameter Rate;
  ZIntegerParameter Octaves;
  ZPercentParameter NoteLength;
  ZPercentParameter Shuffle;
  ZIntegerParameter SequenceLength;
  ZIntegerParameter BankNumber;
  ZIntegerParameter Channel;
  ZTempoParameter Tempo;
  ZSwitchParameter Hold;
  uint8_t Monophonic = 0;
  uint8_t IgnoreVelocity = 1;
  uint8_t NoteLength8 = 0;
  uint8_t AutoReset = 1;
  ZEvent<ZArpStepPayload> StepEvent;

 private:
  enum Generator : int32_t { kUp, kUpTwos, kDown, kDownTwos, kUpDown, kUpDownEnds, kGenerators };

  struct StepConstants {
    int32_t n;            // sub-block length
    double c;             // start position of the sub-block, beats
    double p;             // samples per beat
    double f;             // steps per beat
    double lf;            // length factor
    double d;             // shuffle delay, steps
    double sh;            // the Shuffle value
    int32_t octaves;
    int32_t sequence;
    int32_t steps;
    double a0;            // restart grid step
    double a0e;           // the same rounded to an even step
  };

  void OnEnabledChanged(ZParameterEventPayload* payload);
  ZArpBank& ProvideBank(int32_t number);
  double HostTempo();
  void SendDueNoteOffs(int32_t n);
  void FlushOrphanedNoteOffs();
  // The steps falling into this sub-block; whether one advanced.
  bool RunSteps(const StepConstants& k, ZArpBank& bank);
  void PlayStep(const StepConstants& k, const ZArpBank& bank, int32_t offset, double beat, double duration);
  void PlayIndex(const StepConstants& k, int32_t index, int32_t shift, int32_t offset, double beat, double duration);
  void PlayNote(const StepConstants& k, int32_t note, double heldVelocity, int32_t offset, double beat,
                double duration);
  void SendGenerated(const ZMIDINote& note);
  void RestartModulators();
  void CollectHeld();

  ZArpBank banks_[kBanks];
  uint8_t lastEnabled_ = 0;
  double clockPosition_ = -10.0;
  double nextStepTime_ = -10.0;
  int32_t stepIndex_ = 0;
  int32_t counters_[kGenerators] = {};
  uint8_t newNote_ = 0;
  std::unique_ptr<ZMIDINote[]> pending_;
  int32_t pendingCount_ = 0;
  int32_t heldCount_[kNotes] = {};
  double noteVelocity_[kNotes];
  uint64_t randomState_ = kRandomSeed;
  double lastHostTempo_ = kHostTempoFallback;
  // Per step: the held notes ascending, built once per call.
  int32_t held_[kNotes];
  int32_t heldNotes_ = 0;
  bool heldBuilt_ = false;
  // The step's velocity level and the channel of the output.
  double stepVelocity_ = 0;
  int32_t stepProbability_ = 0;
  int32_t durationSamples_ = 0;
  int32_t outChannel_ = 0;
  // Set where a reset would drop the pending note-offs or switching Enabled
  // off would freeze them: the next sub-block sends them to the host's
  // output at once, so no note the host heard stays on.
  std::atomic<bool> orphaned_{false};
  std::atomic<bool> stepNotice_{false};
  std::atomic<int64_t> dropped_{0};
  int32_t registrationVariant_ = 0;
};

// The arpeggiator a plug-in's sub-object factory makes for kArpeggiator.
ZPluginSubObject* CreateArpeggiator(ZAudioPlugin& plugin);
