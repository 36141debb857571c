// AVX-512 modulation combines: the bodies of
// dsp/kernels/wide/ZModulationWideKernels.h on sixteen lanes, then one
// group of eight and one of four. Cost per element: as the SSE build, one
// pass, no allocation.
#include "dsp/kernels/avx512/ZModulationAvx512.h"

#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZModulationWideKernels.h"

}  // namespace zkernel::avx512
