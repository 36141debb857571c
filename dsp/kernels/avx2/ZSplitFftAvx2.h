// AVX2 build of the split FFT (see ZSplitFftKernels.h). Declarations only:
// the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZSplitFftKernels.h"

namespace zkernel::avx2 {

#include "dsp/kernels/ZSplitFftBuildDeclarations.h"

}  // namespace zkernel::avx2
