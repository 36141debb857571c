// AVX2 build of the moving average (see ZMovingAverageKernel.h).
// Declaration only: the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

void MovingAverage(float* dst, const float* src, int32_t n, int32_t length, bool clampNegatives);

}  // namespace zkernel::avx2
