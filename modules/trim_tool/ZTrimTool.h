// The gain and trim module ("TrimTool", class id and settings tag
// "ZTrimTool", category "Tools"): level, balance and housekeeping on one
// signal path, in panels each headed by a switch: input volume and gain,
// per-channel volume, channel positions and a panorama with its law,
// polarity and swap, four silence conditions ("Basic"); a DC blocker of one
// to six first-order high-pass stages; a delay, performed or reported to
// the host as latency; an RMS detector with hold; an envelope detector;
// per-sample add, exponential and logarithm; a per-sample expression; and
// a mid/side coder with auditions.
//
// Block stages in order: silence (zeroes everything and moves no state),
// positions, volume, gain, left and right volume, panorama with law, delay
// length, DC blocker, inversion and swap, delay, RMS, envelope, math,
// expression, coder.
//
//   ResetForSetup     per-channel state for the channel count: delay lines
//                     emptied, given room for the delay the settings ask
//                     for (none while the delay is off or reported) and
//                     grown to it, DC blocker
//                     records, RMS and envelope states zeroed, one variable
//                     set per channel, the expression compiled (set-up
//                     side: allocates)
//   ResetProcessing   the RMS and envelope coefficients again (audio
//                     thread: a few exp calls); signal state is kept
//   GetPluginLatency  the delay when it is reported instead of performed
//   GetPluginTailSize -1 with the expression on, else the delay line's
//                     length, 1024 for the DC blocker, four times the RMS
//                     and envelope times
//
// Threads: the expression text compiles on the user-interface thread (its
// change notice) and at set-up; the new tree replaces the old one under the
// processing lock, and the old tree is deleted after the lock is left, off
// the audio thread. The delay lines get room at set-up for the delay the
// settings ask for, where a ramp stands and where it ends, and none while
// the delay is off or reported. A change that needs more (a longer delay,
// the delay switched on) grows them off the audio thread, on the thread
// that makes it or, for a change made in a block, at the next framework
// tick: the larger rooms are made there and the block takes them in
// (ZRoomOffer), the ring's samples moved along, so no block allocates,
// waits or skips; until they arrive the lines keep their delay. A link
// edit that lets a block ask for more (a macro control's range or banks,
// a link preset: ZAudioPlugin::ParameterReachMayHaveGrown) grows them for
// the new reach on the editing thread, before the edit returns.
//
// Audio thread cost: vector kernels for the gains, positions, negation,
// swap, mid/side and the delay copies; per sample in double precision for
// the DC blocker (per stage), RMS, envelope, Exp and Log (a pow or log call
// per sample) and the expression (one tree walk per sample and channel).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/ZArray.h"
#include "core/ZRoomOffer.h"
#include "dsp/ZDelayLine.h"
#include "dsp/expression/ZExpressionNode.h"
#include "dsp/expression/ZExpressionVariables.h"
#include "modules/common/ZLastValueParameter.h"
#include "params/ZByteSwitchParameter.h"
#include "params/ZFormattedParameters.h"
#include "params/ZIntegerParameter.h"
#include "params/ZListParameter.h"
#include "params/ZSwitchParameter.h"
#include "params/ZTextParameter.h"
#include "params/ZUnitParameters.h"
#include "plugin/ZAudioPlugin.h"

struct ZModuleType;
struct ZPluginDescription;

// The expression's text: shows the text itself as its value, and asks for
// the wide edit (presentation byte 2).
class ZExpressionTextParameter : public ZTextParameter {
 public:
  ZExpressionTextParameter() { SetPresentationByte(2); }
};

// One channel's DC blocker: each stage's previous input and output.
struct ZDCBlockerState {
  static constexpr int32_t kMaxStages = 6;
  double x1[kMaxStages] = {};
  double y1[kMaxStages] = {};
  int32_t stages = 0;
  double quality = 0.0;
};

class ZTrimTool : public ZAudioPlugin {
 public:
  explicit ZTrimTool(const ZPluginCreationRecord& record);
  ~ZTrimTool() override;

  void DefineParameters() override;
  void ResetForSetup() override;
  void ResetProcessing() override;
  void ProcessBasicPlugin(float* const* inputs, float* const* outputs, int32_t n) override;
  int32_t GetPluginLatency() const override;
  int32_t GetPluginTailSize() const override;

  static ZModuleType Type();
  static std::unique_ptr<ZAudioPlugin> Create(const ZPluginDescription& description);

  // The expression's variables, in the order of every channel's set.
  enum Variable : int32_t { kX, kX1, kX2, kX3, kX4, kY1, kY2, kY3, kY4, kP1, kP2, kSR, kN, kVariableCount };
  static const char* const kVariableNames[kVariableCount];

  // The delay the parameters ask for in samples: rint(R x time) + samples,
  // with the time's processing value (where its ramp stands) or its value
  // (where the ramp ends).
  int32_t RequestedDelay() const;
  int32_t TargetDelay() const;
  // The longest delay the two delay parameters' ranges reach at the
  // processing rate: 10 x R + 10000 samples.
  int32_t LongestDelay() const;
  // The samples every line has room for (the audio thread's view).
  int32_t DelayRoom() const { return delays_.Count() > 0 ? delays_[0].Capacity() : 0; }
  bool ExpressionCompiled() const { return expression_ != nullptr; }
  const ZDelayLine& DelayLine(int32_t channel) const { return delays_[channel]; }
  ZExpressionVariables& Variables(int32_t channel) { return *varSets_[static_cast<size_t>(channel)].set; }
  double* VariableSlot(int32_t channel, Variable v) { return varSets_[static_cast<size_t>(channel)].slot[v]; }

  // Panel "Basic".
  ZByteSwitchParameter Basic;
  ZRampedGainParameter Volume;
  ZDecibelParameter Gain;
  ZPlainValueParameter Panorama;
  ZDecibelParameter PanoramaLaw;
  ZPlainValueParameter PanoramaLeft;
  ZPlainValueParameter PanoramaRight;
  ZRampedGainParameter VolumeLeft;
  ZRampedGainParameter VolumeRight;
  ZSwitchParameter InvertLeft;
  ZSwitchParameter InvertRight;
  ZSwitchParameter SwapLeftRight;
  ZSwitchParameter SilencePlaybackOn;
  ZSwitchParameter SilencePlaybackOff;
  ZSwitchParameter SilenceOnline;
  ZSwitchParameter SilenceOffline;
  // Panel "DC blocker".
  ZByteSwitchParameter DCBlocker;
  ZPercentParameter DCBlockerQuality;
  ZListParameter DCBlockerAttenuation;
  // Panel "Delay".
  ZByteSwitchParameter DelayEnabled;
  ZIntegerParameter DelaySamples;
  ZTimeParameter DelayMilliseconds;
  ZSwitchParameter DelayReportLatency;
  // Panel "RMS".
  ZByteSwitchParameter RMSEnabled;
  ZTimeParameter RMSLength;
  ZTimeParameter RMSHold;
  // Panel "Envelope".
  ZByteSwitchParameter EnvelopeEnabled;
  ZTimeParameter Attack;
  ZTimeParameter Release;
  // Panel "Math".
  ZByteSwitchParameter MathEnabled;
  // Their mirrors hold the amounts applied last, which the ramps start from.
  ZLastValueParameter<ZFormattedParameter> Add;
  ZLastValueParameter<ZPercentParameter> Exp;
  ZLastValueParameter<ZPercentParameter> Log;
  ZListParameter Base;
  // Panel "Expression".
  ZByteSwitchParameter ExpressionEnabled;
  ZExpressionTextParameter Expression;
  ZPercentParameter Param1;
  ZPercentParameter Param2;
  // Panel "Coder".
  ZByteSwitchParameter Coder;
  ZListParameter CoderMode;

 private:
  struct VariableSet {
    std::unique_ptr<ZExpressionVariables> set;
    double* slot[kVariableCount] = {};
  };

  // Off the audio thread: the tree for the current text (none when it does
  // not compile) swapped in under the processing lock, taken here unless
  // the caller holds it.
  void CompileExpression(bool lockHeld);
  // Off the audio thread, under the processing lock: every line set to the
  // requested delay when the delay stage performs it.
  void GrowDelayLines();
  // The room the lines need for the delay as set: where its ramp stands
  // and where it ends, 0 while the delay is off or reported.
  int32_t DelayRoomNeeded() const;
  // At set-up: the longest delay a block may ask for while the settings
  // stay (DelayRoomNeeded and what the links and the host may set the
  // delay to: ParameterReach), 0 while no block may switch it on.
  int32_t DelayRoomReached();
  // At set-up, under the processing lock: every line given room for
  // DelayRoomReached() (freed without it), nothing offered left waiting.
  void ReserveDelayLines();
  // Off the audio thread and outside a block: larger rooms offered to the
  // block when the settings need more than the lines have or will have:
  // the delay as set (DelayRoomNeeded) or, for a reach, all a block may
  // ask for (DelayRoomReached).
  void GrowDelayRoom(bool reach);
  // A link edit may let a block set a delay parameter further.
  void ReachMayHaveGrown(const ZParameterBase& parameter) override;
  void ExpressionChanged(ZParameterEventPayload*) { CompileExpression(false); }
  void DelayValueChanged(ZParameterEventPayload*);
  void DelaySettingChanged(ZParameterEventPayload*) { GrowDelayRoom(false); }

  // The usual block of the product's taps (see the processing file):
  // whether it applies (with the resting volume it found), and its one
  // pass per channel at that volume. Inline in the block.
  inline bool PlainTap(const float* const* inputs, float* const* outputs, float* volume);
  inline void PlainTapPass(const float* const* inputs, float* const* outputs, int32_t n, float volume,
                           int32_t lines);
  // RequestedDelay as the block needs it: asked again only where one of
  // its inputs may have moved since the last block asked (audio thread).
  inline int32_t BlockDelay();

  void RunDCBlocker(float* const* channels, int32_t n);
  void RunRMS(float* const* channels, int32_t n);
  void RunEnvelope(float* const* channels, int32_t n);
  void RunMath(float* const* channels, int32_t n);
  void RunExpression(float* const* channels, int32_t n);
  void RunCoder(float* const* channels, int32_t n);

  // The stage switches the block tests, in the order of their bytes: the
  // first word holds those off on nearly every block (the product's taps
  // delay, invert and swap, but use none of these), so that one load finds
  // them all off.
  enum Switch : int32_t {
    kDCBlocker,
    kRMSEnabled,
    kEnvelopeEnabled,
    kMathEnabled,
    kExpressionEnabled,
    kCoder,
    kDelayReportLatency,
    kInvertLeft = 8,
    kInvertRight,
    kSwapLeftRight,
    kSilencePlaybackOn,
    kSilencePlaybackOff,
    kSilenceOnline,
    kSilenceOffline,
    kDelayEnabled,
    kSwitchCount,
  };
  // Binds each switch's byte into the switch words (before the parameters
  // are defined, so that their defaults land there).
  void BindSwitches();
  uint8_t* SwitchByte(Switch s) { return reinterpret_cast<uint8_t*>(switchWords_) + s; }
  // Audio thread: the switch's byte as the switch itself reads it.
  bool On(Switch s) const { return LoadShared(reinterpret_cast<const uint8_t*>(switchWords_)[s]) != 0; }
  // Whether any switch of the first word is on, in one load.
  bool AnyRareSwitchOn() const { return LoadShared(switchWords_[0]) != 0; }

  // The switches' bytes side by side (each switch writes its own byte), so
  // that the block's tests read one cache line rather than one parameter
  // object each.
  static_assert(kDelayReportLatency < 8 && kSwitchCount <= 16);
  uint64_t switchWords_[2] = {};
  // The last block whose parameters all rested where the plain tap needs
  // them: the owner's count of parameter moves then, and the resting
  // volume found. While the count stays, none of those parameters' values
  // or mirrors moved, so their tests would answer the same (audio thread).
  uint32_t plainTapMoves_ = 0;
  bool plainTapKept_ = false;
  float plainTapVolume_ = 1.0f;
  // The requested delay the last block found, with what it found it from:
  // the owner's count of parameter moves (the time's processing value, its
  // ramp included, moves with it), the samples parameter's value (whose
  // edits that count leaves out) and the processing rate. While all three
  // stay, RequestedDelay would answer the same (audio thread).
  uint32_t blockDelayMoves_ = 0;
  int32_t blockDelaySamples_ = 0;
  // The samples parameter's value itself (its value part reads and writes
  // it here), beside the words the block reads: the block's look at it is
  // one load on a line it reads anyway, not two pointers into the
  // parameter's objects first.
  int32_t delaySamplesValue_ = 0;
  double blockDelayRate_ = 0.0;
  int32_t blockDelay_ = 0;
  bool blockDelayKept_ = false;
  // One line per channel (a value record: the array relocates it as bytes).
  ZArray<ZDelayLine> delays_;
  // The rooms grown off the audio thread for the lines (one a channel).
  ZRoomOffer<ZAlignedArray<float>> roomOffer_;
  std::vector<ZDCBlockerState> dcBlockers_;
  double rmsNew_ = 0.0;
  double rmsOld_ = 0.0;
  double rmsHold_ = 0.0;
  std::vector<double> rmsStates_;
  double attack_ = 0.0;
  double release_ = 0.0;
  std::vector<double> envelopeStates_;
  // The names every channel's set has, which texts compile against.
  ZExpressionVariables layout_;
  std::unique_ptr<ZExpressionNode> expression_;
  std::vector<VariableSet> varSets_;
};
