// SSE2 builds of the elementwise kernels (see ZElementwiseKernels.h for
// what each computes). Callers use the slots, never these functions
// directly; another slot sharing a build may name it here.
#pragma once

#include <cstdint>

namespace zkernel::sse {

#include "dsp/kernels/ZElementwiseBuildDeclarations.h"

// The pair scans, whose AVX-512 level takes the AVX2 build.
uint32_t BitwiseOrPair(const float* a, const float* b, int32_t n);
float MaxAbsPair(const float* a, const float* b, int32_t n);

}  // namespace zkernel::sse
