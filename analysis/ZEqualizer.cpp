#include "analysis/ZEqualizer.h"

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
