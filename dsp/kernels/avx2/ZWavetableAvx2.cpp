// AVX2 wavetable reads and oscillators: the bodies of
// dsp/kernels/wide/ZWavetableWide.h over 8 and 4 lanes.
#include "dsp/kernels/avx2/ZWavetableAvx2.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/avx2/ZPhaseShapersAvx2.h"

namespace zkernel::avx2 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZWavetableWide.h"

}  // namespace

void WavetableReadLinear(const WavetableRef* table, float* out, const float* phases, int32_t n) {
  ReadWavetableLinear(table->samples, out, phases, n);
}

void WavetableReadCubic(const WavetableRef* table, float* out, const float* phases, int32_t n) {
  ReadWavetableCubic(table->samples, out, phases, n);
}

double RenderPhasor(float* out, double phase, double increment, int32_t n) {
  return shape_lanes::wavetable_wide::RenderPhasor<__m256>(out, phase, increment, n);
}

double RenderWavetableOscillatorLinear(const WavetableRef* table, float* out, double phase, double increment,
                                       int32_t n) {
  return shape_lanes::wavetable_wide::RenderOscillatorLinear<__m256>(table->samples, out, phase, increment, n);
}

double RenderWavetableOscillatorCubic(const WavetableRef* table, float* out, double phase, double increment,
                                      int32_t n) {
  return shape_lanes::wavetable_wide::RenderOscillatorCubic<__m256>(table->samples, out, phase, increment, n);
}

}  // namespace zkernel::avx2
