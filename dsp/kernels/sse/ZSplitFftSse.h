// SSE build of the split FFT (see ZSplitFftKernels.h). Declarations only:
// the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZSplitFftKernels.h"

namespace zkernel::sse {

#include "dsp/kernels/ZSplitFftBuildDeclarations.h"

}  // namespace zkernel::sse
