// AVX2 build of the filter section and cascade kernels: the four-sample
// block forms of ZFilterWideKernels.h, compiled with AVX2 and FMA.
#include "dsp/kernels/avx2/ZFilterAvx2.h"

#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/sse/ZFilterSse.h"
#include "platform/vector/ZVectorConvert.h"
#include "platform/vector/ZVectorCopy.h"

namespace zkernel::avx2 {

#include "dsp/kernels/wide/ZFilterWideKernels.h"

}  // namespace zkernel::avx2
