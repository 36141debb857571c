// SSE2 builds of the double and complex-double kernels (see
// dsp/kernels/ZDoubleKernels.h for what each computes). Callers go through
// the slots; these are named only by the slot definitions and the tests.
#pragma once

#include <cstdint>

namespace zkernel::sse {

double FillRampDouble(double* out, int32_t n, double start, double step);
void ClampDouble(double* dst, const double* src, int32_t n, double low, double high);
void OffsetScaleDouble(double* dst, const double* src, int32_t n, double offset, double scale);
void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double scale, double offset);
void NormalizeComplexDouble(double* dst, const double* src, int32_t n);
void MultiplyComplexByIDouble(double* dst, const double* src, int32_t n);
void CubeDouble(double* dst, const double* src, int32_t n);
void FourthPowerDouble(double* dst, const double* src, int32_t n);

}  // namespace zkernel::sse
