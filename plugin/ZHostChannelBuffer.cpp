#include "plugin/ZHostChannelBuffer.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "plugin/ZBufferCapacity.h"

namespace {

constexpr size_t kAlignment = 32;

}  // namespace

ZHostChannelBuffer::~ZHostChannelBuffer() { Release(); }

void ZHostChannelBuffer::Release() {
  std::free(data_);
  data_ = nullptr;
  capacity_ = 0;
  length_ = 0;
}

void ZHostChannelBuffer::Ensure(int32_t samples) {
  if (samples <= capacity_) {
    if (samples > length_) length_ = samples;
    return;
  }
  const int32_t capacity = zplugin::CapacityFor(samples);
  // aligned_alloc wants a multiple of the alignment.
  size_t bytes = static_cast<size_t>(capacity) * sizeof(float);
  bytes = (bytes + kAlignment - 1) / kAlignment * kAlignment;
  auto* grown = static_cast<float*>(std::aligned_alloc(kAlignment, bytes));
  if (grown == nullptr) throw std::bad_alloc();
  const size_t kept = static_cast<size_t>(length_);
  if (kept > 0) std::memcpy(grown, data_, kept * sizeof(float));
  // The new part is zeroed: the silent input must stay silent, and the
  // discard output then holds no stale heap contents.
  std::memset(grown + kept, 0, bytes - kept * sizeof(float));
  std::free(data_);
  data_ = grown;
  capacity_ = capacity;
  length_ = samples;
}
