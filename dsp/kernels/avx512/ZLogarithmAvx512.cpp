// AVX-512 build of the block logarithm: the body of
// dsp/kernels/wide/ZLogarithmWideKernel.h over 16 lanes, then one group of
// 8 and one of 4 (the same bits as the AVX2 build's), the last values
// through logf.
#include "dsp/kernels/avx512/ZLogarithmAvx512.h"

#include <math.h>

#include "dsp/kernels/avx512/ZApproxAvx512.h"
#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZLogarithmWideKernel.h"

}  // namespace zkernel::avx512
