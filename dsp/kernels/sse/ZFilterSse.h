// SSE2 build of the filter section and cascade kernels; the reference
// build. Contracts and costs: dsp/kernels/ZFilterKernels.h.
#pragma once

#include <cstdint>

#include "dsp/ZFilterLadder.h"
#include "dsp/ZFilterSection.h"

namespace zkernel::sse {

#include "dsp/kernels/ZFilterBuildDeclarations.h"

// The per-sample forms of the two cascades; combine is the decision already
// taken (request and pairable flag). Only the cascades call them.
void ProcessFilterCascadeSamples(ZFilterSection* sections, ZFilterSectionState* states, int32_t n, const float* in,
                                 float* out, int32_t count, bool combine);
void ProcessFilterCascadeIndirectSamples(ZFilterSection* const* sections, ZFilterSectionState* const* states,
                                         int32_t n, const float* in, float* out, int32_t count, bool combine);

}  // namespace zkernel::sse
