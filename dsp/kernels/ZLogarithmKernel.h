// Natural logarithms of a float block offset by a constant, a slot of the
// vector kernel table (see ZKernelSlot.h): callers call
// zkernel::LogOfSum(...). The level detector takes it of every key of a
// block, where one C library call per sample used to cost about 5 % of the
// whole effect.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// Slot 157. LogOfSum(dst, src, n, offset): dst[i] = ln(src[i] + offset),
// the sum rounded to float first. dst may be exactly src; n <= 0 writes
// nothing. The SSE build calls the C library's logf for every value; the
// AVX2 build takes groups of 8, then one of 4, and the AVX-512 build groups
// of 16, then one of 8 and one of 4, through ApproxLog (ZApproxAvx2.h:
// within 1.15 ulp of the exact logarithm for every normal float, the same
// bits at every width and in both wide builds), and the last 0 to 3 values
// through logf. Special values as logf's in every build: +-0 and (in the
// wide lanes) subnormals give -inf, +inf gives +inf, NaN and negative
// values NaN. Cost: SSE about 15-20 cycles a value; the wide builds about
// 25 operations per group.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float offset)> LogOfSum;

}  // namespace zkernel
