#include "dsp/kernels/ZStridedKernels.h"

#include "dsp/kernels/sse/ZStridedSse.h"

namespace zkernel {

// The wider builds come later; until then every tier runs the SSE build.
ZKERNEL_SLOT(DeinterleaveStereo, sse::DeinterleaveStereo, sse::DeinterleaveStereo, sse::DeinterleaveStereo);
ZKERNEL_SLOT(ExtractStrided, sse::ExtractStrided, sse::ExtractStrided, sse::ExtractStrided);
ZKERNEL_SLOT(AccumulateStrided, sse::AccumulateStrided, sse::AccumulateStrided, sse::AccumulateStrided);

}  // namespace zkernel
