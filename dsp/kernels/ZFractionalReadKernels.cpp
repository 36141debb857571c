#include "dsp/kernels/ZFractionalReadKernels.h"

#include "dsp/kernels/sse/ZFractionalReadSse.h"

namespace zkernel {

// Only the SSE builds exist so far: every tier runs them until the AVX2 and
// AVX-512 builds are written. The position ramp will have no AVX-512 build
// of its own even then: at the AVX-512 level it keeps its SSE build, which
// listing the SSE build in that tier already gives.
ZKERNEL_SLOT(FillRampToLimit, sse::FillRampToLimit, sse::FillRampToLimit, sse::FillRampToLimit);
ZKERNEL_SLOT(ReadFractionalCubic, sse::ReadFractionalCubic, sse::ReadFractionalCubic, sse::ReadFractionalCubic);

}  // namespace zkernel
