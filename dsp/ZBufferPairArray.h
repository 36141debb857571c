// Per-band pairs of sample buffers: up to 12 records inside the object,
// more on the heap.
//
//   Grow(n)      appends empty records up to n (growth rule of ZArray);
//                nothing when n is not above the count. Allocates above 12
//   SetCount(n)  only shortens: nothing when n is above the count;
//                otherwise n limited to at least 0, both buffers of records
//                n .. count - 1 freed, the count n and the capacity n (next
//                power of two above 12), moving back inline at 12 or less
//   Pair(i)      record i, 0 .. count - 1
//
// Records move between inline room and heap as raw bytes (an aligned
// buffer is a pointer and two numbers). Set-up code only: no lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

struct ZBufferPair {
  ZAlignedArray<float> first;
  ZAlignedArray<float> second;
};

class ZBufferPairArray {
 public:
  static constexpr int32_t kInline = 12;

  ZBufferPairArray() = default;
  ZBufferPairArray(const ZBufferPairArray&) = delete;
  ZBufferPairArray& operator=(const ZBufferPairArray&) = delete;

  int32_t Count() const { return records_.Count(); }
  int32_t Capacity() const { return records_.Capacity(); }
  bool IsInline() const { return records_.IsInline(); }
  ZBufferPair& Pair(int32_t i) { return records_[i]; }
  const ZBufferPair& Pair(int32_t i) const { return records_[i]; }

  void Grow(int32_t n) {
    if (n > records_.Count()) records_.SetCount(n);
  }
  void SetCount(int32_t n) {
    if (n <= records_.Count()) records_.SetCount(n);
  }

 private:
  ZArray<ZBufferPair, kInline, zarray::PlainHeap> records_;
};
