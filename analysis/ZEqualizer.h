// The side-chain level detector that level-following modulators create on
// demand: the side-chain filter stage (this object) with its equalizer, one
// record per channel, a dynamics engine and the detector's settings, state
// and buffers, set up for the owner's channel count and rate.
//
// Owner's order: construct (which runs Setup once), Setup again on every
// change of channel count or rate, Store then Update after a settings load,
// Process per channel and block on the audio thread.
//
// Threads: construction, Setup, Store and Update on the configuration side
// under the owner's lock (Setup and Update allocate: channel records and
// equalizer states); Process on the audio thread allocates nothing, the
// equalizer redesigning under the owner's lock when a band has changed.
#pragma once

#include <cstdint>

#include "analysis/ZDynamicsEngine.h"
#include "analysis/ZSideChainFilter.h"
#include "analysis/ZTransientDetector.h"
#include "core/ZArray.h"
#include "dsp/ZDynamicsDetector.h"
#include "dsp/ZDynamicsSettings.h"
#include "dsp/ZDelayLine.h"
#include "dsp/ZRunningAverage.h"

class ZLock;

// What the equalizer reads of its owner, filled by the modulator from its
// plug-in: the handle handed to the band parameters' owner field, the
// processing channel count, the sample rate and the lock (may be null).
struct ZEqualizerOwner {
  void* plugin = nullptr;
  int32_t channels = 0;
  double sampleRate = 0.0;
  ZLock* lock = nullptr;
};

class ZEqualizer : public ZSideChainFilter {
 public:
  explicit ZEqualizer(const ZEqualizerOwner& owner);
  ~ZEqualizer() override;

  // Adapts the detector to the owner: the detector state reset, both locks
  // the owner's, prepared, the side chain on, every stage designed for the
  // rate, one record per channel (new ones silent, removed ones freed with
  // their equalizer state) and every record reset. Allocates.
  void Setup(const ZEqualizerOwner& owner);
  // After a settings load: gives every record its equalizer state when the
  // equalizer is on, then redesigns the equalizer. Under the owner's lock.
  void Update();

  // One channel's block through the filter stage; input may be output.
  // channel < ChannelCount(). Cost as ZSideChainFilter::Process.
  void Process(int32_t channel, const float* input, float* output, int32_t count, bool allowThreePhase) {
    ZSideChainFilter::Process(channels_[channel], input, output, count, allowThreePhase);
  }

  int32_t ChannelCount() const { return channels_.Count(); }
  int32_t ChannelCapacity() const { return channels_.Capacity(); }
  ZSideChainFilterState& Channel(int32_t i) { return channels_[i]; }
  ZLock* Lock() const { return lock_; }
  bool IsPrepared() const { return prepared_; }

  ZDynamicsEngine engine;
  ZDynamicsSettings detectorSettings;
  ZDynamicsDetectorState detectorState;
  ZAlignedArray<float> detectorScratch;
  double windowLength = 0.01;  // seconds, until the modulator's detector set-up
  ZRunningAverage windows[2];
  ZAlignedArray<float> detectorBuffers[3];

  // --- the follower's output delay and the transient detector. Setup
  // gives the transient detector the rate; the modulator sizes the delay
  // line off the audio thread and changes its length on the audio thread
  // only within the storage it holds.
  ZDelayLine followerDelay;
  ZTransientDetector transient;

 private:
  // Gives every record its equalizer state when the equalizer is on.
  void PrepareChannels();

  ZAlignedArray<ZSideChainFilterState> channels_;
  ZLock* lock_ = nullptr;
  bool prepared_ = false;
};
