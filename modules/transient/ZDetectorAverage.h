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
  // Allocates when the room grows; the window is kept (nothing past it
  // moves into the new room).
  void Reserve(int32_t samples);
  // Exactly max(samples, 1) values of room, all 0: Index and Sum 0, the
  // length kept within it. Allocates (set-up side) unless the room is that
  // already, when it is a Reset.
  void SetRoom(int32_t samples);
  // Trades the room for a larger one made elsewhere (ZRoomOffer), whose
  // count is its room and whose values are 0: the window's values move
  // into it, index, length and sum stay, and the room is left holding the
  // old storage. False, changing nothing, when it is not larger. Cost: one
  // copy of the window; never allocates: for the audio thread.
  bool AdoptStorage(ZAlignedArray<float, 8>& room);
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
