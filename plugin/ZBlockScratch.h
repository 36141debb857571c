// Scratch floats for the per-sample values of one block on the audio
// thread: Count arrays of n floats, on the stack up to kStackSamples each,
// lent by the scratch buffer pool beyond that (one lend for all arrays,
// given back when the scratch goes out of scope).
//
// Cost: nothing for blocks up to kStackSamples; beyond, one pool lend and
// return (no allocation once the pool's class is warm).
#pragma once

#include <cstdint>

#include "system/ZScratchBufferPool.h"

template <int Count>
class ZBlockScratch {
 public:
  static constexpr int32_t kStackSamples = 1024;

  explicit ZBlockScratch(int32_t n) {
    if (n <= kStackSamples) [[likely]]
      return;
    lent_ = ZScratchBufferPool::Acquire(static_cast<int32_t>(sizeof(float)) * n * Count);
    first_ = lent_->data;
    stride_ = n;
  }
  // Nothing lent (every block up to kStackSamples) makes no call.
  ~ZBlockScratch() {
    if (lent_ != nullptr) [[unlikely]]
      ZScratchBufferPool::Release(lent_);
  }
  ZBlockScratch(const ZBlockScratch&) = delete;
  ZBlockScratch& operator=(const ZBlockScratch&) = delete;

  // The arrays lie at one stride from the first, on the stack or in the
  // lend: set up, the scratch stores two values whatever its Count, where
  // a table of Count pointers took a store and an address each (an
  // eight-array scratch, a block's fixed cost, about 50 instructions).
  float* operator[](int i) const { return first_ + static_cast<int64_t>(i) * stride_; }

 private:
  alignas(32) float stack_[Count][kStackSamples];
  float* first_ = stack_[0];
  int64_t stride_ = kStackSamples;
  ZScratchBuffer* lent_ = nullptr;
};
