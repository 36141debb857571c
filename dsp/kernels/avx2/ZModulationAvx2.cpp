// AVX2 modulation combines: the bodies of
// dsp/kernels/wide/ZModulationWideKernels.h on eight lanes. Cost per element: as
// the SSE build, one pass, no allocation.
#include "dsp/kernels/avx2/ZModulationAvx2.h"

#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {

#include "dsp/kernels/wide/ZModulationWideKernels.h"

}  // namespace zkernel::avx2
