// AVX2 builds of the stereo kernels (see ZStereoKernels.h). Declarations
// only: the slot files that include this have no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

#include "dsp/kernels/ZStereoBuildDeclarations.h"

}  // namespace zkernel::avx2
