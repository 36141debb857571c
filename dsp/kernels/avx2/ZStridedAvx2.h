// AVX2 builds of the strided and interleaved transfers (see
// ZStridedKernels.h). Declarations only: the slot file that includes this
// has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

#include "dsp/kernels/ZStridedBuildDeclarations.h"

}  // namespace zkernel::avx2
