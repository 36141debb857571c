// SSE2 build of the modulation-apply kernels; reached only through their
// slots (ZModulationKernels.h). Eight values per step, then one by one.
#pragma once

#include <cstdint>

namespace zkernel::sse {

void ModAddConstant(float* x, int32_t n, float value, float amount);
void ModSubtractConstant(float* x, int32_t n, float value, float amount);
void ModMaxConstant(float* x, int32_t n, float value, float amount);
void ModMinConstant(float* x, int32_t n, float value, float amount);

void ModMultiply(float* x, const float* src, int32_t n, float amount);
void ModSubtract(float* x, const float* src, int32_t n, float amount);
void ModMax(float* x, const float* src, int32_t n, float amount);
void ModMin(float* x, const float* src, int32_t n, float amount);

}  // namespace zkernel::sse
