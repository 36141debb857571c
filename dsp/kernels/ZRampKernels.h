// Kernels that apply a value moving linearly from sample to sample: fill
// with a ramp, multiply by a gain ramp, add weighted by a gain ramp, and
// crossfade two arrays with a ramp each.
//
// Common rules: a ramp is start (the value at sample 0) and step (the rise
// per sample), carried in double so that it glides across a block of any
// length without drift; only the value applied to a sample is rounded to
// float. The vector part advances its lanes by four steps at a time, while
// the last few samples restart from start + m * step (m samples done) and
// add step per sample; so the double ramp may differ from start + k * step
// in its last bits, which after rounding to float shows only in rare ties.
// Infinite or NaN ramp values are applied as they are.
//
// A count of zero or less writes nothing (the value-returning kernels then
// return start). No alignment is required; dst may be exactly a source,
// never a partial overlap. No state, no allocation, no lock, no throw: any
// thread may call them, the audio thread too.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// dst[k] = float(start + k * step). Returns the value that follows the
// last sample, start + n * step as the kernel accumulated it, so the next
// call continues the same ramp. Cost: about one add and one conversion per
// sample, no allocation.
extern ZKernelSlot<double(float* dst, int32_t n, double start, double step)> FillRamp;

// dst[k] = float(start + k * step) * src[k]. Returns the next ramp value as
// FillRamp does. Cost: one conversion and one multiply per sample.
extern ZKernelSlot<double(float* dst, const float* src, int32_t n, double start, double step)> MultiplyByRamp;

// dst[k] = dst[k] + float(start + k * step) * src[k]: the float product,
// then the float sum, never fused. Cost: a conversion, a multiply and an
// add per sample.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, double start, double step)> AddScaledByRamp;

// dst[k] = float(startB + k * stepB) * b[k] + float(startA + k * stepA) * a[k].
// dst may be a or b. Cost: two conversions, two multiplies and an add per
// sample.
extern ZKernelSlot<void(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA,
                        double startB, double stepB)>
    WeightedSumRamped;

}  // namespace zkernel
