// SSE2 builds of the elementwise kernels (see ZElementwiseKernels.h for
// what each computes). Callers use the slots, never these functions
// directly; another slot sharing a build may name it here.
#pragma once

#include <cstdint>

namespace zkernel::sse {

bool AnyAbsAtLeast(const float* x, int32_t n, float threshold);
uint32_t BitwiseOrPair(const float* a, const float* b, int32_t n);
float MaxAbsPair(const float* a, const float* b, int32_t n);
void NegateInPlace(float* x, int32_t n);
void FractionalPart(float* dst, const float* src, int32_t n);
void SubtractFromConstant(float* dst, const float* src, int32_t n, float c);
void ClampRange(float* dst, const float* src, int32_t n, float lo, float hi);
void AddScaled(float* dst, const float* src, int32_t n, float gain);
void OffsetThenScale(float* dst, const float* src, int32_t n, float offset, float scale);
void OffsetScaleClamp(float* dst, const float* src, int32_t n, float offset, float scale, float lo, float hi);
void ScaleAndOffset(float* dst, const float* src, int32_t n, float scale, float offset);
void ScaleIntoPair(float* out1, float* out2, const float* src, int32_t n, float gain);
void AddScaledIntoPair(float* out1, float* out2, const float* src, int32_t n, float gain);
void MultiplyIntoPair(float* out1, float* out2, const float* a, const float* b, int32_t n);
void AddMultipliedIntoPair(float* out1, float* out2, const float* a, const float* b, int32_t n);
void MultiplyScaled(float* dst, const float* a, const float* b, int32_t n, float gain);
void AddMultipliedScaled(float* dst, const float* a, const float* b, int32_t n, float gain);
void WeightedSum(float* dst, const float* a, const float* b, int32_t n, float gainA, float gainB);
void MixInto(float* dst, const float* src, int32_t n, float keep, float gain);
void MixIntoWeighted(float* dst, const float* src, int32_t n, const float* keep, const float* weight);
void InterpolateArrays(float* dst, const float* a, const float* b, int32_t n, const float* t);
void MultiplyConjugate(float* dst, const float* a, const float* b, int32_t n);
void RaiseToFourth(float* dst, const float* src, int32_t n);
void SumOfSquares(float* dst, const float* const* channels, int32_t channelCount, int32_t n);
void SumOfSquaresScaled(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float gain);

}  // namespace zkernel::sse
