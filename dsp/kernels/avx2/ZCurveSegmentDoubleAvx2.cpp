// AVX2 double curve-segment kernels: four doubles a group, then groups of
// two and single values, the body shared with the AVX-512 build in
// dsp/kernels/wide/ZCurveSegmentDoubleWideKernels.h (which says where the
// results equal the SSE build's and where they differ). Cost per value: as
// the SSE build's formula, four lanes at a time; the power and wave shapes
// take their lane approximations instead of a library call per value. No
// allocation.
#include "dsp/kernels/avx2/ZCurveSegmentDoubleAvx2.h"

#include <math.h>

#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/avx2/ZApproxAvx2.h"
#include "dsp/kernels/avx2/ZAvx2DoubleLanes.h"

namespace zkernel::avx2 {

// Through slot 111, whose build is the processor's: the same kernel at
// level 8 and above.
void MapLinearSegmentDouble(const double* record, double* dst, const double* x, int32_t n) {
  zkernel::ScaleOffsetDouble(dst, x, n, record[2], record[1]);
}

#include "dsp/kernels/wide/ZCurveSegmentDoubleWideKernels.h"

}  // namespace zkernel::avx2
