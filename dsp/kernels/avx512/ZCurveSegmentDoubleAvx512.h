// AVX-512 builds of the double curve-segment kernels (see
// ZCurveSegmentKernelsDouble.h for what each computes). Declarations only:
// the slot file that includes this has no ISA flags; the definitions are
// compiled for AVX-512.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

#include "dsp/kernels/ZCurveSegmentDoubleBuildDeclarations.h"

// MapLinearSegmentDouble: the AVX2 build serves this level (it only calls
// ScaleOffsetDouble through the table).

}  // namespace zkernel::avx512
