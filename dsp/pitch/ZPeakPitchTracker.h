// The pitch tracker of the peak pitch detector: a ZPitchTracker with seven
// further arrays of h = N / 2 elements that follow its frame size N: the
// smoothed magnitude spectrum (float), four of doubles, and the bins of the
// spectral peaks and of the boundaries between neighbouring peaks (int32).
//
//   Setup(overlap, rate, size)  ZPitchTracker::Setup, then each array gets
//                               h elements (ZAlignedArray::SetCount: growing
//                               keeps the capacity when it suffices,
//                               shrinking sets it to h, or the power of two
//                               at or above h from 3 on; 0 frees). New
//                               elements read 0. Allocates: set-up only
//   FreeBuffers                 frees the seven arrays (the tracker's own
//                               buffers go with it); twice is harmless
#pragma once

#include <cstdint>

#include "core/ZArray.h"
#include "dsp/pitch/ZPitchTracker.h"

class ZPeakPitchTracker : public ZPitchTracker {
 public:
  static constexpr int32_t kArrayCount = 7;

  ZPeakPitchTracker() = default;

  void Setup(double overlap, double rate, int32_t size);
  void FreeBuffers();

  ZAlignedArray<float>& SmoothedMagnitudes() { return smoothed_; }
  // 0 .. 3.
  ZAlignedArray<double>& Values(int32_t i) { return values_[i]; }
  ZAlignedArray<int32_t>& PeakBins() { return peaks_; }
  ZAlignedArray<int32_t>& BoundaryBins() { return boundaries_; }
  // Count and capacity of array i, in the order of declaration.
  int32_t ArrayCount(int32_t i) const;
  int32_t ArrayCapacity(int32_t i) const;

 private:
  ZAlignedArray<float> smoothed_;
  ZAlignedArray<double> values_[4];
  ZAlignedArray<int32_t> peaks_;
  ZAlignedArray<int32_t> boundaries_;
};
