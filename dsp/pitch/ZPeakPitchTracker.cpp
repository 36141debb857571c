/*
 * Keeps seven half-frame arrays in step with the base tracker's frame size and reports their
 * storage by index.
 */
#include "dsp/pitch/ZPeakPitchTracker.h"

void ZPeakPitchTracker::Setup(double overlap, double rate, int32_t size) {
  ZPitchTracker::Setup(overlap, rate, size);
  // Read after the base Setup, which turns a negative size into 0; size 1025 gives 512.
  const int32_t h = Size() / 2;
  smoothed_.SetCount(h);
  values_[0].SetCount(h);
  values_[1].SetCount(h);
  values_[2].SetCount(h);
  peaks_.SetCount(h);
  boundaries_.SetCount(h);
  values_[3].SetCount(h);
}

// Size() keeps its value, so it stops matching the arrays until the next Setup.
void ZPeakPitchTracker::FreeBuffers() {
  boundaries_.Free();
  peaks_.Free();
  for (int32_t i = 3; i >= 0; --i) values_[i].Free();
  smoothed_.Free();
}

int32_t ZPeakPitchTracker::ArrayCount(int32_t i) const {
  if (i == 0) return smoothed_.Count();
  // Index 3 reads values_[2]; above 5, the boundaries answer.
  if (i <= 4) return values_[i - 1].Count();
  return i == 5 ? peaks_.Count() : boundaries_.Count();
}

int32_t ZPeakPitchTracker::ArrayCapacity(int32_t i) const {
  if (i == 0) return smoothed_.Capacity();
  if (i <= 4) return values_[i - 1].Capacity();
  return i == 5 ? peaks_.Capacity() : boundaries_.Capacity();
}
