// AVX2 ramp kernels: the bodies of dsp/kernels/wide/ZRampWideKernels.h
// (which says why they are the SSE build's bits) on eight lanes, the last
// group of the two-ramp mix four wide.
#include "dsp/kernels/avx2/ZRampAvx2.h"

#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {

#include "dsp/kernels/wide/ZRampWideKernels.h"

}  // namespace zkernel::avx2
