// A 32-byte aligned float channel that stands in for a channel the host does
// not supply: silent for missing inputs, a sink for outputs nobody takes.
//
//   Ensure(samples)  at least samples floats; grows only when asked for
//                    more than ever before (capacity a power of two from 3
//                    samples on). The set-up asks for the announced block
//                    length, so no block up to it allocates. The grown part
//                    is zeroed, so an unwritten buffer is silent.
//   Data             the samples; null before the first Ensure
//   Length           the longest block asked for
//
// Used on the audio thread; growing allocates, which happens there only for
// a block longer than announced and than every earlier one. The plug-in's
// input and channel-mode copies are buffers of the same kind.
#pragma once

#include <cstdint>

class ZHostChannelBuffer {
 public:
  ZHostChannelBuffer() = default;
  ~ZHostChannelBuffer();
  ZHostChannelBuffer(const ZHostChannelBuffer&) = delete;
  ZHostChannelBuffer& operator=(const ZHostChannelBuffer&) = delete;

  void Ensure(int32_t samples);
  float* Data() const { return data_; }
  int32_t Capacity() const { return capacity_; }
  int32_t Length() const { return length_; }
  void Release();

 private:
  float* data_ = nullptr;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
};
