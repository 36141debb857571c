// SSE2 builds of the elementwise kernels (see ZElementwiseKernels.h for
// what each computes). Callers use the slots, never these functions
// directly; another slot sharing a build may name it here.
#pragma once

#include <cstdint>

namespace zkernel::sse {

void AddScaled(float* dst, const float* src, int32_t n, float gain);

}  // namespace zkernel::sse
