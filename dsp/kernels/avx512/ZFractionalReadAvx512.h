// AVX-512 build of the fractional cubic read (see
// ZFractionalReadKernels.h); the position ramp keeps its SSE build at this
// level. Declaration only: the slot file that includes this has no ISA
// flags.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

void ReadFractionalCubic(float* dst, int32_t n, const float* src, int32_t length, double start, double step);

}  // namespace zkernel::avx512
