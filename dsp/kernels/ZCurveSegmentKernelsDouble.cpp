#include "dsp/kernels/ZCurveSegmentKernelsDouble.h"

#include "dsp/kernels/sse/ZCurveSegmentSse.h"

namespace zkernel {

// The AVX2 and AVX-512 builds are not written yet: every tier runs the SSE
// build until they are. MapLinearSegmentDouble has no AVX-512 build of its own: its
// AVX2 build serves that tier as well.
ZKERNEL_SLOT(RenderLinearSegmentDouble, sse::RenderLinearSegmentDouble, sse::RenderLinearSegmentDouble,
             sse::RenderLinearSegmentDouble);
ZKERNEL_SLOT(MapLinearSegmentDouble, sse::MapLinearSegmentDouble, sse::MapLinearSegmentDouble,
             sse::MapLinearSegmentDouble);
ZKERNEL_SLOT(RenderQuadraticSegmentDouble, sse::RenderQuadraticSegmentDouble, sse::RenderQuadraticSegmentDouble,
             sse::RenderQuadraticSegmentDouble);
ZKERNEL_SLOT(MapQuadraticSegmentDouble, sse::MapQuadraticSegmentDouble, sse::MapQuadraticSegmentDouble,
             sse::MapQuadraticSegmentDouble);
ZKERNEL_SLOT(RenderRootQuadraticSegmentDouble, sse::RenderRootQuadraticSegmentDouble,
             sse::RenderRootQuadraticSegmentDouble, sse::RenderRootQuadraticSegmentDouble);
ZKERNEL_SLOT(MapRootQuadraticSegmentDouble, sse::MapRootQuadraticSegmentDouble, sse::MapRootQuadraticSegmentDouble,
             sse::MapRootQuadraticSegmentDouble);
ZKERNEL_SLOT(RenderCubicSegmentDouble, sse::RenderCubicSegmentDouble, sse::RenderCubicSegmentDouble,
             sse::RenderCubicSegmentDouble);
ZKERNEL_SLOT(MapCubicSegmentDouble, sse::MapCubicSegmentDouble, sse::MapCubicSegmentDouble, sse::MapCubicSegmentDouble);
ZKERNEL_SLOT(RenderQuarticSegmentDouble, sse::RenderQuarticSegmentDouble, sse::RenderQuarticSegmentDouble,
             sse::RenderQuarticSegmentDouble);
ZKERNEL_SLOT(MapQuarticSegmentDouble, sse::MapQuarticSegmentDouble, sse::MapQuarticSegmentDouble,
             sse::MapQuarticSegmentDouble);
ZKERNEL_SLOT(MapSplitQuarticSegmentDouble, sse::MapSplitQuarticSegmentDouble, sse::MapSplitQuarticSegmentDouble,
             sse::MapSplitQuarticSegmentDouble);
ZKERNEL_SLOT(RenderPowerSegmentDouble, sse::RenderPowerSegmentDouble, sse::RenderPowerSegmentDouble,
             sse::RenderPowerSegmentDouble);
ZKERNEL_SLOT(MapPowerSegmentDouble, sse::MapPowerSegmentDouble, sse::MapPowerSegmentDouble, sse::MapPowerSegmentDouble);
ZKERNEL_SLOT(MapSplitPowerSegmentDouble, sse::MapSplitPowerSegmentDouble, sse::MapSplitPowerSegmentDouble,
             sse::MapSplitPowerSegmentDouble);
ZKERNEL_SLOT(RenderStairsSegmentDouble, sse::RenderStairsSegmentDouble, sse::RenderStairsSegmentDouble,
             sse::RenderStairsSegmentDouble);
ZKERNEL_SLOT(MapStairsSegmentDouble, sse::MapStairsSegmentDouble, sse::MapStairsSegmentDouble,
             sse::MapStairsSegmentDouble);
ZKERNEL_SLOT(RenderPulseSegmentDouble, sse::RenderPulseSegmentDouble, sse::RenderPulseSegmentDouble,
             sse::RenderPulseSegmentDouble);
ZKERNEL_SLOT(MapPulseSegmentDouble, sse::MapPulseSegmentDouble, sse::MapPulseSegmentDouble, sse::MapPulseSegmentDouble);
ZKERNEL_SLOT(RenderSawSegmentDouble, sse::RenderSawSegmentDouble, sse::RenderSawSegmentDouble,
             sse::RenderSawSegmentDouble);
ZKERNEL_SLOT(MapSawSegmentDouble, sse::MapSawSegmentDouble, sse::MapSawSegmentDouble, sse::MapSawSegmentDouble);
ZKERNEL_SLOT(RenderTriangleSegmentDouble, sse::RenderTriangleSegmentDouble, sse::RenderTriangleSegmentDouble,
             sse::RenderTriangleSegmentDouble);
ZKERNEL_SLOT(MapTriangleSegmentDouble, sse::MapTriangleSegmentDouble, sse::MapTriangleSegmentDouble,
             sse::MapTriangleSegmentDouble);
ZKERNEL_SLOT(RenderSineSegmentDouble, sse::RenderSineSegmentDouble, sse::RenderSineSegmentDouble,
             sse::RenderSineSegmentDouble);
ZKERNEL_SLOT(MapSineSegmentDouble, sse::MapSineSegmentDouble, sse::MapSineSegmentDouble, sse::MapSineSegmentDouble);

}  // namespace zkernel
