// A fractional-delay ring: the past samples of one signal in a float ring
// of a power-of-two size, read back at any fractional distance from the
// write index. The mixer's merger keeps one per delayed input and reads it
// with ReadCubic (below) or its windowed-sinc read.
//
// A position is in samples relative to WriteIndex; BaseOffset is added to
// every position, so an owner that reads at a fixed latency keeps it here
// and passes only the moving part. Readers mask every index with Size - 1,
// so positions down to minus the size stay inside the ring.
//
// The record owns its storage; Resize allocates (set-up side), the reads
// neither allocate nor lock.
#pragma once

#include <cstdint>

#include "core/ZArray.h"

struct ZFractionalDelayRing {
  // Size becomes the next power of two of at least max(samples, 4); the
  // ring is zeroed and WriteIndex goes to 0. BaseOffset stays.
  void Resize(int32_t samples);

  ZAlignedArray<float, 0> Buffer;
  int32_t Size = 0;
  int32_t WriteIndex = 0;
  double BaseOffset = 0.0;
};

// The Catmull-Rom cubic through the four ring samples around x = position +
// BaseOffset: k = x truncated toward zero, t = x - k (negative for negative
// x), y-1..y2 at k + WriteIndex - 1 .. + 2. Exact at integer positions.
// Needs Size > 0. Cost: four loads and a handful of float operations.
float ReadCubic(const ZFractionalDelayRing& ring, double position);
