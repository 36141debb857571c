// AVX-512 wavetable reads and oscillators: the bodies of
// dsp/kernels/wide/ZWavetableWide.h over 16, 8 and 4 lanes.
#include "dsp/kernels/avx512/ZWavetableAvx512.h"

#include <immintrin.h>
#include <math.h>

#include <cstdint>

#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/avx512/ZPhaseShapersAvx512.h"

namespace zkernel::avx512 {
namespace {

#include "dsp/kernels/wide/ZShapeWideLanes.h"
#include "dsp/kernels/wide/ZWavetableWide.h"

}  // namespace

// The table is dereferenced before n is looked at, so it must be a valid pointer even for a call
// with n of 0.
void WavetableReadLinear(const WavetableRef* table, float* out, const float* phases, int32_t n) {
  ReadWavetableLinear(table->samples, out, phases, n);
}

void WavetableReadCubic(const WavetableRef* table, float* out, const float* phases, int32_t n) {
  ReadWavetableCubic(table->samples, out, phases, n);
}

double RenderPhasor(float* out, double phase, double increment, int32_t n) {
  // The template argument sets the widest lane group, sixteen floats. The phase and the increment
  // stay double although the output is float.
  return shape_lanes::wavetable_wide::RenderPhasor<__m512>(out, phase, increment, n);
}

// The phase comes in by value, so the caller's own copy does not move; besides the samples in out,
// the returned double is all that comes back. The cubic oscillator below has the same contract.
double RenderWavetableOscillatorLinear(const WavetableRef* table, float* out, double phase, double increment,
                                       int32_t n) {
  return shape_lanes::wavetable_wide::RenderOscillatorLinear<__m512>(table->samples, out, phase, increment, n);
}

double RenderWavetableOscillatorCubic(const WavetableRef* table, float* out, double phase, double increment,
                                      int32_t n) {
  return shape_lanes::wavetable_wide::RenderOscillatorCubic<__m512>(table->samples, out, phase, increment, n);
}

}  // namespace zkernel::avx512
