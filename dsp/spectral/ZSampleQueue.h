// A first-in first-out buffer of samples: the queued samples sit at the
// front of the storage, pushes append behind them and a pop moves the rest
// to the front. The storage grows to the next power of two a push needs and
// never shrinks while the queue lives; Reserve sizes it ahead, so that a
// queue that stays within its reservation never allocates.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZSampleQueue {
 public:
  ZSampleQueue() = default;
  ZSampleQueue(const ZSampleQueue&) = delete;
  ZSampleQueue& operator=(const ZSampleQueue&) = delete;

  // Appends n samples (n copies of value). Cost: one copy; allocates only
  // when the storage must grow.
  void Push(const float* samples, int32_t n);
  void PushValue(float value, int32_t n);
  // Takes the n oldest samples into samples. Raises "Not enough data in the
  // queue." when fewer are queued, leaving the queue as it was. Cost: a copy
  // of n and a move of the samples that stay.
  void Pop(float* samples, int32_t n);
  // Empties the queue; the storage stays.
  void Clear() { count_ = 0; }
  // Grows the storage to hold at least capacity samples (allocates).
  void Reserve(int32_t capacity);

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return data_.Capacity(); }
  const float* Data() const { return data_.Data(); }

 private:
  float* Grow(int32_t n);

  ZAlignedArray<float> data_;  // its count is the stored length
  int32_t count_ = 0;
};
