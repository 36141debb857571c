// Sixteen aligned channel buffers of a processor (one per channel it may
// run). They go with the array, the 16th first; FreeBuffers releases them
// early in the same order, and a second release finds nothing to free.
//
// Set-up code only: no lock.
#pragma once

#include <array>
#include <cstdint>

#include "core/ZArray.h"

class ZChannelBufferArray {
 public:
  static constexpr int32_t kChannels = 16;

  ZChannelBufferArray() = default;
  ZChannelBufferArray(const ZChannelBufferArray&) = delete;
  ZChannelBufferArray& operator=(const ZChannelBufferArray&) = delete;

  ZAlignedArray<float>& Channel(int32_t i) { return channels_[static_cast<size_t>(i)]; }
  const ZAlignedArray<float>& Channel(int32_t i) const { return channels_[static_cast<size_t>(i)]; }
  void FreeBuffers() {
    for (int32_t i = kChannels - 1; i >= 0; --i) channels_[static_cast<size_t>(i)].Free();
  }

 private:
  std::array<ZAlignedArray<float>, kChannels> channels_;
};
