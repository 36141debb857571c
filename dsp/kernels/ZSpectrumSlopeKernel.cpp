#include "dsp/kernels/ZSpectrumSlopeKernel.h"

#include "dsp/kernels/sse/ZSpectrumSlopeSse.h"

namespace zkernel {

// Only the SSE build exists so far: every tier runs it until the AVX2 and
// AVX-512 builds are written.
ZKERNEL_SLOT(ApplySpectrumSlope, sse::ApplySpectrumSlope, sse::ApplySpectrumSlope, sse::ApplySpectrumSlope);

}  // namespace zkernel
