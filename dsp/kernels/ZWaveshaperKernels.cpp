#include "dsp/kernels/ZWaveshaperKernels.h"

#include "dsp/kernels/sse/ZWaveshaperSse.h"

namespace zkernel {

// The AVX2 and AVX-512 builds are still to come: every tier takes the SSE
// build for now.
ZKERNEL_SLOT(SelectWaveshaperRenderer, sse::SelectWaveshaperRenderer, sse::SelectWaveshaperRenderer,
             sse::SelectWaveshaperRenderer);

}  // namespace zkernel
