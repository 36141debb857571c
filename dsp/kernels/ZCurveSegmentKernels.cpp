#include "dsp/kernels/ZCurveSegmentKernels.h"

#include "dsp/kernels/sse/ZCurveSegmentSse.h"

namespace zkernel {

// The AVX2 and AVX-512 builds are not written yet: every tier runs the SSE
// build until they are. MapLinearSegment has no AVX-512 build of its own: its
// AVX2 build serves that tier as well.
ZKERNEL_SLOT(RenderLinearSegment, sse::RenderLinearSegment, sse::RenderLinearSegment, sse::RenderLinearSegment);
ZKERNEL_SLOT(MapLinearSegment, sse::MapLinearSegment, sse::MapLinearSegment, sse::MapLinearSegment);
ZKERNEL_SLOT(RenderQuadraticSegment, sse::RenderQuadraticSegment, sse::RenderQuadraticSegment,
             sse::RenderQuadraticSegment);
ZKERNEL_SLOT(MapQuadraticSegment, sse::MapQuadraticSegment, sse::MapQuadraticSegment, sse::MapQuadraticSegment);
ZKERNEL_SLOT(RenderRootQuadraticSegment, sse::RenderRootQuadraticSegment, sse::RenderRootQuadraticSegment,
             sse::RenderRootQuadraticSegment);
ZKERNEL_SLOT(MapRootQuadraticSegment, sse::MapRootQuadraticSegment, sse::MapRootQuadraticSegment,
             sse::MapRootQuadraticSegment);
ZKERNEL_SLOT(RenderCubicSegment, sse::RenderCubicSegment, sse::RenderCubicSegment, sse::RenderCubicSegment);
ZKERNEL_SLOT(MapCubicSegment, sse::MapCubicSegment, sse::MapCubicSegment, sse::MapCubicSegment);
ZKERNEL_SLOT(RenderQuarticSegment, sse::RenderQuarticSegment, sse::RenderQuarticSegment, sse::RenderQuarticSegment);
ZKERNEL_SLOT(MapQuarticSegment, sse::MapQuarticSegment, sse::MapQuarticSegment, sse::MapQuarticSegment);
ZKERNEL_SLOT(MapSplitQuarticSegment, sse::MapSplitQuarticSegment, sse::MapSplitQuarticSegment,
             sse::MapSplitQuarticSegment);
ZKERNEL_SLOT(RenderPowerSegment, sse::RenderPowerSegment, sse::RenderPowerSegment, sse::RenderPowerSegment);
ZKERNEL_SLOT(MapPowerSegment, sse::MapPowerSegment, sse::MapPowerSegment, sse::MapPowerSegment);
ZKERNEL_SLOT(MapSplitPowerSegment, sse::MapSplitPowerSegment, sse::MapSplitPowerSegment, sse::MapSplitPowerSegment);
ZKERNEL_SLOT(RenderStepsSegment, sse::RenderStepsSegment, sse::RenderStepsSegment, sse::RenderStepsSegment);
ZKERNEL_SLOT(MapStepsSegment, sse::MapStepsSegment, sse::MapStepsSegment, sse::MapStepsSegment);
ZKERNEL_SLOT(RenderSquareSegment, sse::RenderSquareSegment, sse::RenderSquareSegment, sse::RenderSquareSegment);
ZKERNEL_SLOT(MapSquareSegment, sse::MapSquareSegment, sse::MapSquareSegment, sse::MapSquareSegment);
ZKERNEL_SLOT(RenderSawSegment, sse::RenderSawSegment, sse::RenderSawSegment, sse::RenderSawSegment);
ZKERNEL_SLOT(MapSawSegment, sse::MapSawSegment, sse::MapSawSegment, sse::MapSawSegment);
ZKERNEL_SLOT(RenderTriangleSegment, sse::RenderTriangleSegment, sse::RenderTriangleSegment, sse::RenderTriangleSegment);
ZKERNEL_SLOT(MapTriangleSegment, sse::MapTriangleSegment, sse::MapTriangleSegment, sse::MapTriangleSegment);
ZKERNEL_SLOT(RenderSineSegment, sse::RenderSineSegment, sse::RenderSineSegment, sse::RenderSineSegment);
ZKERNEL_SLOT(MapSineSegment, sse::MapSineSegment, sse::MapSineSegment, sse::MapSineSegment);

}  // namespace zkernel
