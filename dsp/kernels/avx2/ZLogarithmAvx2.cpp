// AVX2 build of the block logarithm: the body of
// dsp/kernels/wide/ZLogarithmWideKernel.h over 8 lanes, then one group of
// 4, the last values through logf.
#include "dsp/kernels/avx2/ZLogarithmAvx2.h"

#include <math.h>

#include "dsp/kernels/avx2/ZApproxAvx2.h"
#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {

#include "dsp/kernels/wide/ZLogarithmWideKernel.h"

}  // namespace zkernel::avx2
