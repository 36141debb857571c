// AVX-512 moving average: the body of
// dsp/kernels/wide/ZMovingAverageWideKernel.h, bit for bit the SSE build.
#include "dsp/kernels/avx512/ZMovingAverageAvx512.h"

#include "platform/vector/ZVectorStats.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZMovingAverageWideKernel.h"

}  // namespace zkernel::avx512
