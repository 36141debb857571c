// What the plug-in object needs of the analyzers that watch its signal:
// sixteen taps, each an optional spectrum analyzer and an optional display
// object with two spectral processors, and the samples collected for them.
//
//   ZSpectrumFeed      the analysis engine behind an analyzer view
//     Attach(lock, rate)  the owner's set-up: the owner's processing lock
//                      and sample rate; sizes and configures the analysis
//                      (user-interface thread, allocates)
//     FeedBlock        collected samples (the channel array serves as left,
//                      right and channel set) under the analyzer's own
//                      lock; nothing while it is switched off
//     IsShown          either of its two view flags set
//     HasAnalyses      it has analysis objects
//     UpdateAnalyses   every analysis object's per-block display update
//   ZSpectralDisplay   a display object: its own lock, a flag byte (kFeed:
//                      fed from the tap; kFirstOnly: the second processor
//                      is not fed)
//     Feed(p, x, n)    n samples into spectral processor p (0 or 1)
//     UpdateDisplay    its per-block display update
//   ZAnalyzerTap       the two objects (not owned) and what was collected
//                      for them since the last feed: per-channel buffers
//                      written by the signal's owner, a count and a second
//                      counter
//   ZAnalyzerHub       active flag, the lock both sides take around the
//                      taps, the taps, and whether tap records exist
//
// The feed runs on the audio thread and the display updates on the user-
// interface thread; FeedBlock and Feed must not allocate or throw.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/ZLock.h"

class ZSpectrumFeed {
 public:
  virtual void Attach(ZLock* ownerLock, double sampleRate) = 0;
  virtual void FeedBlock(const float* const* channels, int32_t samples, int32_t channelCount) = 0;
  virtual bool IsShown() const = 0;
  virtual bool HasAnalyses() const = 0;
  virtual void UpdateAnalyses() = 0;

 protected:
  ZSpectrumFeed() = default;
  ~ZSpectrumFeed() = default;
};

class ZSpectralDisplay {
 public:
  static constexpr uint8_t kFeed = 0x08;
  static constexpr uint8_t kFirstOnly = 0x20;

  virtual void Feed(int32_t processor, const float* samples, int32_t count) = 0;
  virtual void UpdateDisplay() = 0;

  ZCriticalSection Lock;
  std::atomic<uint8_t> Flags{0};

 protected:
  ZSpectralDisplay() = default;
  ~ZSpectralDisplay() = default;
};

struct ZAnalyzerTap {
  static constexpr int32_t kMaxChannels = 64;

  ZSpectrumFeed* Analyzer = nullptr;
  ZSpectralDisplay* Display = nullptr;
  float* Channels[kMaxChannels] = {};
  int32_t Collected = 0;
  int32_t SecondCount = 0;
};

struct ZAnalyzerHub {
  static constexpr int32_t kTaps = 16;

  std::atomic<bool> Active{false};
  ZCriticalSection Lock;
  bool HasTapRecords = false;
  ZAnalyzerTap Taps[kTaps];
};
