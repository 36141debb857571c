// AVX-512 builds of the elementwise kernels (see ZElementwiseKernels.h for
// what each computes). Declarations only: the slot files that include this
// have no ISA flags; the definitions are compiled for AVX-512 F, VL, BW and FMA.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold);
void NegateInPlace(float* x, int32_t n);
void FractionalPart(float* dst, const float* src, int32_t n);
void SubtractFromConstant(float* dst, const float* src, int32_t n, float c);
void ClampRange(float* dst, const float* src, int32_t n, float lo, float hi);
void AddScaled(float* dst, const float* src, int32_t n, float gain);
void OffsetThenScale(float* dst, const float* src, int32_t n, float offset, float scale);
void OffsetScaleClamp(float* dst, const float* src, int32_t n, float offset, float scale, float lo, float hi);
void ScaleAndOffset(float* dst, const float* src, int32_t n, float scale, float offset);

}  // namespace zkernel::avx512
