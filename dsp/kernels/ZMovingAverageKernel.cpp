/*
 * Defines the moving-average slot, constant-initialised to its dispatcher.
 */
#include "dsp/kernels/ZMovingAverageKernel.h"

#include "dsp/kernels/avx2/ZMovingAverageAvx2.h"
#include "dsp/kernels/avx512/ZMovingAverageAvx512.h"
#include "dsp/kernels/sse/ZMovingAverageSse.h"

namespace zkernel {

// Keep the order SSE, AVX2, AVX-512: a swap still compiles.
ZKERNEL_SLOT(MovingAverage, sse::MovingAverage, avx2::MovingAverage, avx512::MovingAverage);

}  // namespace zkernel
