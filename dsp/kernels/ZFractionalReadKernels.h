// Reading a float array at evenly spaced fractional positions: the 64-bit
// position ramp that stops before a limit, and the cubic reader built on it.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// v = start; for k < n: out[k] = v; v += step; when v > limit, *written = k
// and the result is v. With all n stored, *written = n and the result is
// start + n * step. So out[k] counts only while its successor stays at or
// below the limit; the value at the stopping index is stored, not counted.
// n <= 0 stores nothing, *written = n, the result is start.
// A step that would overflow 64 bits ends the ramp as if it passed the
// limit, with the result saturated (the largest or smallest int64).
// written must not be null. Cost: one add and one compare per value; the
// AVX2 build finds the stop with one division and stores four values per
// step (the same values, count and result). At the AVX-512 level the SSE
// build serves.
extern ZKernelSlot<int64_t(int64_t* out, int32_t n, int64_t start, int64_t step, int64_t limit, int32_t* written)>
    FillRampToLimit;

// dst[k] = the four-point (Catmull-Rom) cubic of src at position
// start + k * step samples, taken in 32.32 fixed point (start, step and
// length each times 2^32, truncated toward zero). Position k is used only
// while position k + 1 is still at or below length; the unused rest of dst
// becomes zero. A position with index i and fraction f reads src[i - 1] to
// src[i + 2] and gives src[i] exactly at f = 0.
// The caller keeps src[i - 1] .. src[i + 2] readable for every used index:
// with a positive step the highest index read is length + 1 (sample
// buffers pass their length minus two) and a start below 1 reads src[-1].
// Positions below 0 are never read: a negative start (after truncation),
// a NaN start or step, or a backward step that reaches below 0 ends the
// read there, and the rest of dst becomes zero.
// Every build gives the same bits: the wide builds evaluate the same cubic
// in eight or sixteen lanes, unfused, and load each position's four points
// as a run when a group's indices are not consecutive (reading no point the
// cubic does not).
// Cost: a cubic per sample with contiguous loads; 8 KiB of stack for the
// positions of 1024 samples at a time, nothing is allocated.
extern ZKernelSlot<void(float* dst, int32_t n, const float* src, int32_t length, double start, double step)>
    ReadFractionalCubic;

}  // namespace zkernel
