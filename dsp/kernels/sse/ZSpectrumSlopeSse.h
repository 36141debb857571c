// SSE2 build of the spectrum slope (see dsp/kernels/ZSpectrumSlopeKernel.h).
#pragma once

#include <cstdint>

namespace zkernel::sse {

void ApplySpectrumSlope(float* dst, const float* src, int32_t n, double slope, double rate);

}  // namespace zkernel::sse
