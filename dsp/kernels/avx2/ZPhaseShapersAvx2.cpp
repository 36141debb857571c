// AVX2 table reads and phase steps: the bodies of
// dsp/kernels/wide/ZPhaseShapersWide.h over 8 and 4 lanes.
#include "dsp/kernels/avx2/ZPhaseShapersAvx2.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/avx2/ZApproxAvx2.h"

namespace zkernel::avx2 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZPhaseShapersWide.h"

}  // namespace

void ReadWavetableLinear(const float* table, float* out, const float* phases, int32_t n) {
  shape_lanes::phase_wide::ReadLinear<__m256>(table, out, phases, n);
}

void ReadWavetableCubic(const float* table, float* out, const float* phases, int32_t n) {
  shape_lanes::phase_wide::ReadCubic<__m256>(table, out, phases, n);
}

void ShapePhaseKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Knee<__m256>(out, phases, params, start, shift, n);
}

void ShapePhaseMirrorKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift,
                          int32_t n) {
  shape_lanes::phase_wide::MirrorKnee<__m256>(out, phases, params, start, shift, n);
}

void OffsetPhase(float* out, const float* in, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Offset<__m256>(out, in, params, start, shift, n);
}

void QuantizePhase(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n) {
  shape_lanes::phase_wide::Quantize<__m256>(out, phases, params, start, shift, n);
}

void MultiplyPhaseSine(float* data, const float* phases, const float* params, int32_t start, int32_t shift,
                       int32_t n) {
  shape_lanes::phase_wide::MultiplySine<__m256>(data, phases, params, start, shift, n);
}

}  // namespace zkernel::avx2
