// SSE2 builds of the shape renderers of types 1 to 29 (see
// dsp/kernels/ZShapeKernels.h for what each computes). Callers go through
// the slots; these are named only by the slot definitions and the tests.
#pragma once

#include <cstdint>

struct WavetableRef;

namespace zkernel::sse {

#define ZSHAPE_SSE_BUILD(name)                                                                                   \
  void name(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift, \
            int32_t n, bool cubic)

ZSHAPE_SSE_BUILD(ShapeSkew);
ZSHAPE_SSE_BUILD(ShapeCurve);
ZSHAPE_SSE_BUILD(ShapeSqueeze);
ZSHAPE_SSE_BUILD(ShapeHarmonic);
ZSHAPE_SSE_BUILD(ShapeHarmonicEdgeWindow);
ZSHAPE_SSE_BUILD(ShapeHarmonicHann);
ZSHAPE_SSE_BUILD(ShapeRingSine);
ZSHAPE_SSE_BUILD(ShapeChirp);
ZSHAPE_SSE_BUILD(ShapeChirpEdgeWindow);
ZSHAPE_SSE_BUILD(ShapeChirpHann);
ZSHAPE_SSE_BUILD(ShapeSCurve);
ZSHAPE_SSE_BUILD(ShapeOffset);
ZSHAPE_SSE_BUILD(ShapeDoubleCycle);
ZSHAPE_SSE_BUILD(ShapeMirrorSkew);
ZSHAPE_SSE_BUILD(ShapeMirrorCurve);
ZSHAPE_SSE_BUILD(ShapeReflect);
ZSHAPE_SSE_BUILD(ShapeReverseBlend);
ZSHAPE_SSE_BUILD(ShapeSignFlip);
ZSHAPE_SSE_BUILD(ShapeFoldAbove);
ZSHAPE_SSE_BUILD(ShapeFloor);
ZSHAPE_SSE_BUILD(ShapeGate);
ZSHAPE_SSE_BUILD(ShapePowerMagnitude);
ZSHAPE_SSE_BUILD(ShapeQuantize);
ZSHAPE_SSE_BUILD(ShapeOffsetRing);
ZSHAPE_SSE_BUILD(ShapeReverseRing);
ZSHAPE_SSE_BUILD(ShapeSelfModulate);
ZSHAPE_SSE_BUILD(ShapeSelfModulateTwice);
ZSHAPE_SSE_BUILD(ShapePhaseModulate);
ZSHAPE_SSE_BUILD(ShapePhaseModulateTwice);

#undef ZSHAPE_SSE_BUILD

}  // namespace zkernel::sse
