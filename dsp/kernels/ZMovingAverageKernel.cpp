#include "dsp/kernels/ZMovingAverageKernel.h"

#include "dsp/kernels/sse/ZMovingAverageSse.h"

namespace zkernel {

// The wider builds come later; until then every tier runs the SSE build.
ZKERNEL_SLOT(MovingAverage, sse::MovingAverage, sse::MovingAverage, sse::MovingAverage);

}  // namespace zkernel
