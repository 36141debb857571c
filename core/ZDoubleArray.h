// An array of doubles (data pointer, capacity, count) with a stable sort.
//
// Sort is a bottom-up merge sort in ascending order. Of two run heads the
// right one is taken only when left - right > 1e-10, so values within
// 1e-10 of each other keep their order, and a NaN is never taken from the
// right run. The graph editor sorts its value lists with it; the tuner and
// the pitch tracker take a median of recent estimates (under 20 values, on
// the audio thread).
//
// Cost: n log2 n comparisons. Scratch of up to kStackScratch doubles lives
// on the stack (4 KB, no allocation); longer arrays take one heap block of
// n doubles for the sort. The array keeps its own storage afterwards.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZDoubleArray : public ZArray<double, 0> {
 public:
  // Longest array sorted without a heap scratch block.
  static constexpr int32_t kStackScratch = 512;

  ZDoubleArray() = default;

  // Sorts the first Count() elements in place.
  void Sort();
};
