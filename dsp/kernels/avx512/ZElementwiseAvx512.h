// AVX-512 builds of the elementwise kernels (see ZElementwiseKernels.h for
// what each computes). Declarations only: the slot files that include this
// have no ISA flags; the definitions are compiled for AVX-512 F, VL, BW and FMA.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

#include "dsp/kernels/ZElementwiseBuildDeclarations.h"

}  // namespace zkernel::avx512
