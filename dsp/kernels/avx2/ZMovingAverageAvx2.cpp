// AVX2 moving average: the body of
// dsp/kernels/wide/ZMovingAverageWideKernel.h, bit for bit the SSE build.
#include "dsp/kernels/avx2/ZMovingAverageAvx2.h"

#include "platform/vector/ZVectorStats.h"

namespace zkernel::avx2 {

#include "dsp/kernels/wide/ZMovingAverageWideKernel.h"

}  // namespace zkernel::avx2
