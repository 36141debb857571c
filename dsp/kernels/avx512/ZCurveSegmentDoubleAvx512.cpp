// AVX-512 double curve-segment kernels: eight doubles a group, then groups
// of four and two and single values, the body shared with the AVX2 build in
// dsp/kernels/wide/ZCurveSegmentDoubleWideKernels.h (which says where the
// results equal the SSE build's and where they differ). Cost per value: as
// the SSE build's formula, eight lanes at a time; the power and wave shapes
// take their lane approximations instead of a library call per value. No
// allocation.
#include "dsp/kernels/avx512/ZCurveSegmentDoubleAvx512.h"

#include <math.h>

#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/avx512/ZApproxAvx512.h"
#include "dsp/kernels/avx512/ZAvx512DoubleLanes.h"

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZCurveSegmentDoubleWideKernels.h"

}  // namespace zkernel::avx512
