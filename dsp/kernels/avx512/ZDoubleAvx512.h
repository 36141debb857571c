// AVX-512 builds of the double and complex-double kernels (see
// ZDoubleKernels.h for what each computes). Declarations only: the slot
// file that includes this has no ISA flags; the definitions are compiled
// for AVX-512.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

double FillRampDouble(double* out, int32_t n, double start, double step);
void ClampDouble(double* dst, const double* src, int32_t n, double low, double high);
void OffsetScaleDouble(double* dst, const double* src, int32_t n, double offset, double scale);
void ScaleOffsetDouble(double* dst, const double* src, int32_t n, double scale, double offset);
void NormalizeComplexDouble(double* dst, const double* src, int32_t n);
void MultiplyComplexByIDouble(double* dst, const double* src, int32_t n);
void CubeDouble(double* dst, const double* src, int32_t n);
void FourthPowerDouble(double* dst, const double* src, int32_t n);

}  // namespace zkernel::avx512
