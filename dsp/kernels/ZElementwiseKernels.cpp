#include "dsp/kernels/ZElementwiseKernels.h"

#include "dsp/kernels/sse/ZElementwiseSse.h"

namespace zkernel {

// Only the SSE build exists so far: every tier runs it until the AVX2 and
// AVX-512 builds are written.
ZKERNEL_SLOT(AddScaled, sse::AddScaled, sse::AddScaled, sse::AddScaled);

}  // namespace zkernel
