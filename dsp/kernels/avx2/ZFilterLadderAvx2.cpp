// AVX2 build of the filter ladder: the wide form of
// wide/ZFilterLadderWide.h, compiled with AVX2 (unfused: the SSE build's
// bits).
#include <immintrin.h>
#include <string.h>

#include <cstdint>
#include <utility>

#include "dsp/kernels/avx2/ZFilterAvx2.h"

namespace zkernel::avx2 {

#include "dsp/kernels/wide/ZFilterLadderWide.h"

}  // namespace zkernel::avx2
