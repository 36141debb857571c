// AVX2 builds of the ramp kernels (see ZRampKernels.h). Declarations only:
// the slot files that include this have no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

#include "dsp/kernels/ZRampBuildDeclarations.h"

}  // namespace zkernel::avx2
