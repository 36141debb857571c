// AVX2 builds of the double and complex-double kernels (see
// ZDoubleKernels.h for what each computes). Declarations only: the slot
// file that includes this has no ISA flags; the definitions are compiled
// for AVX2.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

#include "dsp/kernels/ZDoubleBuildDeclarations.h"

}  // namespace zkernel::avx2
