// The AVX-512 build of the waveshaper renderer selector (slot 144,
// dsp/kernels/ZWaveshaperKernels.h). Declarations only: the slot file that
// includes this has no ISA flags.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZWaveshaperKernels.h"

namespace zkernel::avx512 {

// The renderer of a type 0..8 for its options; null for other types. The
// sine, cubic, parabola and rational curves (types 0 to 3 and 7) have this
// build's renderers; the other curves keep the SSE build's until theirs
// exist.
WaveshaperRenderer SelectWaveshaperRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type);

}  // namespace zkernel::avx512
