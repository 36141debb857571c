// AVX-512 ramp kernels: the bodies of dsp/kernels/wide/ZRampWideKernels.h
// (which says why they are the SSE build's bits) on sixteen lanes, then one
// group of eight (and of four for the two-ramp mix).
#include "dsp/kernels/avx512/ZRampAvx512.h"

#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZRampWideKernels.h"

}  // namespace zkernel::avx512
