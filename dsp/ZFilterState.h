// The maximum of the last N values of a signal, for exact peak hold.
//
// A ring holds the last N values; a queue of ring positions holds the
// candidates for the maximum, their values decreasing from front to back, so
// that each new value costs amortised constant time: it drops from the back
// every candidate it is not smaller than, and the front leaves when its
// position is overwritten.
//
// Storage: the ring and the queue grow only in Resize; Push never allocates.
// No lock: one channel state owns it.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZFilterState {
 public:
  // The back value after a reset: the float nearest to -3.4e38.
  static constexpr float kEmptyValue = -3.4e38f;

  // N = max(n, 1). A new N, or forceReset, resets: ring zeroed, write
  // position 0, the queue holding position 0, back value kEmptyValue. The
  // same N without forceReset changes nothing. Allocates when growing.
  void Resize(int32_t n, bool forceReset);
  // The reset of Resize at the current length.
  void Reset();

  // Writes x and gives the maximum of the last N values (zeros before the
  // first N pushes). Cost: amortised constant.
  float Push(float x) {
    float* ring = ring_.Data();
    int32_t* queue = queue_.Data();
    if (count_ > 0 && queue[head_] == position_) {
      head_ = head_ + 1 == length_ ? 0 : head_ + 1;
      --count_;
    }
    ring[position_] = x;
    while (count_ > 0) {
      int32_t back = head_ + count_ - 1;
      if (back >= length_) back -= length_;
      if (ring[queue[back]] > x) break;
      --count_;
    }
    int32_t tail = head_ + count_;
    if (tail >= length_) tail -= length_;
    queue[tail] = position_;
    ++count_;
    backValue_ = x;
    position_ = position_ + 1 == length_ ? 0 : position_ + 1;
    return ring[queue[head_]];
  }

  int32_t Length() const { return length_; }
  int32_t Position() const { return position_; }
  int32_t QueueCount() const { return count_; }
  float BackValue() const { return backValue_; }

 private:
  int32_t length_ = 0;
  int32_t position_ = 0;
  int32_t head_ = 0;
  int32_t count_ = 0;
  float backValue_ = kEmptyValue;
  ZAlignedArray<float, 4> ring_;
  ZAlignedArray<int32_t, 4> queue_;
};
