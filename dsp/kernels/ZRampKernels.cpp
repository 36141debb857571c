/*
 * Defines the four ramp slots, each from one function per instruction set.
 */
#include "dsp/kernels/ZRampKernels.h"

#include "dsp/kernels/avx2/ZRampAvx2.h"
#include "dsp/kernels/avx512/ZRampAvx512.h"
#include "dsp/kernels/sse/ZRampSse.h"

namespace zkernel {

// SSE, AVX2, AVX-512 in that order: the signatures match, so swapped builds would still compile.
ZKERNEL_SLOT(FillRamp, sse::FillRamp, avx2::FillRamp, avx512::FillRamp);
ZKERNEL_SLOT(MultiplyByRamp, sse::MultiplyByRamp, avx2::MultiplyByRamp, avx512::MultiplyByRamp);
ZKERNEL_SLOT(AddScaledByRamp, sse::AddScaledByRamp, avx2::AddScaledByRamp, avx512::AddScaledByRamp);
ZKERNEL_SLOT(WeightedSumRamped, sse::WeightedSumRamped, avx2::WeightedSumRamped, avx512::WeightedSumRamped);

}  // namespace zkernel
