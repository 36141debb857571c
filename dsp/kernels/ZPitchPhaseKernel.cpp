#include "dsp/kernels/ZPitchPhaseKernel.h"

#include "dsp/kernels/avx2/ZPitchPhaseAvx2.h"
#include "dsp/kernels/sse/ZPitchPhaseSse.h"

namespace zkernel {

// The AVX2 build at the AVX-512 level too: a division and conversions
// bound the step, which eight lanes would not shorten.
ZKERNEL_SLOT(TrackPhaseFrequencies, sse::TrackPhaseFrequencies, avx2::TrackPhaseFrequencies,
             avx2::TrackPhaseFrequencies);

}  // namespace zkernel
