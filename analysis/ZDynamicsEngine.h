// The limiters' dynamics engine: the gain stage with the road around it.
// Per block:
//   key selection (main or secondary inputs) -> side-chain filter ->
//   squared and mixed across channels by the link -> detector and curve ->
//   gain; the audio, delayed by the look-ahead, multiplied by the gains;
//   with "SideChainPlay" the filtered key is heard instead.
//
// Owner's order: construct, InitSideChain; SetSideChainSampleRate on every
// rate change; on every settings change a fresh settings record, Prepare,
// then ConfigureState per channel; on a reset Reset and ConfigureState per
// channel; Process per block, or ProcessSilence while asleep.
//
// Threads: Prepare, ConfigureState, Reset under the owner's processing
// lock; Process and ProcessSilence on the audio thread. No lock of its own;
// the side-chain equalizer redesigns inside Process under the owner's lock
// (updateLock), which the processing already holds.
//
// Stored keys: "LinkChannels", "SideChainPlay", "SideChainSecondaryChannel",
// "LookAheadDelay", "TrueRMS", "SuperFastAttack", then the side-chain
// filter's.
#pragma once

#include <cstdint>

#include "analysis/ZSideChainFilter.h"
#include "core/ZArray.h"
#include "dsp/ZDelayLine.h"
#include "dsp/ZDynamicsGainStage.h"

struct ZStoreContext;

// One channel of an engine; a new record is silence.
struct ZDynamicsEngineState {
  ZDynamicsDetectorState detector;
  ZSideChainFilterState sideChain;
  ZAlignedArray<float> keyBuffer;  // grows to the block length, never shrinks
  ZDelayLine lookAhead;
};

class ZDynamicsEngine : public ZDynamicsGainStage {
 public:
  ZDynamicsEngine() = default;

  // Look-ahead, key and link from the engine's members, then Configure.
  void Prepare(ZDynamicsSettings& settings);
  void InitSideChain(void* owner) { sideChain.Initialize(owner); }
  void SetSideChainSampleRate(double rate) { sideChain.SetSampleRate(rate); }
  // Clears a channel: detector, side-chain states and look-ahead history
  // (the line keeps its length and storage). No allocation.
  void Reset(ZDynamicsEngineState& state);
  // Prepares a channel for the current configuration: the detector, the
  // side-chain equalizer's state and the look-ahead length. A look-ahead of
  // 0 keeps the line's storage, so that growing it again within what it
  // held allocates nothing; growing beyond that allocates.
  void ConfigureState(ZDynamicsEngineState& state);

  // The whole block road; inputs may be outputs. secondaryKeys may be null
  // (the main inputs key then). Cost: the side-chain stages in use, the
  // detector and one curve evaluation per sample and gain channel, one
  // multiply per sample and channel; no allocation once the buffers have
  // grown to the block length. At most kMaxChannels channels.
  void Process(const float* const* inputs, float* const* outputs, const float* const* secondaryKeys, int32_t count,
               int32_t channels, ZDynamicsEngineState* const* states);
  // Advances the detectors over a silent block.
  void ProcessSilence(int32_t count, int32_t channels, ZDynamicsEngineState* const* states);

  // The custom attack and release shapes back to their initial form (a
  // flat line); the next Prepare compiles them when a custom mode is on.
  void ResetCustomShapes() { ResetShapes(); }

  // The engine keys, then the side-chain filter's.
  void Store(const ZStoreContext& context, bool withBandLimits);

  bool staticGain = false;
  double linkChannels = 1.0;
  int32_t lookAheadDelay = 0;
  bool trueRMS = true;
  bool superFastAttack = false;
  ZSideChainFilter sideChain;
  bool sideChainPlay = false;
  bool sideChainSecondaryChannel = false;
  bool useSecondaryKey = false;
  bool lookAheadActive = false;

 private:
  // The side-chain stages' running states that silence clears.
  void ClearSideChain(ZSideChainFilterState& state) const;
};
