#include "dsp/kernels/ZRampKernels.h"

#include "dsp/kernels/sse/ZRampSse.h"

namespace zkernel {

// Only the SSE build exists so far: every tier runs it until the AVX2 and
// AVX-512 builds are written.
ZKERNEL_SLOT(FillRamp, sse::FillRamp, sse::FillRamp, sse::FillRamp);
ZKERNEL_SLOT(MultiplyByRamp, sse::MultiplyByRamp, sse::MultiplyByRamp, sse::MultiplyByRamp);
ZKERNEL_SLOT(AddScaledByRamp, sse::AddScaledByRamp, sse::AddScaledByRamp, sse::AddScaledByRamp);
ZKERNEL_SLOT(WeightedSumRamped, sse::WeightedSumRamped, sse::WeightedSumRamped, sse::WeightedSumRamped);

}  // namespace zkernel
