// The lanes' double-buffered work arrays: per lane and channel position of
// the channel stride one pair of 32-byte aligned float arrays (the halves).
// Pair number lane * stride + k; only the pairs of channels below
// max(2, channel count) hold arrays, the others are empty.
//
// Resize allocates (user-interface thread or set-up); new arrays are zeroed.
// Half() is a plain look-up for the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ZModularLaneBuffers {
 public:
  ZModularLaneBuffers() = default;
  ~ZModularLaneBuffers();
  ZModularLaneBuffers(const ZModularLaneBuffers&) = delete;
  ZModularLaneBuffers& operator=(const ZModularLaneBuffers&) = delete;

  // True when the arrays were made anew (pointers into the old ones died).
  bool Resize(int32_t lanes, int32_t channels, int32_t stride, int32_t samples);
  bool Sized() const { return samples_ > 0; }
  int32_t Samples() const { return samples_; }
  int32_t Stride() const { return stride_; }
  int32_t Lanes() const { return lanes_; }
  // Null for a pair above the channel count.
  float* Half(int32_t pair, int32_t half) const { return pairs_[static_cast<size_t>(pair)].half[half & 1]; }

 private:
  struct Pair {
    float* half[2] = {nullptr, nullptr};
  };
  void FreeAll();

  std::vector<Pair> pairs_;
  int32_t lanes_ = 0;
  int32_t channels_ = 0;
  int32_t stride_ = 0;
  int32_t samples_ = 0;
};
