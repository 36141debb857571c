// SSE2 builds of the curve-segment kernels (see
// dsp/kernels/ZCurveSegmentKernels.h and ZCurveSegmentKernelsDouble.h for
// what each computes). Callers go through the slots; these are named only
// by the slot definitions and the tests.
#pragma once

#include <cstdint>

namespace zkernel::sse {

void RenderLinearSegment(const double* record, float* dst, double x0, double dx, int32_t n);
void MapLinearSegment(const double* record, float* dst, const float* x, int32_t n);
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

void RenderLinearSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapLinearSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderQuadraticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapQuadraticSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderRootQuadraticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapRootQuadraticSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderCubicSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapCubicSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderQuarticSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapQuarticSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void MapSplitQuarticSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderPowerSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapPowerSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void MapSplitPowerSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderStairsSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapStairsSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderPulseSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapPulseSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderSawSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapSawSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderTriangleSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapTriangleSegmentDouble(const double* record, double* dst, const double* x, int32_t n);
void RenderSineSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
void MapSineSegmentDouble(const double* record, double* dst, const double* x, int32_t n);

}  // namespace zkernel::sse
