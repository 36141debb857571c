/*
 * Binds both 2-D vector slots to the same SSE function at all three levels.
 */
#include "dsp/kernels/ZVectors2DKernels.h"

#include "dsp/kernels/sse/ZVectors2DSse.h"

namespace zkernel {

ZKERNEL_SLOT(NormalizeVectors2D, sse::NormalizeVectors2D, sse::NormalizeVectors2D, sse::NormalizeVectors2D);
ZKERNEL_SLOT(RotateVectors2D, sse::RotateVectors2D, sse::RotateVectors2D, sse::RotateVectors2D);

}  // namespace zkernel
