// AVX2 builds of the modulation combines (see ZModulationKernels.h); the
// add mode shares AddScaled's build. Declarations only: the slot file that
// includes this has no ISA flags.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

void ModAddConstant(float* x, int32_t n, float value, float amount);
void ModSubtractConstant(float* x, int32_t n, float value, float amount);
void ModMaxConstant(float* x, int32_t n, float value, float amount);
void ModMinConstant(float* x, int32_t n, float value, float amount);

void ModMultiply(float* x, const float* src, int32_t n, float amount);
void ModSubtract(float* x, const float* src, int32_t n, float amount);
void ModMax(float* x, const float* src, int32_t n, float amount);
void ModMin(float* x, const float* src, int32_t n, float amount);

}  // namespace zkernel::avx2
