// The SSE build of the waveshaper renderers (dsp/kernels/ZWaveshaperKernels.h).
#pragma once

#include <cstdint>

#include "dsp/kernels/ZWaveshaperKernels.h"

namespace zkernel::sse {

// The SSE renderer of a type 0..8 for its options; null for other types.
WaveshaperRenderer SelectWaveshaperRenderer(bool antiAliased, bool hasThreshold, bool folded, int32_t type);

}  // namespace zkernel::sse
