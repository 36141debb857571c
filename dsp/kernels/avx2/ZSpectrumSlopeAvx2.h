// AVX2 build of the spectrum slope (see ZSpectrumSlopeKernel.h).
// Declaration only: the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

void ApplySpectrumSlope(float* dst, const float* src, int32_t n, double slope, double rate);

}  // namespace zkernel::avx2
