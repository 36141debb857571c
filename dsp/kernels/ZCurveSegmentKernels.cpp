/*
 * Binds the name of each float curve-segment kernel to its SSE, AVX2 and AVX-512 builds, listed in
 * that order after the name. No arithmetic happens here: callers go through the slots declared in
 * the header, and the curves are computed in the per-build namespaces. The builds in one row must
 * agree on record layout and calling form, since the caller passes the same arguments to whichever
 * one runs. Builds of one form share a signature, so a misplaced entry would still compile.
 */
#include "dsp/kernels/ZCurveSegmentKernels.h"

#include "dsp/kernels/avx2/ZCurveSegmentAvx2.h"
#include "dsp/kernels/avx512/ZCurveSegmentAvx512.h"
#include "dsp/kernels/sse/ZCurveSegmentSse.h"

namespace zkernel {

// MapLinearSegment has no AVX-512 build of its own: its AVX2 build, a call
// of ScaleAndOffset through the table, serves that level as well.
ZKERNEL_SLOT(RenderLinearSegment, sse::RenderLinearSegment, avx2::RenderLinearSegment, avx512::RenderLinearSegment);
ZKERNEL_SLOT(MapLinearSegment, sse::MapLinearSegment, avx2::MapLinearSegment, avx2::MapLinearSegment);
ZKERNEL_SLOT(RenderQuadraticSegment, sse::RenderQuadraticSegment, avx2::RenderQuadraticSegment,
             avx512::RenderQuadraticSegment);
ZKERNEL_SLOT(MapQuadraticSegment, sse::MapQuadraticSegment, avx2::MapQuadraticSegment, avx512::MapQuadraticSegment);
// With d1 = 1 and d0 = -4, x = 3 gives the radicand -1, which counts as 0, so the curve stays flat
// at its u0 value for x below 4.
ZKERNEL_SLOT(RenderRootQuadraticSegment, sse::RenderRootQuadraticSegment, avx2::RenderRootQuadraticSegment,
             avx512::RenderRootQuadraticSegment);
ZKERNEL_SLOT(MapRootQuadraticSegment, sse::MapRootQuadraticSegment, avx2::MapRootQuadraticSegment,
             avx512::MapRootQuadraticSegment);
ZKERNEL_SLOT(RenderCubicSegment, sse::RenderCubicSegment, avx2::RenderCubicSegment, avx512::RenderCubicSegment);
ZKERNEL_SLOT(MapCubicSegment, sse::MapCubicSegment, avx2::MapCubicSegment, avx512::MapCubicSegment);
ZKERNEL_SLOT(RenderQuarticSegment, sse::RenderQuarticSegment, avx2::RenderQuarticSegment, avx512::RenderQuarticSegment);
ZKERNEL_SLOT(MapQuarticSegment, sse::MapQuarticSegment, avx2::MapQuarticSegment, avx512::MapQuarticSegment);
ZKERNEL_SLOT(MapSplitQuarticSegment, sse::MapSplitQuarticSegment, avx2::MapSplitQuarticSegment,
             avx512::MapSplitQuarticSegment);
// With p = 2, q = 0.5 and k * (x + s) = 0.6, the outer base is 1 - 0.36 = 0.64, its root 0.8, and
// y = y0 + 0.2 * r.
ZKERNEL_SLOT(RenderPowerSegment, sse::RenderPowerSegment, avx2::RenderPowerSegment, avx512::RenderPowerSegment);
ZKERNEL_SLOT(MapPowerSegment, sse::MapPowerSegment, avx2::MapPowerSegment, avx512::MapPowerSegment);
ZKERNEL_SLOT(MapSplitPowerSegment, sse::MapSplitPowerSegment, avx2::MapSplitPowerSegment, avx512::MapSplitPowerSegment);
ZKERNEL_SLOT(RenderStepsSegment, sse::RenderStepsSegment, avx2::RenderStepsSegment, avx512::RenderStepsSegment);
ZKERNEL_SLOT(MapStepsSegment, sse::MapStepsSegment, avx2::MapStepsSegment, avx512::MapStepsSegment);
ZKERNEL_SLOT(RenderSquareSegment, sse::RenderSquareSegment, avx2::RenderSquareSegment, avx512::RenderSquareSegment);
ZKERNEL_SLOT(MapSquareSegment, sse::MapSquareSegment, avx2::MapSquareSegment, avx512::MapSquareSegment);
ZKERNEL_SLOT(RenderSawSegment, sse::RenderSawSegment, avx2::RenderSawSegment, avx512::RenderSawSegment);
ZKERNEL_SLOT(MapSawSegment, sse::MapSawSegment, avx2::MapSawSegment, avx512::MapSawSegment);
ZKERNEL_SLOT(RenderTriangleSegment, sse::RenderTriangleSegment, avx2::RenderTriangleSegment,
             avx512::RenderTriangleSegment);
ZKERNEL_SLOT(MapTriangleSegment, sse::MapTriangleSegment, avx2::MapTriangleSegment, avx512::MapTriangleSegment);
ZKERNEL_SLOT(RenderSineSegment, sse::RenderSineSegment, avx2::RenderSineSegment, avx512::RenderSineSegment);
ZKERNEL_SLOT(MapSineSegment, sse::MapSineSegment, avx2::MapSineSegment, avx512::MapSineSegment);

}  // namespace zkernel
