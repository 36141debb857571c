// The AVX-512 build of the waveshaper renderer selector (slot 144,
// dsp/kernels/ZWaveshaperKernels.h). Declarations only: the slot file that
// includes this has no ISA flags.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZWaveshaperKernels.h"

namespace zkernel::avx512 {

// The renderer of a type 0..8 for its options, this build's own for every
// curve; null for other types.
WaveshaperRenderer SelectWaveshaperRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type);

}  // namespace zkernel::avx512
