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
#include "analysis/ZLevelTransientDetector.h"
#include "analysis/ZSideChainFilter.h"
#include "core/ZArray.h"
#include "core/ZLock.h"
#include "dsp/ZDelayLine.h"
#include "dsp/ZDynamicsDetector.h"
#include "dsp/ZDynamicsSettings.h"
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
  // Held while the detector is configured from its settings and while the
  // settings are stored, so a save never reads them half rewritten. The
  // audio thread only tries it (ZLFO::SetupDetector).
  ZCriticalSection detectorLock;
  ZDynamicsSettings detectorSettings;
  ZDynamicsDetectorState detectorState;
  ZAlignedArray<float> detectorScratch;
  double windowLength = 0.01;  // seconds, until the modulator's detector set-up
  ZRunningAverage windows[2];
  ZAlignedArray<float> detectorBuffers[3];

  // --- the modulators' level detection
  // Stores the band-pass edges (Hz) and Q of both filters that differ by
  // 1e-10 or more and, when any did, designs the two filters again in
  // place: the low-pass is off within 1 Hz of 20 kHz, the high-pass within
  // 1 Hz of 20 Hz, either above 0.499 x rate. A few transcendental
  // functions; no allocation.
  void SetBandPass(double minimumHz, double maximumHz, double q);
  // Sizes the level scratch, the filtered channels (channels x samples) and
  // the transient buffer for the largest sub-block, so that no block grows
  // them. Allocates: set-up only.
  void ReserveLevelBuffers(int32_t channels, int32_t samples);
  int32_t LevelChannelCapacity() const { return levelChannels_; }
  int32_t LevelSampleCapacity() const { return levelSamples_; }
  float* LevelScratch() { return levelScratch_.Data(); }
  float* FilteredChannel(int32_t c) { return filteredChannels_.Data() + static_cast<int64_t>(c) * levelSamples_; }
  float* TransientBuffer() { return transientBuffer_.Data(); }

  // --- the follower's output delay and the transient detector. Setup
  // gives the transient detector the rate; the modulator sizes the delay
  // line off the audio thread and changes its length on the audio thread
  // only within the storage it holds.
  ZDelayLine followerDelay;
  ZLevelTransientDetector transient;

 private:
  // Gives every record its equalizer state when the equalizer is on.
  void PrepareChannels();

  ZAlignedArray<ZSideChainFilterState> channels_;
  ZLock* lock_ = nullptr;
  bool prepared_ = false;

  ZAlignedArray<float> levelScratch_;
  ZAlignedArray<float> filteredChannels_;
  ZAlignedArray<float> transientBuffer_;
  int32_t levelChannels_ = 0;
  int32_t levelSamples_ = 0;
};
