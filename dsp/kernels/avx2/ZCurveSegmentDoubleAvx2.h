// AVX2 builds of the double curve-segment kernels (see
// ZCurveSegmentKernelsDouble.h for what each computes). Declarations only:
// the slot file that includes this has no ISA flags; the definitions are
// compiled for AVX2.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

#include "dsp/kernels/ZCurveSegmentDoubleBuildDeclarations.h"

// The linear map, which serves the AVX-512 level too.
void MapLinearSegmentDouble(const double* record, double* dst, const double* x, int32_t n);

}  // namespace zkernel::avx2
