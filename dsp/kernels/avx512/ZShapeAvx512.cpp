// AVX-512 shape renderers: the bodies of dsp/kernels/wide/ZShapeWide.h over 16,
// 8 and 4 lanes, with this build's reads and phase steps.
#include "dsp/kernels/avx512/ZShapeAvx512.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/avx512/ZApproxAvx512.h"
#include "dsp/kernels/avx512/ZPhaseShapersAvx512.h"

namespace zkernel::avx512 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZShapeWide.h"

}  // namespace

void ShapeSkew(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
               int32_t n, bool cubic) {
  shape_lanes::shape_wide::Skew<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  shape_lanes::shape_wide::Curve<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeSqueeze(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                  int32_t n, bool cubic) {
  shape_lanes::shape_wide::Squeeze<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeHarmonic(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::HarmonicShape<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeHarmonicEdgeWindow(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<__m512, shape_lanes::shape_wide::Harmonic, true>(table, out, phases, params,
                                                                                     paramShift, n, cubic);
}

void ShapeHarmonicHann(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<__m512, shape_lanes::shape_wide::Harmonic, false>(table, out, phases, params,
                                                                                      paramShift, n, cubic);
}

void ShapeRingSine(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::RingSine<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeChirp(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  shape_lanes::shape_wide::ChirpShape<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeChirpEdgeWindow(const WavetableRef* table, float* out, const float* phases, const float* params,
                          int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<__m512, shape_lanes::shape_wide::Chirp, true>(table, out, phases, params,
                                                                                  paramShift, n, cubic);
}

void ShapeChirpHann(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                    int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<__m512, shape_lanes::shape_wide::Chirp, false>(table, out, phases, params,
                                                                                   paramShift, n, cubic);
}

void ShapeSCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                 int32_t n, bool cubic) {
  shape_lanes::shape_wide::SCurve<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeOffset(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                 int32_t n, bool cubic) {
  shape_lanes::shape_wide::OffsetShape<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeDoubleCycle(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::DoubleCycle<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeMirrorSkew(const WavetableRef* table, float* out, const float* phases, const float* params,
                     int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::MirrorSkew<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeMirrorCurve(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::MirrorCurve<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReflect(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                  int32_t n, bool cubic) {
  shape_lanes::shape_wide::Reflect<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReverseBlend(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::ReverseBlend<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeSignFlip(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::SignFlip<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeFoldAbove(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                    int32_t n, bool cubic) {
  shape_lanes::shape_wide::FoldAbove<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeFloor(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  shape_lanes::shape_wide::FloorShape<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeGate(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
               int32_t n, bool cubic) {
  shape_lanes::shape_wide::Gate<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapePowerMagnitude(const WavetableRef* table, float* out, const float* phases, const float* params,
                         int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::PowerMagnitude<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeQuantize(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::QuantizeShape<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeOffsetRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                     int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::OffsetRing<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReverseRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::ReverseRing<__m512>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeSelfModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::SelfModulate<__m512>(table, out, phases, params, paramShift, n, cubic, 1);
}

void ShapeSelfModulateTwice(const WavetableRef* table, float* out, const float* phases, const float* params,
                            int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::SelfModulate<__m512>(table, out, phases, params, paramShift, n, cubic, 2);
}

void ShapePhaseModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                        int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::PhaseModulate<__m512>(table, out, phases, params, paramShift, n, cubic, 8.0f, 1);
}

void ShapePhaseModulateTwice(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::PhaseModulate<__m512>(table, out, phases, params, paramShift, n, cubic, 2.0f, 2);
}

void ShapePhaseBend(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::PhaseCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::BendStep{});
}

void ShapePhaseBendHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                        int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::BendStep{});
}

void ShapePhaseSqueeze(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::PhaseCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::SqueezeStep{});
}

void ShapePhaseMultiplyHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                            int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::Harmonic{});
}

void ShapePhaseQuadraticHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                             int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end, shape_lanes::shape_wide::Chirp{});
}

void ShapePhaseSCurve(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::PhaseCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::SCurveStep{});
}

void ShapePhaseSCurveHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                          int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::SCurveStep{});
}

void ShapePhaseTwoRampsHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                            int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::TwoRampsStep{});
}

void ShapePhaseCurvedTriangle(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::PhaseCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::CurvedTriangleStep{});
}

void ShapePhaseCurvedTriangleHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                                  int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::CurvedTriangleStep{});
}

void ShapePhaseReflect(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::PhaseCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::ReflectStep{});
}

void CrossfadeInPlace(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::ReverseBlendStep{});
}

void FoldValueAboveThreshold(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::FoldAboveStep{});
}

void ApplySignedPowerCurve(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::SignedPowerStep{});
}

void ApplySignedPowerCurveHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                               int32_t* position, int32_t end) {
  shape_lanes::ValueCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::SignedPowerStep{});
}

void CrossfadeToProductInPlace(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::ReverseRingStep{});
}

}  // namespace zkernel::avx512
