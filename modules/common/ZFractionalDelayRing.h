// A fractional-delay ring: the past samples of one signal in a float ring
// of a power-of-two size, read back at any fractional distance from the
// write index. The mixer's merger keeps one per delayed input and reads it
// with ReadCubic or ReadSinc (below).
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

// The windowed-sinc read: 37 ring samples around the read point through an
// even kernel h(u) = sin(pi c u) / (pi u) x w(u), c = 0.8314723729548406
// (h(0) = c), w a Kaiser window of half-width 19 (beta 9.838), tabulated at
// 128 points per sample from u = 0 to 19 and read between points linearly.
// The kernel is band-limited, so even f = 0 mixes the neighbours in, and a
// constant 1 reads about 1.00001 (the taps' sum). All sums in double, the
// result rounded once.
//
// ReadSinc       x = position + BaseOffset, k = floor(x), f = x - k in
//                [0, 1) (a negative x reads at its floor, keeping the kernel
//                in range); the sample at ring index k + WriteIndex + f
// ReadSincAt     the sample at ring index `index` (masked) plus `fraction`
//                in [0, 1): the 37 samples are read in place unless they
//                straddle the ring's end, else gathered (a ring shorter than
//                37 repeats samples)
// SincInterpolate  37 samples, centre window[18], at window[18] + fraction
//
// Cost: 37 multiply-adds and 74 table reads per result; the table (19 x
// 128 + 1 doubles) is built on first use, which SincKernelTable() lets a
// set-up do ahead of the audio thread.
float ReadSinc(const ZFractionalDelayRing& ring, double position);
float ReadSincAt(const ZFractionalDelayRing& ring, int32_t index, double fraction);
float SincInterpolate(const float* window, double fraction);

// The kernel table: entry j is h(j / 128), j = 0 .. 19 x 128.
inline constexpr int32_t kSincTaps = 37;
inline constexpr int32_t kSincStepsPerTap = 128;
inline constexpr int32_t kSincTableSize = 19 * kSincStepsPerTap + 1;
const double* SincKernelTable();
