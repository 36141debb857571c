/*
 * Binds the name of each double curve-segment kernel to its SSE, AVX2 and AVX-512 builds, in that
 * order. The SSE builds come from the header that also serves the float table, while the wide
 * builds have double headers of their own. Callers pass the records used by the float kernels, so
 * a change to a record position affects both tables.
 */
#include "dsp/kernels/ZCurveSegmentKernelsDouble.h"

#include "dsp/kernels/avx2/ZCurveSegmentDoubleAvx2.h"
#include "dsp/kernels/avx512/ZCurveSegmentDoubleAvx512.h"
#include "dsp/kernels/sse/ZCurveSegmentSse.h"

namespace zkernel {

// MapLinearSegmentDouble has no AVX-512 build of its own: its AVX2 build
// serves that tier as well.
ZKERNEL_SLOT(RenderLinearSegmentDouble, sse::RenderLinearSegmentDouble, avx2::RenderLinearSegmentDouble,
             avx512::RenderLinearSegmentDouble);
ZKERNEL_SLOT(MapLinearSegmentDouble, sse::MapLinearSegmentDouble, avx2::MapLinearSegmentDouble,
             avx2::MapLinearSegmentDouble);
ZKERNEL_SLOT(RenderQuadraticSegmentDouble, sse::RenderQuadraticSegmentDouble, avx2::RenderQuadraticSegmentDouble,
             avx512::RenderQuadraticSegmentDouble);
ZKERNEL_SLOT(MapQuadraticSegmentDouble, sse::MapQuadraticSegmentDouble, avx2::MapQuadraticSegmentDouble,
             avx512::MapQuadraticSegmentDouble);
ZKERNEL_SLOT(RenderRootQuadraticSegmentDouble, sse::RenderRootQuadraticSegmentDouble,
             avx2::RenderRootQuadraticSegmentDouble, avx512::RenderRootQuadraticSegmentDouble);
ZKERNEL_SLOT(MapRootQuadraticSegmentDouble, sse::MapRootQuadraticSegmentDouble, avx2::MapRootQuadraticSegmentDouble,
             avx512::MapRootQuadraticSegmentDouble);
ZKERNEL_SLOT(RenderCubicSegmentDouble, sse::RenderCubicSegmentDouble, avx2::RenderCubicSegmentDouble,
             avx512::RenderCubicSegmentDouble);
ZKERNEL_SLOT(MapCubicSegmentDouble, sse::MapCubicSegmentDouble, avx2::MapCubicSegmentDouble,
             avx512::MapCubicSegmentDouble);
// The render form adds the shift once and ramps t; the map form adds it to each x. With t = 2 and
// all five coefficients 1, y = 2 + 1 + 4 * (2 + 1 + 4) = 31.
ZKERNEL_SLOT(RenderQuarticSegmentDouble, sse::RenderQuarticSegmentDouble, avx2::RenderQuarticSegmentDouble,
             avx512::RenderQuarticSegmentDouble);
ZKERNEL_SLOT(MapQuarticSegmentDouble, sse::MapQuarticSegmentDouble, avx2::MapQuarticSegmentDouble,
             avx512::MapQuarticSegmentDouble);
ZKERNEL_SLOT(MapSplitQuarticSegmentDouble, sse::MapSplitQuarticSegmentDouble, avx2::MapSplitQuarticSegmentDouble,
             avx512::MapSplitQuarticSegmentDouble);
// A step below 1e-10 in size counts as standing still: dx = 1e-11 over 1000 values drops a drift
// of about 1e-8 in x.
ZKERNEL_SLOT(RenderPowerSegmentDouble, sse::RenderPowerSegmentDouble, avx2::RenderPowerSegmentDouble,
             avx512::RenderPowerSegmentDouble);
ZKERNEL_SLOT(MapPowerSegmentDouble, sse::MapPowerSegmentDouble, avx2::MapPowerSegmentDouble,
             avx512::MapPowerSegmentDouble);
// The two power records lie back to back, positions 0 to 5 and 6 to 11, with the split at 12; a
// seventh field in the first would overlap the second.
ZKERNEL_SLOT(MapSplitPowerSegmentDouble, sse::MapSplitPowerSegmentDouble, avx2::MapSplitPowerSegmentDouble,
             avx512::MapSplitPowerSegmentDouble);
ZKERNEL_SLOT(RenderStairsSegmentDouble, sse::RenderStairsSegmentDouble, avx2::RenderStairsSegmentDouble,
             avx512::RenderStairsSegmentDouble);
ZKERNEL_SLOT(MapStairsSegmentDouble, sse::MapStairsSegmentDouble, avx2::MapStairsSegmentDouble,
             avx512::MapStairsSegmentDouble);
// Position k carries the rounding of k additions. From x0 = 0 with dx = 0.1, ten additions give
// 0.9999999999999999, so with x1 = 0 and rate 1 that value still truncates to 0 and gives L0,
// where the map form at x = 1 gives L1.
ZKERNEL_SLOT(RenderPulseSegmentDouble, sse::RenderPulseSegmentDouble, avx2::RenderPulseSegmentDouble,
             avx512::RenderPulseSegmentDouble);
ZKERNEL_SLOT(MapPulseSegmentDouble, sse::MapPulseSegmentDouble, avx2::MapPulseSegmentDouble,
             avx512::MapPulseSegmentDouble);
ZKERNEL_SLOT(RenderSawSegmentDouble, sse::RenderSawSegmentDouble, avx2::RenderSawSegmentDouble,
             avx512::RenderSawSegmentDouble);
ZKERNEL_SLOT(MapSawSegmentDouble, sse::MapSawSegmentDouble, avx2::MapSawSegmentDouble, avx512::MapSawSegmentDouble);
// The peak y0 + A falls at f = 0.5; f = 0.25 and f = 0.75 both give y0 + A / 2.
ZKERNEL_SLOT(RenderTriangleSegmentDouble, sse::RenderTriangleSegmentDouble, avx2::RenderTriangleSegmentDouble,
             avx512::RenderTriangleSegmentDouble);
ZKERNEL_SLOT(MapTriangleSegmentDouble, sse::MapTriangleSegmentDouble, avx2::MapTriangleSegmentDouble,
             avx512::MapTriangleSegmentDouble);
ZKERNEL_SLOT(RenderSineSegmentDouble, sse::RenderSineSegmentDouble, avx2::RenderSineSegmentDouble,
             avx512::RenderSineSegmentDouble);
ZKERNEL_SLOT(MapSineSegmentDouble, sse::MapSineSegmentDouble, avx2::MapSineSegmentDouble, avx512::MapSineSegmentDouble);

}  // namespace zkernel
