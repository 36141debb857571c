// AVX2 builds of the shape renderers of types 1 to 29, slots 5 to 33
// (dsp/kernels/ZShapeKernels.h says what each computes,
// dsp/kernels/wide/ZShapeWide.h how the wide builds compute it): 8 lanes
// while 8 samples remain, then 4, then the last n & 3 one at a time as the
// SSE build does them. Declarations only: the slot file that includes this
// has no ISA flags.
#pragma once

#include <cstdint>

struct WavetableRef;

namespace zkernel::avx2 {

#define ZSHAPE_AVX2_DECLARATION(name)                                                                            \
  void name(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift, \
            int32_t n, bool cubic)

ZSHAPE_AVX2_DECLARATION(ShapeSkew);
ZSHAPE_AVX2_DECLARATION(ShapeCurve);
ZSHAPE_AVX2_DECLARATION(ShapeSqueeze);
ZSHAPE_AVX2_DECLARATION(ShapeHarmonic);
ZSHAPE_AVX2_DECLARATION(ShapeHarmonicEdgeWindow);
ZSHAPE_AVX2_DECLARATION(ShapeHarmonicHann);
ZSHAPE_AVX2_DECLARATION(ShapeRingSine);
ZSHAPE_AVX2_DECLARATION(ShapeChirp);
ZSHAPE_AVX2_DECLARATION(ShapeChirpEdgeWindow);
ZSHAPE_AVX2_DECLARATION(ShapeChirpHann);
ZSHAPE_AVX2_DECLARATION(ShapeSCurve);
ZSHAPE_AVX2_DECLARATION(ShapeOffset);
ZSHAPE_AVX2_DECLARATION(ShapeDoubleCycle);
ZSHAPE_AVX2_DECLARATION(ShapeMirrorSkew);
ZSHAPE_AVX2_DECLARATION(ShapeMirrorCurve);
ZSHAPE_AVX2_DECLARATION(ShapeReflect);
ZSHAPE_AVX2_DECLARATION(ShapeReverseBlend);
ZSHAPE_AVX2_DECLARATION(ShapeSignFlip);
ZSHAPE_AVX2_DECLARATION(ShapeFoldAbove);
ZSHAPE_AVX2_DECLARATION(ShapeFloor);
ZSHAPE_AVX2_DECLARATION(ShapeGate);
ZSHAPE_AVX2_DECLARATION(ShapePowerMagnitude);
ZSHAPE_AVX2_DECLARATION(ShapeQuantize);
ZSHAPE_AVX2_DECLARATION(ShapeOffsetRing);
ZSHAPE_AVX2_DECLARATION(ShapeReverseRing);
ZSHAPE_AVX2_DECLARATION(ShapeSelfModulate);
ZSHAPE_AVX2_DECLARATION(ShapeSelfModulateTwice);
ZSHAPE_AVX2_DECLARATION(ShapePhaseModulate);
ZSHAPE_AVX2_DECLARATION(ShapePhaseModulateTwice);

#undef ZSHAPE_AVX2_DECLARATION

}  // namespace zkernel::avx2
