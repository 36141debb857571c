// One running-average stage of the transient detector: the mean of the
// last Length values in a float ring, with its sum in double.
//
// Unlike the framework's ZRunningAverage, the ring's storage is reserved
// once for the longest window (Reserve, set-up side) and a length change
// within it (SetLengthKeep) only moves samples: the detector re-lengthens
// its stages on the audio thread whenever Resolution or the detector mode
// moves, and there it must neither allocate nor free.
//
// The kernels update the fields inline: o = Ring[Index]; Ring[Index] = x;
// Sum = x + (Sum - o); Index + 1, wrapped to 0 at Length; the mean is
// Sum * InverseLength.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

class ZDetectorAverage {
 public:
  ZDetectorAverage();
  ZDetectorAverage(const ZDetectorAverage&) = delete;
  ZDetectorAverage& operator=(const ZDetectorAverage&) = delete;

  // Room for windows of up to max(samples, 1) values (never shrinks).
  // Allocates when the room grows; the content is kept.
  void Reserve(int32_t samples);
  // Index 0, Sum 0, the window's Length values zeroed; the length stays.
  // The room beyond the window is never read (a longer window zeroes what
  // it takes), so a set-up pays for the window, not for the longest one.
  // One pass over the window.
  void Reset();
  // The window becomes trunc(samples) values (at least 1, at most the
  // reserved room; NaN gives 1), keeping the newest values in order: a
  // longer window has zeros before them, a shorter one drops the oldest.
  // Sum is recomputed from the kept values, Index 0. The same length
  // changes nothing. Cost: one pass over the ring; never allocates.
  void SetLengthKeep(double samples);

  int32_t Capacity() const { return storage_.Count(); }
  float* Ring() { return storage_.Data(); }
  const float* Ring() const { return storage_.Data(); }
  double Mean() const { return Sum * InverseLength; }

  int32_t Index = 0;
  int32_t Length = 1;
  double Sum = 0.0;
  double InverseLength = 1.0;

 private:
  ZAlignedArray<float, 8> storage_;
};
