/*
 * Defines a slot for each of the 29 oscillator shapes and maps a shape's type number to its slot.
 * A caller that holds only the number asks ShapeKernelForType, tests the result for null and calls
 * through the slot; as all the slots share one signature, the call looks the same for every shape.
 * Nothing here changes after the slots and the table are set up.
 */
#include "dsp/kernels/ZShapeKernels.h"

#include "dsp/kernels/avx2/ZShapeAvx2.h"
#include "dsp/kernels/avx512/ZShapeAvx512.h"
#include "dsp/kernels/sse/ZShapeSse.h"

namespace zkernel {

// The slot of a shape kernel from its builds' namespaces (SSE, AVX2,
// AVX-512).
#define ZSHAPE_SLOT(name, sseBuild, avx2Build, avx512Build) \
  ZKERNEL_SLOT(name, sseBuild::name, avx2Build::name, avx512Build::name)

ZSHAPE_SLOT(ShapeSkew, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeCurve, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeSqueeze, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeHarmonic, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeHarmonicEdgeWindow, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeHarmonicHann, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeRingSine, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeChirp, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeChirpEdgeWindow, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeChirpHann, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeSCurve, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeOffset, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeDoubleCycle, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeMirrorSkew, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeMirrorCurve, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeReflect, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeReverseBlend, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeSignFlip, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeFoldAbove, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeFloor, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeGate, sse, avx2, avx512);
ZSHAPE_SLOT(ShapePowerMagnitude, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeQuantize, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeOffsetRing, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeReverseRing, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeSelfModulate, sse, avx2, avx512);
ZSHAPE_SLOT(ShapeSelfModulateTwice, sse, avx2, avx512);
ZSHAPE_SLOT(ShapePhaseModulate, sse, avx2, avx512);
ZSHAPE_SLOT(ShapePhaseModulateTwice, sse, avx2, avx512);

#undef ZSHAPE_SLOT

const ShapeKernelSlot* ShapeKernelForType(int32_t shapeType) {
  // Entry t - 1 belongs to type t, so the order must follow the header's numbering: type 13 reads
  // entry 12, ShapeDoubleCycle. An entry left out would still compile, shifting the later types
  // down by one and leaving a null at the end. The entries are addresses of slots, not of one
  // build's functions.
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
  // Type 0 would read entry -1 and type 30 entry 29, one past the end; both return null instead.
  if (shapeType < 1 || shapeType > kShapeTypeCount) return nullptr;
  return kByType[shapeType - 1];
}

}  // namespace zkernel
