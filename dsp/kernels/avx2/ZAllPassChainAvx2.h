// The AVX2 build of the all-pass chain (dsp/ZAllPassChain.h), bit for bit
// the SSE2 build's. Declaration only: the file that includes this has no
// ISA flags.
#pragma once

#include <cstdint>

#include "dsp/ZAllPassChain.h"

namespace zkernel::avx2 {

void ProcessAllPassChain(const zfilter::ZAllPassChainDesign& design, zfilter::ZAllPassChainHistory& history,
                         const float* in, float* out, int32_t n);

}  // namespace zkernel::avx2
