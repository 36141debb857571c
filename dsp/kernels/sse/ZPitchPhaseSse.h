// SSE2 build of the phase-vocoder step (see dsp/kernels/ZPitchPhaseKernel.h).
// Declaration only: the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZPitchPhaseKernel.h"

namespace zkernel::sse {

void TrackPhaseFrequencies(const float* spectrum, float* phases, double* previous, double* frequencies, int32_t from,
                           int32_t to, const ZPhaseFrequencySteps& steps);

}  // namespace zkernel::sse
