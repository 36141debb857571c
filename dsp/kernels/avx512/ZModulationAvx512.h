// AVX-512 builds of the modulation combines (see ZModulationKernels.h); the
// add mode shares AddScaled's build. Declarations only: the slot file that
// includes this has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

#include "dsp/kernels/ZModulationBuildDeclarations.h"

}  // namespace zkernel::avx512
