// AVX2 double and complex-double kernels: four doubles a group, the body
// shared with the AVX-512 build in dsp/kernels/wide/ZDoubleWideKernels.h
// (which says where the results equal the SSE build's bit for bit). Cost
// per element: as the SSE build, four lanes at a time, no allocation.
#include "dsp/kernels/avx2/ZDoubleAvx2.h"

#include "dsp/kernels/avx2/ZAvx2DoubleLanes.h"

namespace zkernel::avx2 {

#include "dsp/kernels/wide/ZDoubleWideKernels.h"

}  // namespace zkernel::avx2
