// SSE2 builds of the curve-segment kernels (see
// dsp/kernels/ZCurveSegmentKernels.h and ZCurveSegmentKernelsDouble.h for
// what each computes). Callers go through the slots; these are named only
// by the slot definitions and the tests.
#pragma once

#include <cstdint>

namespace zkernel::sse {

#include "dsp/kernels/ZCurveSegmentBuildDeclarations.h"
#include "dsp/kernels/ZCurveSegmentDoubleBuildDeclarations.h"

// The linear maps, which the wide builds serve from the AVX2 build alone.
void MapLinearSegment(const double* record, float* dst, const float* x, int32_t n);
void MapLinearSegmentDouble(const double* record, double* dst, const double* x, int32_t n);

}  // namespace zkernel::sse
