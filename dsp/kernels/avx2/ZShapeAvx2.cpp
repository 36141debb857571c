// AVX2 shape renderers: the entries of dsp/kernels/wide/ZShapeWideEntries.h,
// the bodies of dsp/kernels/wide/ZShapeWide.h over 8 and 4 lanes, with this
// build's reads and phase steps.
#include "dsp/kernels/avx2/ZShapeAvx2.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/avx2/ZApproxAvx2.h"
#include "dsp/kernels/avx2/ZPhaseShapersAvx2.h"

namespace zkernel::avx2 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZShapeWide.h"

}  // namespace

#include "dsp/kernels/wide/ZShapeWideEntries.h"

}  // namespace zkernel::avx2
