// The entry points that every build of the float curve-segment kernels
// declares (see ZCurveSegmentKernels.h for what each computes), one list for
// all three: included by sse/ZCurveSegmentSse.h, avx2/ZCurveSegmentAvx2.h and
// avx512/ZCurveSegmentAvx512.h inside their build's namespace, each of which
// may add entries of its own. Declarations only, with no include guard: each
// build's header includes it once, in its own namespace.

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
