/*
 * Reads a wavetable with linear or cubic interpolation, at phases the caller supplies or at those
 * of a 32-bit accumulator, and also renders that accumulator as a bare ramp. The accumulator
 * renderers convert phase and increment to fixed point once, then rely on unsigned wrap to start
 * the next period without a branch. They keep no state between calls: the phase reached after n
 * samples is the return value.
 */
#include "dsp/kernels/sse/ZWavetableSse.h"

#include <emmintrin.h>

#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/sse/ZPhaseShapersSse.h"
#include "dsp/kernels/sse/ZWavetableMask.h"

namespace zkernel::sse {

namespace {

constexpr double kToPeriods = 2.3283064370807974e-10;  // the double nearest 1 / (2^32 - 1)
constexpr float kFractionScale = 0x1p-19f;
constexpr float kPhasorReturnScale = 0x1p-32f;

// Fraction of d (integer part truncated toward zero into 32 bits) times
// 2^32 - 1, truncated into 64 bits, low 32 bits kept. The conversions go
// through the instructions so that out-of-range values give their defined
// "integer indefinite" results instead of undefined behaviour.
uint32_t ToFixedPhase(double d) {
  const int32_t whole = _mm_cvttsd_si32(_mm_set_sd(d));
  const double fraction = d - static_cast<double>(whole);
  // A negative increment survives as its two's complement: -0.25 scales to -1073741823, kept as
  // 3221225473, so adding it steps the phase backwards.
  const int64_t scaled = _mm_cvttsd_si64(_mm_set_sd(fraction * 4294967295.0));
  return static_cast<uint32_t>(static_cast<uint64_t>(scaled));
}

// The low 19 bits are the position between two samples; they fit a float exactly, so the result
// stays below 1.
inline float FixedFraction(uint32_t p) {
  return static_cast<float>(static_cast<int32_t>(p & 0x7FFFFu)) * kFractionScale;
}

}  // namespace

void WavetableReadLinear(const WavetableRef* table, float* out, const float* phases, int32_t n) {
  ReadWavetableLinear(table->samples, out, phases, n);
}

void WavetableReadCubic(const WavetableRef* table, float* out, const float* phases, int32_t n) {
  ReadWavetableCubic(table->samples, out, phases, n);
}

// The accumulator is exact modulo 2^32, so the plain loop gives the same
// samples as four lanes stepping by 4d would.
double RenderPhasor(float* out, double phase, double increment, int32_t n) {
  uint32_t p = ToFixedPhase(phase);
  const uint32_t d = ToFixedPhase(increment);
  for (int32_t i = 0; i < n; ++i) {
    out[i] = static_cast<float>(static_cast<double>(p) * kToPeriods);
    p += d;
  }
  // The float rounds p to 24 significant bits, so a p close to 2^32 returns exactly 1.0, which
  // ToFixedPhase maps back to 0.
  return static_cast<double>(static_cast<float>(p) * kPhasorReturnScale);
}

double RenderWavetableOscillatorLinear(const WavetableRef* table, float* out, double phase, double increment,
                                       int32_t n) {
  uint32_t p = ToFixedPhase(phase);
  const uint32_t d = ToFixedPhase(increment);
  const float* samples = table->samples;
  for (int32_t i = 0; i < n; ++i) {
    // The top 13 bits give 0..8191, so k + 1 can reach the guard sample 8192. Phase 0.25 becomes
    // 1073741823: k is 2047 and the fraction 524287/524288, practically sample 2048.
    const uint32_t k = p >> 19;
    const float a = samples[k];
    const float b = samples[k + 1];
    out[i] = a + (b - a) * FixedFraction(p);
    p += d;
  }
  return static_cast<double>(p) * kToPeriods;
}

double RenderWavetableOscillatorCubic(const WavetableRef* table, float* out, double phase, double increment,
                                      int32_t n) {
  uint32_t p = ToFixedPhase(phase);
  const uint32_t d = ToFixedPhase(increment);
  const float* samples = table->samples;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const uint32_t lane[4] = {p, p + d, p + 2 * d, p + 3 * d};
    int32_t k[4];
    for (int j = 0; j < 4; ++j) k[j] = static_cast<int32_t>(lane[j] >> 19);
    // The mask wraps the neighbours: for k = 0, offset -1 reads sample 8191.
    auto at = [&](int32_t offset) {
      return _mm_setr_ps(samples[(k[0] + offset) & kWavetableMask], samples[(k[1] + offset) & kWavetableMask],
                         samples[(k[2] + offset) & kWavetableMask], samples[(k[3] + offset) & kWavetableMask]);
    };
    const __m128 t =
        _mm_setr_ps(FixedFraction(lane[0]), FixedFraction(lane[1]), FixedFraction(lane[2]), FixedFraction(lane[3]));
    _mm_storeu_ps(out + i, CubicInterpolate(at(-1), at(0), at(1), at(2), t));
    p += 4 * d;
  }
  // The last zero to three samples are read unmasked, so the table must be readable from index -1
  // to 8193.
  for (; i < n; ++i) {
    const float* s = samples + (p >> 19);
    out[i] = CubicInterpolate(s[-1], s[0], s[1], s[2], FixedFraction(p));
    p += d;
  }
  return static_cast<double>(p) * kToPeriods;
}

}  // namespace zkernel::sse
