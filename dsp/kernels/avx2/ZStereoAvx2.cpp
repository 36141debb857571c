// AVX2 stereo kernels: the bodies of dsp/kernels/wide/ZStereoWideKernels.h
// on this build's lanes, eight at a time.
#include "dsp/kernels/avx2/ZStereoAvx2.h"

#include "dsp/kernels/avx2/ZAvx2Lanes.h"

namespace zkernel::avx2 {

#include "dsp/kernels/wide/ZStereoWideKernels.h"

}  // namespace zkernel::avx2
