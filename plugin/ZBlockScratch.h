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
    if (n <= kStackSamples) {
      for (int i = 0; i < Count; ++i) arrays_[i] = stack_[i];
      return;
    }
    lent_ = ZScratchBufferPool::Acquire(static_cast<int32_t>(sizeof(float)) * n * Count);
    for (int i = 0; i < Count; ++i) arrays_[i] = lent_->data + static_cast<int64_t>(i) * n;
  }
  // Nothing lent (every block up to kStackSamples) makes no call.
  ~ZBlockScratch() {
    if (lent_ != nullptr) [[unlikely]]
      ZScratchBufferPool::Release(lent_);
  }
  ZBlockScratch(const ZBlockScratch&) = delete;
  ZBlockScratch& operator=(const ZBlockScratch&) = delete;

  float* operator[](int i) const { return arrays_[i]; }

 private:
  alignas(32) float stack_[Count][kStackSamples];
  float* arrays_[Count];
  ZScratchBuffer* lent_ = nullptr;
};
