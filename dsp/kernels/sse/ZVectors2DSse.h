// SSE2 build of the 2-D vector kernels (see dsp/kernels/ZVectors2DKernels.h).
#pragma once

#include <cstdint>

namespace zkernel::sse {

void NormalizeVectors2D(double* dst, const double* src, int32_t n);
void RotateVectors2D(double* dst, const double* src, int32_t n);

}  // namespace zkernel::sse
