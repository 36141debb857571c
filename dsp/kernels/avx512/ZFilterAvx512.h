// AVX-512 builds of the filter section and cascade kernels (see
// ZFilterKernels.h for what each computes). Declarations only: the slot
// file that includes this has no ISA flags.
#pragma once

#include <cstdint>

#include "dsp/ZFilterLadder.h"
#include "dsp/ZFilterSection.h"

namespace zkernel::avx512 {

#include "dsp/kernels/ZFilterBuildDeclarations.h"

}  // namespace zkernel::avx512
