/*
 * Defines the spectrum tilt's slot from three separate builds, the AVX-512 tier having its own
 * function.
 */
#include "dsp/kernels/ZSpectrumSlopeKernel.h"

#include "dsp/kernels/avx2/ZSpectrumSlopeAvx2.h"
#include "dsp/kernels/avx512/ZSpectrumSlopeAvx512.h"
#include "dsp/kernels/sse/ZSpectrumSlopeSse.h"

namespace zkernel {

ZKERNEL_SLOT(ApplySpectrumSlope, sse::ApplySpectrumSlope, avx2::ApplySpectrumSlope, avx512::ApplySpectrumSlope);

}  // namespace zkernel
