// AVX-512 build of the filter ladder: the same 256-bit form as the AVX2
// build (wide/ZFilterLadderWide.h), compiled with the AVX-512 flags, whose
// 32 registers hold a wavefront's coefficients and histories.
#include <immintrin.h>
#include <string.h>

#include <cstdint>
#include <utility>

#include "dsp/kernels/avx512/ZFilterAvx512.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZFilterLadderWide.h"

}  // namespace zkernel::avx512
