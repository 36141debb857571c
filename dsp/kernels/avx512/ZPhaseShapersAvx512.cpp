// AVX-512 table reads and phase steps: the bodies of
// dsp/kernels/wide/ZPhaseShapersWide.h over 16, 8 and 4 lanes.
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

void ReadWavetableLinear(const float* table, float* out, const float* phases, int32_t n) {
  shape_lanes::phase_wide::ReadLinear<__m512>(table, out, phases, n);
}

void ReadWavetableCubic(const float* table, float* out, const float* phases, int32_t n) {
  shape_lanes::phase_wide::ReadCubic<__m512>(table, out, phases, n);
}

void ShapePhaseKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Knee<__m512>(out, phases, params, start, shift, n);
}

void ShapePhaseMirrorKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift,
                          int32_t n) {
  shape_lanes::phase_wide::MirrorKnee<__m512>(out, phases, params, start, shift, n);
}

void OffsetPhase(float* out, const float* in, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Offset<__m512>(out, in, params, start, shift, n);
}

void QuantizePhase(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Quantize<__m512>(out, phases, params, start, shift, n);
}

void MultiplyPhaseSine(float* data, const float* phases, const float* params, int32_t start, int32_t shift,
                       int32_t n) {
  shape_lanes::phase_wide::MultiplySine<__m512>(data, phases, params, start, shift, n);
}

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

void MultiplyByHarmonicSine(float* out, const float* phase, const float* param, int32_t count) {
  shape_lanes::ValueCorePerSample<__m512>(out, phase, param, count, shape_lanes::phase_wide::HarmonicSineStep{});
}

void MultiplyByHarmonicSineHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                                int32_t* position, int32_t end) {
  shape_lanes::ValueCoreHeld<__m512>(out, phase, param, first, shift, position, end,
                                     shape_lanes::phase_wide::HarmonicSineStep{});
}

}  // namespace zkernel::avx512
