// AVX-512 build of the block logarithm (see ZLogarithmKernel.h).
// Declaration only: the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

void LogOfSum(float* dst, const float* src, int32_t n, float offset);

}  // namespace zkernel::avx512
