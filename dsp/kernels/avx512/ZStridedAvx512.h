// AVX-512 builds of the strided and interleaved transfers (see
// ZStridedKernels.h). Declarations only: the slot file that includes this
// has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

#include "dsp/kernels/ZStridedBuildDeclarations.h"

}  // namespace zkernel::avx512
