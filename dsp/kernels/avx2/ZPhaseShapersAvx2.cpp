// AVX2 table reads and phase steps: the entries of
// dsp/kernels/wide/ZPhaseShapersWideEntries.h, the bodies of
// dsp/kernels/wide/ZPhaseShapersWide.h over 8 and 4 lanes.
#include "dsp/kernels/avx2/ZPhaseShapersAvx2.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/avx2/ZApproxAvx2.h"

namespace zkernel::avx2 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZPhaseShapersWide.h"

}  // namespace

#include "dsp/kernels/wide/ZPhaseShapersWideEntries.h"

}  // namespace zkernel::avx2
