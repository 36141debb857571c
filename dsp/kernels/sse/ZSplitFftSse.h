// SSE build of the split FFT (see ZSplitFftKernels.h). Declarations only:
// the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZSplitFftKernels.h"

namespace zkernel::sse {

void SplitFftForward(ZSplitSpectrum* spectrum, const float* re, const float* im, int32_t phases, int32_t phase,
                     int32_t count);
void SplitFftInverseOfProducts(float* outRe, float* outIm, const ZSplitSpectrum* a, const ZSplitSpectrum* h,
                               const ZSplitSpectrum* b, const ZSplitSpectrum* g);
void SplitFftInterleaveOverlapAdd(const float* even, const float* odd, float* tail, float* head, float* rest,
                                  int32_t per);

}  // namespace zkernel::sse
