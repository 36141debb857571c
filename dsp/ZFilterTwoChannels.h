// Two channels through the same filter sections, each channel with its own
// states, in one call: the cascades of slots 152 and 153
// (dsp/kernels/ZFilterKernels.h) for a stereo pair. The two channels'
// recursions are independent, so they share one loop and overlap; each
// channel gets bit for bit what the one-channel cascade gives it alone,
// pairs combined as there (a first pairing zeroes the first channel's
// states, as a call for the first channel would). Contracts as slot 152;
// in0 may be out0 and in1 out1, but the two channels' blocks must not
// overlap. Cost: a single section about two thirds of the two one-channel
// calls (their recursions overlap), combined pairs about half (both
// channels share each vector); two or more separate sections about the
// same, since one channel's sections already overlap. The SSE2 form serves
// every processor.
#pragma once

#include <cstdint>

#include "dsp/ZFilterSection.h"

namespace zfilter {

void ProcessCascadeTwoChannels(ZFilterSection* sections, ZFilterSectionState* states0, ZFilterSectionState* states1,
                               int32_t n, const float* in0, const float* in1, float* out0, float* out1, int32_t count,
                               bool combine);

// Section i through *sections[i], state i of channel c through
// *statesc[i].
void ProcessCascadeIndirectTwoChannels(ZFilterSection* const* sections, ZFilterSectionState* const* states0,
                                       ZFilterSectionState* const* states1, int32_t n, const float* in0,
                                       const float* in1, float* out0, float* out1, int32_t count, bool combine);

}  // namespace zfilter
