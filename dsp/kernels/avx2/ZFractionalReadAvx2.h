// AVX2 builds of the position ramp and the fractional cubic read (see
// ZFractionalReadKernels.h). Declarations only: the slot file that
// includes this has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

int64_t FillRampToLimit(int64_t* out, int32_t n, int64_t start, int64_t step, int64_t limit, int32_t* written);
void ReadFractionalCubic(float* dst, int32_t n, const float* src, int32_t length, double start, double step);

}  // namespace zkernel::avx2
