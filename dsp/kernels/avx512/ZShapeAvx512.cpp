// AVX-512 shape renderers: the entries of
// dsp/kernels/wide/ZShapeWideEntries.h, the bodies of
// dsp/kernels/wide/ZShapeWide.h over 16, 8 and 4 lanes, with this build's
// reads and phase steps; then the shaping cores only this build exposes.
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

#include "dsp/kernels/wide/ZShapeWideEntries.h"

// param must hold count values here, one for each element. The held form below runs the same
// BendStep, so a change to that step reaches both.
void ShapePhaseBend(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::PhaseCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::BendStep{});
}

// With first = 0 and shift = 0 this reads param[i], as the per-sample form does; a shift of 32
// acts as 0, because only its low five bits count.
void ShapePhaseBendHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                        int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::BendStep{});
}

void ShapePhaseSqueeze(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::PhaseCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::SqueezeStep{});
}

// Element numbers count from the start of out, not from *position, so first stays the same when a
// caller resumes: with first = 4 and shift = 2, element 16 takes param[5].
void ShapePhaseMultiplyHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                            int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::Harmonic{});
}

// Fewer than four elements make no group: with *position = 0 and end = 3 nothing is computed, and
// the caller has to finish all three.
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

// Apart from out equal to phase, the two must not overlap: with out = phase + 4, storing the first
// sixteen results would overwrite phase[16] to phase[19] before the next group loads them.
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

// Here phase carries sample values, not phases. With out = 0.2, phase = 0.6 and p = 0.25 the
// result is 0.2 + 0.4 * 0.25 = 0.3; p = 0 keeps out.
void CrossfadeInPlace(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::ReverseBlendStep{});
}

// The table read has to fill out before this runs, since the core takes its input from there.
void FoldValueAboveThreshold(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::FoldAboveStep{});
}

void ApplySignedPowerCurve(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::SignedPowerStep{});
}

// The same SignedPowerStep as the per-sample form, but each pass reshapes what out holds, so an
// element covered twice would be curved twice.
void ApplySignedPowerCurveHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                               int32_t* position, int32_t end) {
  shape_lanes::ValueCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::shape_wide::SignedPowerStep{});
}

// The target is the product, not phase itself: with out = 0.5, phase = 0.4 and p = 0.5 the product
// is 0.2 and the result 0.5 - 0.3 * 0.5 = 0.35. At p = 1 only the product remains.
void CrossfadeToProductInPlace(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::shape_wide::ReverseRingStep{});
}

}  // namespace zkernel::avx512
