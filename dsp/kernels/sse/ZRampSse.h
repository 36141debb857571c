// SSE2 builds of the linear ramp kernels (see ZRampKernels.h for what each
// computes). Callers use the slots, never these functions directly.
#pragma once

#include <cstdint>

namespace zkernel::sse {

double FillRamp(float* dst, int32_t n, double start, double step);
double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step);
void AddScaledByRamp(float* dst, const float* src, int32_t n, double start, double step);
void WeightedSumRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA,
                       double startB, double stepB);

}  // namespace zkernel::sse
