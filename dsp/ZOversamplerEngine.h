// What the plug-in object needs of its oversampler.
//
//   Configure        host rate, factor and high-quality mode; true when any
//                    of them changed (rates compared within 1e-10)
//   GetLatency       latency in host samples
//   SetChannelCount  one channel state per processed channel, each
//                    initialised for the current configuration
//
// Configured on the user-interface thread under the plug-in lock.
#pragma once

#include <cstdint>

class ZOversamplerEngine {
 public:
  virtual ~ZOversamplerEngine() = default;
  virtual bool Configure(double hostRate, int32_t factor, bool highQuality) = 0;
  virtual int32_t GetLatency() const = 0;
  virtual void SetChannelCount(int32_t channels) = 0;
};
