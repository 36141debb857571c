// AVX-512 builds of the strided and interleaved transfers (see
// ZStridedKernels.h). Declarations only: the slot file that includes this
// has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

void DeinterleaveStereo(float* left, float* right, const float* interleaved, int32_t count);
void ExtractStrided(float* dst, const float* src, int32_t n, int32_t stride);
void AccumulateStrided(float* dst, const float* src, int32_t n, int32_t stride);

}  // namespace zkernel::avx512
