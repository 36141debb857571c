// AVX-512 build of the split FFT (see ZSplitFftKernels.h). Declarations only:
// the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

void SplitFftForward(float* spectrum, const float* re, const float* im, int32_t phases, int32_t phase, int32_t count);
void SplitFftInverseOfProducts(float* outRe, float* outIm, const float* a, const float* h, const float* b,
                               const float* g);

}  // namespace zkernel::avx512
