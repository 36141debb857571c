// AVX-512 build of the filter section and cascade kernels: the same
// four-sample block forms as the AVX2 build (wide/ZFilterWideKernels.h),
// compiled with the AVX-512 flags. One channel's recursion is latency bound
// at four lanes, so sixteen would not make it faster; what this build gains
// is the larger register file, which keeps a wavefront's histories out of
// memory.
#include "dsp/kernels/avx512/ZFilterAvx512.h"

#include <immintrin.h>

#include <cstdint>
#include <utility>

#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/sse/ZFilterSse.h"
#include "platform/vector/ZVectorConvert.h"
#include "platform/vector/ZVectorCopy.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZFilterWideKernels.h"

}  // namespace zkernel::avx512
