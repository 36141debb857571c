// AVX-512 double and complex-double kernels: eight doubles a group, then
// groups of four and two, the body shared with the AVX2 build in
// dsp/kernels/wide/ZDoubleWideKernels.h (which says where the results equal
// the SSE build's bit for bit). Cost per element: as the SSE build, eight
// lanes at a time, no allocation.
#include "dsp/kernels/avx512/ZDoubleAvx512.h"

#include "dsp/kernels/avx512/ZAvx512DoubleLanes.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZDoubleWideKernels.h"

}  // namespace zkernel::avx512
