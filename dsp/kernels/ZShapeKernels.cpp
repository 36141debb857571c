#include "dsp/kernels/ZShapeKernels.h"

#include "dsp/kernels/sse/ZShapeSse.h"

namespace zkernel {

// The AVX2 and AVX-512 builds are not written yet: every tier runs the SSE
// build until they are.
#define ZSHAPE_SLOT(name) ZKERNEL_SLOT(name, sse::name, sse::name, sse::name)

ZSHAPE_SLOT(ShapeSkew);
ZSHAPE_SLOT(ShapeCurve);
ZSHAPE_SLOT(ShapeSqueeze);
ZSHAPE_SLOT(ShapeHarmonic);
ZSHAPE_SLOT(ShapeHarmonicEdgeWindow);
ZSHAPE_SLOT(ShapeHarmonicHann);
ZSHAPE_SLOT(ShapeRingSine);
ZSHAPE_SLOT(ShapeChirp);
ZSHAPE_SLOT(ShapeChirpEdgeWindow);
ZSHAPE_SLOT(ShapeChirpHann);
ZSHAPE_SLOT(ShapeSCurve);
ZSHAPE_SLOT(ShapeOffset);
ZSHAPE_SLOT(ShapeDoubleCycle);
ZSHAPE_SLOT(ShapeMirrorSkew);
ZSHAPE_SLOT(ShapeMirrorCurve);
ZSHAPE_SLOT(ShapeReflect);
ZSHAPE_SLOT(ShapeReverseBlend);
ZSHAPE_SLOT(ShapeSignFlip);
ZSHAPE_SLOT(ShapeFoldAbove);
ZSHAPE_SLOT(ShapeFloor);
ZSHAPE_SLOT(ShapeGate);
ZSHAPE_SLOT(ShapePowerMagnitude);
ZSHAPE_SLOT(ShapeQuantize);
ZSHAPE_SLOT(ShapeOffsetRing);
ZSHAPE_SLOT(ShapeReverseRing);
ZSHAPE_SLOT(ShapeSelfModulate);
ZSHAPE_SLOT(ShapeSelfModulateTwice);
ZSHAPE_SLOT(ShapePhaseModulate);
ZSHAPE_SLOT(ShapePhaseModulateTwice);

#undef ZSHAPE_SLOT

const ShapeKernelSlot* ShapeKernelForType(int32_t shapeType) {
  static const ShapeKernelSlot* const kByType[kShapeTypeCount] = {
      &ShapeSkew,
      &ShapeCurve,
      &ShapeSqueeze,
      &ShapeHarmonic,
      &ShapeHarmonicEdgeWindow,
      &ShapeHarmonicHann,
      &ShapeRingSine,
      &ShapeChirp,
      &ShapeChirpEdgeWindow,
      &ShapeChirpHann,
      &ShapeSCurve,
      &ShapeOffset,
      &ShapeDoubleCycle,
      &ShapeMirrorSkew,
      &ShapeMirrorCurve,
      &ShapeReflect,
      &ShapeReverseBlend,
      &ShapeSignFlip,
      &ShapeFoldAbove,
      &ShapeFloor,
      &ShapeGate,
      &ShapePowerMagnitude,
      &ShapeQuantize,
      &ShapeOffsetRing,
      &ShapeReverseRing,
      &ShapeSelfModulate,
      &ShapeSelfModulateTwice,
      &ShapePhaseModulate,
      &ShapePhaseModulateTwice,
  };
  if (shapeType < 1 || shapeType > kShapeTypeCount) return nullptr;
  return kByType[shapeType - 1];
}

}  // namespace zkernel
