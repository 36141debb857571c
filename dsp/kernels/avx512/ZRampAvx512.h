// AVX-512 builds of the ramp kernels (see ZRampKernels.h). Declarations only:
// the slot files that include this have no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

double FillRamp(float* dst, int32_t n, double start, double step);
double MultiplyByRamp(float* dst, const float* src, int32_t n, double start, double step);
void AddScaledByRamp(float* dst, const float* src, int32_t n, double start, double step);
void WeightedSumRamped(float* dst, const float* a, const float* b, int32_t n, double startA, double stepA,
                       double startB, double stepB);

}  // namespace zkernel::avx512
