// The level detector with a transfer curve: turns a key block into a gain
// block. The detector follows the key (a power), the curve maps the level to
// an output level, and their ratio, mixed with unity gain, is the gain:
//   gain = (F(L) / L) * wetScale + dryShare
// with F evaluated in the curve's domain (linear, on square roots, or on
// natural logarithms, which only changes how points are interpolated).
//
// Threads: Configure under the owner's processing lock; ComputeGain,
// ProcessLinked and ProcessSilentChannel on the audio thread. No lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/ZDynamicsDetector.h"
#include "dsp/envelope/ZEnvelopeCurve.h"

struct ZDynamicsSettings;

class ZDynamicsGainStage : public ZDynamicsDetector {
 public:
  // Most channels ProcessLinked combines.
  static constexpr int32_t kMaxChannels = 64;

  ZDynamicsGainStage() = default;

  // Configures the detector and the gain stage. Rewrites the points of the
  // settings' transfer envelopes into the curve's domain, so owners build a
  // fresh record for every call. Compiles the curves (allocates).
  void Configure(ZDynamicsSettings& settings);

  // A key block of powers (detector on) or levels (off) becomes the gain
  // block, in place. Cost: the detector, one curve evaluation, a square
  // root or a logarithm and a share of an exponential pass per sample (a
  // few ns); no allocation for blocks
  // up to 1024 samples once the meter buffers have grown.
  void ComputeGain(ZDynamicsDetectorState& state, float* key, int32_t count);
  // ComputeGain on two channels with blocks of the same length, bit for bit
  // the two calls, their detectors run as a pair (ProcessPair).
  void ComputeGainPair(ZDynamicsDetectorState& first, float* firstKey, ZDynamicsDetectorState& second,
                       float* secondKey, int32_t count);
  // Every signal channel times its gain into its output (a signal may be
  // its output), the keys combined by link (0 independent, 1 one detector
  // for all). Every gain is computed before any output is touched, so keys
  // may be the outputs. At most kMaxChannels.
  void ProcessLinked(const float* const* keys, const float* const* signals, float* const* outputs, int32_t count,
                     int32_t channels, ZDynamicsDetectorState* const* states, double link);
  // One channel over a silent block.
  void ProcessSilentChannel(ZDynamicsDetectorState& state, int32_t count);
  // The meters of an idle stage: one gain channel, level 0, gain 1.
  void SetIdleOutputs(ZDynamicsDetectorState& state, int32_t count);

  // The gain for one level through curve A or B, in the curve's domain;
  // levels below 1e-15 count as 1e-15.
  double GainAtLevelA(double level) { return GainAtLevel(curveA, level); }
  double GainAtLevelB(double level) { return GainAtLevel(curveB, level); }

  double mix = 1.0;
  double dryShare = 0.0;
  double inputGain = 1.0;
  double outputGain = 1.0;
  double wetScale = 1.0;
  double inverseScale = 1.0;
  bool keepLevel = false;
  bool keepGain = false;
  int32_t gainChannels = 0;
  int32_t curveDomain = 1;  // 0 linear, 1 square root, other logarithmic
  ZEnvelopeCurve curveA;
  ZEnvelopeCurve curveB;
  bool detectorOn = true;

  // Grows the scratch for blocks of up to `samples` on `channels` and a
  // state's meter buffers for such blocks, so the first blocks after a
  // set-up allocate nothing. Not for the audio thread.
  void Reserve(int32_t samples, int32_t channels);
  static void ReserveState(ZDynamicsDetectorState& state, int32_t samples);

 private:
  static constexpr int32_t kChunk = 1024;

  double GainAtLevel(ZEnvelopeCurve& curve, double level);
  // The meters' copies of a block's levels kept as asked (keepLevel), and
  // its gain buffer grown for the gains (keepGain).
  void KeepMeterCopies(ZDynamicsDetectorState& state, const float* key, int32_t count);
  // The detector's levels of a block become its gains, in place; the
  // meters' copies kept as asked.
  void LevelsToGains(ZDynamicsDetectorState& state, float* key, int32_t count);
  // LevelsToGains on a pair of channels; keys that lie side by side in
  // one chunk take the floor and the curve in one pass over both.
  void LevelsToGainsPair(ZDynamicsDetectorState& first, float* firstKey, ZDynamicsDetectorState& second,
                         float* secondKey, int32_t count);
  // The gains of one chunk from its levels, in place.
  void ChunkToGains(ZDynamicsDetectorState& state, float* key, int32_t offset, int32_t count);
  // The floor added to a chunk's levels in place and the curve at them,
  // into curveScratch_; then the gains from the levels and the curve.
  void ChunkCurve(float* key, int32_t count);
  void CurveToGains(ZDynamicsDetectorState& state, float* key, const float* curve, int32_t offset, int32_t count);
  // Scratch for the combined keys and gains, grown to channels x count.
  float* Scratch(int32_t samples);

  ZAlignedArray<float> scratch_;
  // One chunk's curve arguments and values.
  alignas(32) float argScratch_[kChunk] = {};
  alignas(32) float curveScratch_[kChunk] = {};
};
