// AVX2 builds of the elementwise kernels (see ZElementwiseKernels.h for
// what each computes). Declarations only: the slot files that include this
// have no ISA flags; the definitions are compiled for AVX2 and FMA.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

#include "dsp/kernels/ZElementwiseBuildDeclarations.h"

// The pair scans, whose AVX-512 level takes the AVX2 build.
uint32_t BitwiseOrPair(const float* a, const float* b, int32_t n);
float MaxAbsPair(const float* a, const float* b, int32_t n);

}  // namespace zkernel::avx2
