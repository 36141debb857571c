/*
 * Sets up the level detector's records, locks, filters and buffers away from the per-block work.
 * Setup hands on the lock and rate first, then sizes the channel records, configures them and
 * resets them; Update repeats the configuring step after a load.
 */
#include "analysis/ZEqualizer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/ZLock.h"

ZEqualizer::ZEqualizer(const ZEqualizerOwner& owner) : ZSideChainFilter(owner.plugin) { Setup(owner); }

ZEqualizer::~ZEqualizer() = default;

void ZEqualizer::Setup(const ZEqualizerOwner& owner) {
  detectorState.Reset();
  lock_ = owner.lock;
  equalizer.Lock = owner.lock;
  engine.sideChain.equalizer.Lock = owner.lock;
  prepared_ = true;
  enabled = true;
  SetSampleRate(owner.sampleRate);
  // Growing zero-fills the new records (silence, no equalizer state);
  // shrinking destroys the removed records with their states.
  channels_.SetCount(owner.channels < 0 ? 0 : owner.channels);
  PrepareChannels();
  for (int32_t i = 0; i < channels_.Count(); ++i) ResetChannel(channels_[i]);
  transient.Setup(owner.sampleRate);
}

void ZEqualizer::Update() {
  ZLockGuard guard(lock_);
  PrepareChannels();
  AfterLoad();
}

void ZEqualizer::PrepareChannels() {
  if (!equalizerEnabled) return;
  for (int32_t i = 0; i < channels_.Count(); ++i) ConfigureState(channels_[i]);
}

void ZEqualizer::SetBandPass(double minimumHz, double maximumHz, double q) {
  bool changed = false;
  for (auto [stored, wanted] : {std::pair{&minimumFrequency, minimumHz}, std::pair{&maximumFrequency, maximumHz},
                                std::pair{&resonance, q}, std::pair{&maxQ, q}})
    if (!(std::fabs(*stored - wanted) < 1e-10)) {
      *stored = wanted;
      // The negated test above also counts a NaN as a change. The one q is compared with both
      // resonance and maxQ, so either being off triggers the redesign.
      changed = true;
    }
  if (changed) UpdateBandLimits(sampleRate);
}

void ZEqualizer::ReserveLevelBuffers(int32_t channels, int32_t samples) {
  levelChannels_ = std::max(channels, 0);
  levelSamples_ = std::max(samples, 0);
  levelScratch_.SetCount(levelSamples_);
  // Channels lie end to end, levelSamples_ apart: with 2 channels of 512 samples, channel 1 starts
  // at float 512 of 1024.
  filteredChannels_.SetCount(levelChannels_ * levelSamples_);
  transientBuffer_.SetCount(levelSamples_);
}
