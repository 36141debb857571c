// AVX-512 builds of the shape renderers of types 1 to 29, slots 5 to 33
// (dsp/kernels/ZShapeKernels.h says what each computes,
// dsp/kernels/wide/ZShapeWide.h how the wide builds compute it): 16 lanes
// while 16 samples remain, then one group of 8 and one of 4, then the last
// n & 3 one at a time as the SSE build does them. Declarations only: the slot file that includes this
// has no ISA flags.
#pragma once

#include <cstdint>

struct WavetableRef;

namespace zkernel::avx512 {

#define ZSHAPE_AVX512_DECLARATION(name)                                                                          \
  void name(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift, \
            int32_t n, bool cubic)

ZSHAPE_AVX512_DECLARATION(ShapeSkew);
ZSHAPE_AVX512_DECLARATION(ShapeCurve);
ZSHAPE_AVX512_DECLARATION(ShapeSqueeze);
ZSHAPE_AVX512_DECLARATION(ShapeHarmonic);
ZSHAPE_AVX512_DECLARATION(ShapeHarmonicEdgeWindow);
ZSHAPE_AVX512_DECLARATION(ShapeHarmonicHann);
ZSHAPE_AVX512_DECLARATION(ShapeRingSine);
ZSHAPE_AVX512_DECLARATION(ShapeChirp);
ZSHAPE_AVX512_DECLARATION(ShapeChirpEdgeWindow);
ZSHAPE_AVX512_DECLARATION(ShapeChirpHann);
ZSHAPE_AVX512_DECLARATION(ShapeSCurve);
ZSHAPE_AVX512_DECLARATION(ShapeOffset);
ZSHAPE_AVX512_DECLARATION(ShapeDoubleCycle);
ZSHAPE_AVX512_DECLARATION(ShapeMirrorSkew);
ZSHAPE_AVX512_DECLARATION(ShapeMirrorCurve);
ZSHAPE_AVX512_DECLARATION(ShapeReflect);
ZSHAPE_AVX512_DECLARATION(ShapeReverseBlend);
ZSHAPE_AVX512_DECLARATION(ShapeSignFlip);
ZSHAPE_AVX512_DECLARATION(ShapeFoldAbove);
ZSHAPE_AVX512_DECLARATION(ShapeFloor);
ZSHAPE_AVX512_DECLARATION(ShapeGate);
ZSHAPE_AVX512_DECLARATION(ShapePowerMagnitude);
ZSHAPE_AVX512_DECLARATION(ShapeQuantize);
ZSHAPE_AVX512_DECLARATION(ShapeOffsetRing);
ZSHAPE_AVX512_DECLARATION(ShapeReverseRing);
ZSHAPE_AVX512_DECLARATION(ShapeSelfModulate);
ZSHAPE_AVX512_DECLARATION(ShapeSelfModulateTwice);
ZSHAPE_AVX512_DECLARATION(ShapePhaseModulate);
ZSHAPE_AVX512_DECLARATION(ShapePhaseModulateTwice);

#undef ZSHAPE_AVX512_DECLARATION

// The shaping cores of this build (not table slots: the kernels of this
// build run their steps, and tests call them directly), in the two forms
// of ZPhaseShapersAvx512.h. The phase cores write the shaped phase; the
// value cores rewrite out in place: FoldValueAboveThreshold and
// ApplySignedPowerCurve shape table values, CrossfadeInPlace (out + (phase
// - out) p) and CrossfadeToProductInPlace (out + (out phase - out) p) take
// the mirrored reads in phase.
void ShapePhaseBend(float* out, const float* phase, const float* param, int32_t count);
void ShapePhaseBendHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                        int32_t* position, int32_t end);
void ShapePhaseSqueeze(float* out, const float* phase, const float* param, int32_t count);
void ShapePhaseMultiplyHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                            int32_t* position, int32_t end);
void ShapePhaseQuadraticHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                             int32_t* position, int32_t end);
void ShapePhaseSCurve(float* out, const float* phase, const float* param, int32_t count);
void ShapePhaseSCurveHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                          int32_t* position, int32_t end);
void ShapePhaseTwoRampsHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                            int32_t* position, int32_t end);
void ShapePhaseCurvedTriangle(float* out, const float* phase, const float* param, int32_t count);
void ShapePhaseCurvedTriangleHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                                  int32_t* position, int32_t end);
void ShapePhaseReflect(float* out, const float* phase, const float* param, int32_t count);
void CrossfadeInPlace(float* out, const float* phase, const float* param, int32_t count);
void FoldValueAboveThreshold(float* out, const float* phase, const float* param, int32_t count);
void ApplySignedPowerCurve(float* out, const float* phase, const float* param, int32_t count);
void ApplySignedPowerCurveHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                               int32_t* position, int32_t end);
void CrossfadeToProductInPlace(float* out, const float* phase, const float* param, int32_t count);

}  // namespace zkernel::avx512
