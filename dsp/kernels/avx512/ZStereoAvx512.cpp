// AVX-512 stereo kernels: the bodies of dsp/kernels/wide/ZStereoWideKernels.h
// on this build's lanes, sixteen at a time.
#include "dsp/kernels/avx512/ZStereoAvx512.h"

#include "dsp/kernels/avx512/ZAvx512Lanes.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZStereoWideKernels.h"

}  // namespace zkernel::avx512
