// AVX-512 builds of the float curve-segment kernels (see
// dsp/kernels/ZCurveSegmentKernels.h for what each computes). Declarations
// only: the slot file that includes this has no ISA flags.
//
// 16 float lanes, the double shapes in 2 x 8 double lanes, the power and
// sine groups then one group of 8 and one of 4. Same formulas, positions
// (groups add 16 * dx) and bounds as the AVX2 build (ZCurveSegmentAvx2.h).
// MapLinearSegment has no build here: its AVX2 build serves this level.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

void RenderLinearSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void RenderQuadraticSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapQuadraticSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderRootQuadraticSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapRootQuadraticSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderCubicSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapCubicSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderQuarticSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapQuarticSegment(const double* record, float* dst, const float* x, int32_t n);
void MapSplitQuarticSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderPowerSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapPowerSegment(const double* record, float* dst, const float* x, int32_t n);
void MapSplitPowerSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderStepsSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapStepsSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderSquareSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapSquareSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderSawSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapSawSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderTriangleSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapTriangleSegment(const double* record, float* dst, const float* x, int32_t n);
void RenderSineSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapSineSegment(const double* record, float* dst, const float* x, int32_t n);

}  // namespace zkernel::avx512
