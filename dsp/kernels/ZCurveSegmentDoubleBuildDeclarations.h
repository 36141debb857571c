// The entry points that every build of the double curve-segment kernels
// declares (see ZCurveSegmentKernelsDouble.h for what each computes), one list
// for all three: included by sse/ZCurveSegmentSse.h,
// avx2/ZCurveSegmentDoubleAvx2.h and avx512/ZCurveSegmentDoubleAvx512.h inside
// their build's namespace, each of which may add entries of its own.
// Declarations only, with no include guard: each build's header includes it
// once, in its own namespace.

void RenderLinearSegmentDouble(const double* record, double* dst, double x0, double dx, int32_t n);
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
