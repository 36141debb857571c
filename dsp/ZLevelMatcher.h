// The plug-in object's automatic gain control: before processing it
// measures the loudness of the dry input, after processing that of the
// output, and scales the output so that both match.
//
// Loudness is the mean square over a 400 ms window of the K-weighted signal
// (a high shelf of +4 dB at 1501.5 Hz, then a high-pass at 38.05 Hz),
// averaged over the channels with equal weights. The dry measurement runs
// through a delay of the plug-in's latency so that both measurements see the
// same material. The gain sqrt(dry / output) is limited to 0.01..100, may
// not exceed 1 during the first two seconds after Setup, starts from 0 (the
// first block fades in) and moves linearly across each block. A silent
// output (mean square below 1e-10) moves the gain toward 1.
//
// Setup runs from the owner's set-up under its lock and allocates; the two
// block operations run on the audio thread and never allocate (scratch
// blocks of up to 1024 samples on the stack, longer ones from the scratch
// buffer pool), lock only inside the pool for long blocks, and never throw.
// No lock of its own.
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/ZDelayLine.h"
#include "dsp/ZFilterSection.h"
#include "dsp/ZRunningAverage.h"

class ZLevelMatcher {
 public:
  static constexpr int32_t kSectionCount = 2;
  static constexpr double kWindowSeconds = 0.4;
  static constexpr double kMinGain = 0.01;
  static constexpr double kMaxGain = 100.0;

  ZLevelMatcher();
  ZLevelMatcher(const ZLevelMatcher&) = delete;
  ZLevelMatcher& operator=(const ZLevelMatcher&) = delete;

  // The delay of the dry path in samples; the owner writes it before Setup,
  // which sizes the delay lines.
  void SetLatency(int32_t samples) { latency_ = samples; }
  int32_t Latency() const { return latency_; }

  // Prepares for a channel count (negative counts as 0) and a rate: clears
  // both level windows at 0.4 s, designs the weighting, zeroes the filter
  // states and, with a latency, sets up and clears one delay line per
  // channel; gain 0 and a countdown of two seconds of samples, which it
  // returns. Allocates; not for the audio thread.
  int32_t Setup(int32_t channels, double sampleRate);

  // Feeds the dry input block (channels beyond the set-up count are left
  // out). Cost per sample and channel: the delay, two filter sections and a
  // multiply-add; then one running-average update per sample.
  void MeasureInput(const float* const* inputs, int32_t count, int32_t channels);
  // Feeds the output block and applies the gain to it in place, ramped from
  // the last block's gain to the new target. Cost: as MeasureInput without
  // the delay, plus one ramp multiply per sample and channel.
  void MatchOutput(float* const* outputs, int32_t count, int32_t channels);

  // For owners without input channels: a fixed dry level, mean square
  // sum * invLength (the plug-in object uses 0.05 and 1).
  void SetInputMeasurement(double sum, double invLength) { inputLevel_.SetMeasurement(sum, invLength); }

  double Gain() const { return gain_; }
  int32_t Countdown() const { return countdown_; }
  int32_t Channels() const { return channels_; }
  double SampleRate() const { return sampleRate_; }
  const ZRunningAverage& InputLevel() const { return inputLevel_; }
  const ZRunningAverage& OutputLevel() const { return outputLevel_; }
  const ZFilterSection& Weighting(int32_t section) const { return weighting_[section]; }

 private:
  // Weights and squares `channels` blocks and feeds their mean into level.
  // delayed: the dry path, through each channel's delay line.
  void Measure(const float* const* blocks, int32_t count, int32_t channels, ZFilterSectionState* states,
               bool delayed, ZRunningAverage& level);

  ZRunningAverage inputLevel_;
  ZRunningAverage outputLevel_;
  ZFilterSection weighting_[kSectionCount];
  ZArray<ZFilterSectionState, 4> inputStates_;   // kSectionCount per channel
  ZArray<ZFilterSectionState, 4> outputStates_;  // kSectionCount per channel
  ZArray<ZDelayLine, 2> delayLines_;
  int32_t countdown_ = 0;
  double sampleRate_ = 0.0;
  int32_t channels_ = 0;
  double gain_ = 0.0;
  int32_t latency_ = 0;
};
