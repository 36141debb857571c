// AVX2 wavetable reads and oscillators: the entries of
// dsp/kernels/wide/ZWavetableWideEntries.h, the bodies of
// dsp/kernels/wide/ZWavetableWide.h over 8 and 4 lanes.
#include "dsp/kernels/avx2/ZWavetableAvx2.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/avx2/ZPhaseShapersAvx2.h"

namespace zkernel::avx2 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZWavetableWide.h"

}  // namespace

#include "dsp/kernels/wide/ZWavetableWideEntries.h"

}  // namespace zkernel::avx2
