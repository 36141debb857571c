// AVX2 shape renderers: the bodies of dsp/kernels/wide/ZShapeWide.h over 8
// and 4 lanes, with this build's reads and phase steps.
#include "dsp/kernels/avx2/ZShapeAvx2.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/avx2/ZApproxAvx2.h"
#include "dsp/kernels/avx2/ZPhaseShapersAvx2.h"

namespace zkernel::avx2 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZShapeWide.h"

}  // namespace

void ShapeSkew(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
               int32_t n, bool cubic) {
  shape_lanes::shape_wide::Skew<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  shape_lanes::shape_wide::Curve<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeSqueeze(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                  int32_t n, bool cubic) {
  shape_lanes::shape_wide::Squeeze<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeHarmonic(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::HarmonicShape<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeHarmonicEdgeWindow(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<__m256, shape_lanes::shape_wide::Harmonic, true>(table, out, phases, params,
                                                                                     paramShift, n, cubic);
}

void ShapeHarmonicHann(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<__m256, shape_lanes::shape_wide::Harmonic, false>(table, out, phases, params,
                                                                                      paramShift, n, cubic);
}

void ShapeRingSine(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::RingSine<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeChirp(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  shape_lanes::shape_wide::ChirpShape<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeChirpEdgeWindow(const WavetableRef* table, float* out, const float* phases, const float* params,
                          int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<__m256, shape_lanes::shape_wide::Chirp, true>(table, out, phases, params,
                                                                                  paramShift, n, cubic);
}

void ShapeChirpHann(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                    int32_t n, bool cubic) {
  shape_lanes::shape_wide::Windowed<__m256, shape_lanes::shape_wide::Chirp, false>(table, out, phases, params,
                                                                                   paramShift, n, cubic);
}

void ShapeSCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                 int32_t n, bool cubic) {
  shape_lanes::shape_wide::SCurve<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeOffset(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                 int32_t n, bool cubic) {
  shape_lanes::shape_wide::OffsetShape<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeDoubleCycle(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::DoubleCycle<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeMirrorSkew(const WavetableRef* table, float* out, const float* phases, const float* params,
                     int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::MirrorSkew<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeMirrorCurve(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::MirrorCurve<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReflect(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                  int32_t n, bool cubic) {
  shape_lanes::shape_wide::Reflect<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReverseBlend(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::ReverseBlend<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeSignFlip(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::SignFlip<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeFoldAbove(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                    int32_t n, bool cubic) {
  shape_lanes::shape_wide::FoldAbove<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeFloor(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  shape_lanes::shape_wide::FloorShape<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeGate(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
               int32_t n, bool cubic) {
  shape_lanes::shape_wide::Gate<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapePowerMagnitude(const WavetableRef* table, float* out, const float* phases, const float* params,
                         int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::PowerMagnitude<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeQuantize(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  shape_lanes::shape_wide::QuantizeShape<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeOffsetRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                     int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::OffsetRing<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeReverseRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::ReverseRing<__m256>(table, out, phases, params, paramShift, n, cubic);
}

void ShapeSelfModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::SelfModulate<__m256>(table, out, phases, params, paramShift, n, cubic, 1);
}

void ShapeSelfModulateTwice(const WavetableRef* table, float* out, const float* phases, const float* params,
                            int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::SelfModulate<__m256>(table, out, phases, params, paramShift, n, cubic, 2);
}

void ShapePhaseModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                        int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::PhaseModulate<__m256>(table, out, phases, params, paramShift, n, cubic, 8.0f, 1);
}

void ShapePhaseModulateTwice(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t paramShift, int32_t n, bool cubic) {
  shape_lanes::shape_wide::PhaseModulate<__m256>(table, out, phases, params, paramShift, n, cubic, 2.0f, 2);
}

}  // namespace zkernel::avx2
