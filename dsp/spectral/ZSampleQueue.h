// A first-in first-out buffer of samples. The queued samples lie in one
// run of the storage: a pop takes from the front of the run and a push
// appends behind it, moving the run to the start of the storage first when
// the storage's end is reached, so that a pop moves nothing and a push
// moves the queued samples only once per storage length. The storage grows
// to the next power of two a push needs and never shrinks while the queue
// lives; Reserve sizes it ahead, so that a queue that stays within its
// reservation never allocates.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZSampleQueue {
 public:
  ZSampleQueue() = default;
  ZSampleQueue(const ZSampleQueue&) = delete;
  ZSampleQueue& operator=(const ZSampleQueue&) = delete;

  // Appends n samples (n copies of value). Cost: one copy, at times a move
  // of the queued samples; allocates only when the storage must grow.
  void Push(const float* samples, int32_t n);
  void PushValue(float value, int32_t n);
  // Room for n samples at the end, counted as queued: the caller writes
  // them before the next operation on the queue.
  float* Append(int32_t n);
  // Takes the n oldest samples into samples. Raises "Not enough data in the
  // queue." when fewer are queued, leaving the queue as it was. Cost: a
  // copy of n.
  void Pop(float* samples, int32_t n);
  // Empties the queue; the storage stays.
  void Clear() {
    head_ = 0;
    count_ = 0;
  }
  // Grows the storage to hold at least capacity samples (allocates).
  void Reserve(int32_t capacity);

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return data_.Capacity(); }
  // The queued samples, oldest first.
  const float* Data() const { return data_.Data() + head_; }

 private:
  ZAlignedArray<float> data_;  // its count is the stored length
  int32_t head_ = 0;           // where the queued run starts
  int32_t count_ = 0;
};
