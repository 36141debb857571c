// AVX-512 table reads and phase steps: the entries of
// dsp/kernels/wide/ZPhaseShapersWideEntries.h, the bodies of
// dsp/kernels/wide/ZPhaseShapersWide.h over 16, 8 and 4 lanes; then the
// shaping cores only this build exposes.
#include "dsp/kernels/avx512/ZPhaseShapersAvx512.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/avx512/ZApproxAvx512.h"

namespace zkernel::avx512 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZPhaseShapersWide.h"

}  // namespace

#include "dsp/kernels/wide/ZPhaseShapersWideEntries.h"

// The parameter index counts from first, so a block may begin inside a held run: with first = 6
// and shift = 3, elements 0 and 1 take param[0] and elements 2 to 9 take param[1]. From *position
// = 0 to end = 31 the groups cover 16, 8 and 4 elements, leaving *position at 28 and elements 28
// to 30 to the caller.
void ShapePhaseSkewHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                        int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::phase_wide::KneeStep{});
}

void ShapePhaseFoldedSkewHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                              int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::phase_wide::FoldedKneeStep{});
}

void ShapePhaseOffsetHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                          int32_t* position, int32_t end) {
  shape_lanes::PhaseCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::phase_wide::OffsetStep{});
}

// out is an input too, so it must already hold the values to scale. With p = 0.2 the phase is
// multiplied by 4, so phase 0.0625 reaches a quarter turn, where the sine is about 1.
void MultiplyByHarmonicSine(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::phase_wide::HarmonicSineStep{});
}

// Each pass multiplies out again, so the caller must go on from the stored *position and not
// repeat finished elements.
void MultiplyByHarmonicSineHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                                int32_t* position, int32_t end) {
  shape_lanes::ValueCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::phase_wide::HarmonicSineStep{});
}

}  // namespace zkernel::avx512
