// Kernels that work element by element on float arrays with constant
// gains, offsets and bounds: scaling, accumulation, clamping, mixing two
// arrays, one source into two outputs, sums of squares over channels, a
// threshold test, sign flip and the complex product with a conjugate.
//
// Common rules: arithmetic is in float, each multiply and add rounded on
// its own in the order the formula reads (the SSE build never fuses them;
// the wider builds may, so their results may differ in the last bit). A
// count of zero or less touches nothing. No alignment is required. A
// destination may be exactly one of the sources (every source element i is
// read before element i is written), never a partial overlap. No state, no
// allocation, no lock, no throw: any thread may call them, the audio
// thread too. Cost: one pass over the arrays unless told otherwise.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// dst[i] = dst[i] + src[i] * gain. src may be dst (gain 1 doubles it).
// Cost: n multiplies and adds, no allocation.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float gain)> AddScaled;

}  // namespace zkernel
