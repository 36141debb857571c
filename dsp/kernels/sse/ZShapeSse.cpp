/*
 * Reads a wavetable under a shape parameter that bends either the phase before the read or the
 * sample after it. Phase shapers write the bent phases into out and read the table over out in
 * place. The others read first, then change, multiply or re-read the sample, with chunk-sized
 * stack arrays where two signals must exist at once. The parameter index comes from the position
 * in the whole block, so chunked code adds the chunk's first sample. Windows, sign flip and the
 * two ring forms on shifted or sine phases return to phases after out is written, so there the two
 * arrays must be distinct.
 */
#include "dsp/kernels/sse/ZShapeSse.h"

#include <algorithm>
#include <cmath>

#include "dsp/kernels/ZWavetableKernels.h"
#include "dsp/kernels/sse/ZPhaseShapersSse.h"
#include "dsp/kernels/sse/ZWavetableSse.h"

namespace zkernel::sse {

namespace {

// Types that need a second array of reads work through the block in
// chunks of this many samples, so their scratch fits on the stack. The
// chunks are whole groups of four, so a chunked block takes the same
// group and one-at-a-time roads as an unchunked one would.
constexpr int32_t kShapeChunk = 256;

// 2 pi and 4 pi rounded to float, for the windows' float road.
constexpr float kTwoPi = 6.2831855f;
constexpr float kFourPi = 12.566371f;

// The interpolation choice is made once per call, not per sample; out may equal phases, which the
// in-place reads below rely on.
inline void Read(const float* table, float* out, const float* phases, int32_t n, bool cubic) {
  if (cubic) {
    ReadWavetableCubic(table, out, phases, n);
  } else {
    ReadWavetableLinear(table, out, phases, n);
  }
}

// With this operand order a NaN passes through unchanged, since both comparisons are false and v
// is kept.
inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

// The shape pattern: every shaped phase into out, then one read in place.
template <typename Phi>
void ShapeThenRead(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                   int32_t n, bool cubic, Phi phi) {
  if (n <= 0) return;
  // Shift counts of 32 or more are undefined for a 32-bit index, so only the low five bits count,
  // the same rule as in the shared phase helpers.
  shift &= 31;
  for (int32_t i = 0; i < n; ++i) out[i] = phi(phases[i], params[i >> shift]);
  Read(table->samples, out, out, n, cubic);
}

// The change pattern: the read at the unshaped phase, then g(y, x, p).
template <typename Change>
void ReadThenChange(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                    int32_t n, bool cubic, Change change) {
  if (n <= 0) return;
  shift &= 31;
  // The read overwrites out while change still needs the original phase afterwards, so the phase
  // cannot be kept in out here.
  Read(table->samples, out, phases, n, cubic);
  for (int32_t i = 0; i < n; ++i) out[i] = change(out[i], phases[i], params[i >> shift]);
}

// Calls body(first, count) for the chunks of a block.
template <typename Body>
void InChunks(int32_t n, Body body) {
  // A block of 600 gives chunks at 0, 256 and 512 with 256, 256 and 88 samples; a count of zero or
  // less never calls body.
  for (int32_t first = 0; first < n; first += kShapeChunk) body(first, std::min(kShapeChunk, n - first));
}

// Windows of the unshaped phase. Groups of four evaluate the cosine in
// float; the last zero to three samples in double, converted to float.
float EdgeWindowFloat(float x) {
  // Raised-cosine fades over the first and last quarter with a flat middle: x = 0 gives 0, 0.125
  // gives 0.5 and 0.25 reaches 1. The upper branch gives 1 at 0.75 and returns to 0 at 1, so the
  // pieces join without a step.
  if (x < 0.25f) return 0.5f - 0.5f * std::cos(kFourPi * x);
  if (x > 0.75f) return 0.5f - 0.5f * std::cos(kFourPi * x - kTwoPi);
  return 1.0f;
}

float EdgeWindowDouble(float x) {
  const double xd = x;
  // The quarter limits are still tested on the float x, so both precisions choose the same branch
  // for a given phase.
  if (x < 0.25f) return static_cast<float>(0.5 - 0.5 * std::cos(12.566370614359172 * xd));
  if (x > 0.75f) return static_cast<float>(0.5 - 0.5 * std::cos(12.566370614359172 * xd - 6.283185307179586));
  return 1.0f;
}

// One cosine period over the whole phase: 0 at x = 0, 1 at x = 0.5 and 0 again at x = 1.
float HannWindowFloat(float x) { return 0.5f - 0.5f * std::cos(kTwoPi * x); }

float HannWindowDouble(float x) {
  return static_cast<float>(0.5 - 0.5 * std::cos(6.283185307179586 * static_cast<double>(x)));
}

// For n = 10 the first 8 samples go through group and the last 2 through single. Neither loop runs
// for n <= 0, so callers need no check of their own.
void ApplyWindow(float* out, const float* phases, int32_t n, float (*group)(float), float (*single)(float)) {
  const int32_t grouped = n & ~3;
  int32_t i = 0;
  for (; i < grouped; ++i) out[i] *= group(phases[i]);
  for (; i < n; ++i) out[i] *= single(phases[i]);
}

inline float Harmonic(float x, float p) { return x * (15.0f * p + 1.0f); }
// The rate rises along the period with slope 1 + 30 p x: at p = 0.2 a phase of 0.5 becomes 0.5 + 3
// * 0.25 = 1.25, and a phase of 1 becomes 4.
inline float Chirp(float x, float p) { return x + 15.0f * p * (x * x); }

// The curve of types 2 and 15 on a phase a in 0..1.
inline float PhaseCurve(float a, float p, bool capAtOne) {
  // The exponent falls from 8 at p = 0 to 1 at p = 0.5, where the curve is the identity, then
  // rises to 8 at p = 1. For a = 0.5 that gives about 0.996, 0.5 and 0.004, so low p rushes
  // through the table early and high p late.
  if (p < 0.5f) {
    const float k = std::exp2(3.0f - 6.0f * p);
    return std::max(1.0f - std::pow(1.0f - a, k), 0.0f);
  }
  const float k = std::exp2(6.0f * p - 3.0f);
  const float phi = std::pow(a, k);
  return capAtOne ? std::min(phi, 1.0f) : phi;
}

// A phase above 1 yields 0 instead of a negative phase.
inline float Reversed(float x) { return std::max(1.0f - x, 0.0f); }

// Reads at a phase made from a sample: the sample clamped to -1..1, moved
// to 0..2 and scaled.
inline float ModulatedPhase(float y, float depth) { return (Clamp(y, -1.0f, 1.0f) + 1.0f) * depth; }

void PhaseModulate(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                   int32_t n, bool cubic, float depthScale, int32_t passes) {
  if (n <= 0) return;
  shift &= 31;
  const float* samples = table->samples;
  Read(samples, out, phases, n, cubic);
  for (int32_t pass = 0; pass < passes; ++pass) {
    for (int32_t i = 0; i < n; ++i) {
      const float p = params[i >> shift];
      // At p = 0 the depth is 0.5 and the sample range -1..1 maps to phases 0..1, so even then the
      // result is a re-read, not the plain table. At p = 1 a depthScale of 8 gives depth 8.5, and
      // phases reach 17 periods.
      out[i] = ModulatedPhase(out[i], depthScale * (p * p) + 0.5f);
    }
    Read(samples, out, out, n, cubic);
  }
}

// Types 17 and 25: A = R(x), B = R(max(1 - x, 0)), combined per sample.
template <typename Combine>
void WithReversedRead(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                      int32_t n, bool cubic, Combine combine) {
  if (n <= 0) return;
  shift &= 31;
  const float* samples = table->samples;
  InChunks(n, [&](int32_t first, int32_t count) {
    float reversed[kShapeChunk];
    float second[kShapeChunk];
    // Taken from phases before the read into out, so this pattern still works when out is the
    // phase array itself.
    for (int32_t j = 0; j < count; ++j) reversed[j] = Reversed(phases[first + j]);
    Read(samples, out + first, phases + first, count, cubic);
    Read(samples, second, reversed, count, cubic);
    for (int32_t j = 0; j < count; ++j)
      out[first + j] = combine(out[first + j], second[j], params[(first + j) >> shift]);
  });
}

// Types 26 and 27: z re-read from the sample `passes` times, blended by p.
void SelfModulate(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t shift,
                  int32_t n, bool cubic, int32_t passes) {
  // Needs passes of at least 1, because z is filled only inside the pass loop and the blend below
  // reads it.
  if (n <= 0) return;
  shift &= 31;
  const float* samples = table->samples;
  InChunks(n, [&](int32_t first, int32_t count) {
    float phase[kShapeChunk];
    float z[kShapeChunk];
    float* y = out + first;
    Read(samples, y, phases + first, count, cubic);
    const float* from = y;
    for (int32_t pass = 0; pass < passes; ++pass) {
      // Maps a sample of -1, 0 or 1 to phase 0, 0.5 or 1, so each pass stays within one table
      // period.
      for (int32_t j = 0; j < count; ++j) phase[j] = Clamp(0.5f * from[j] + 0.5f, 0.0f, 1.0f);
      Read(samples, z, phase, count, cubic);
      // Later passes feed on z, while y keeps the first read for the blend.
      from = z;
    }
    for (int32_t j = 0; j < count; ++j) {
      const float p = params[(first + j) >> shift];
      y[j] = y[j] + (z[j] - y[j]) * p;
    }
  });
}

}  // namespace

void ShapeSkew(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
               int32_t n, bool cubic) {
  if (n <= 0) return;
  // At p = 0.5 the knee sits at 0.5 and the phase stays as it was; at p = 0 the first half of the
  // table is squeezed into the first hundredth of the period.
  ShapePhaseKnee(out, phases, params, 0, paramShift, n);
  Read(table->samples, out, out, n, cubic);
}

void ShapeCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic,
                [](float x, float p) { return PhaseCurve(x, p, false); });
}

void ShapeSqueeze(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                  int32_t n, bool cubic) {
  if (n <= 0) return;
  const int32_t shift = paramShift & 31;
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(phases + i);
    // The whole table is played within the first w of the period, and w never falls below 0.01 for
    // p >= 0, which keeps the divisor away from zero. With p = 0.5, w is 0.505 and a phase of 0.25
    // becomes about 0.495.
    const __m128 w = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.99f), GatherParams(params, i, shift)), _mm_set1_ps(0.01f));
    // The mask turns lanes past w into phase 0, so the rest of the period holds the table's first
    // sample.
    _mm_storeu_ps(out + i, _mm_and_ps(_mm_cmple_ps(x, w), DivideRefined(x, w)));
  }
  for (; i < n; ++i) {
    const float x = phases[i];
    const float w = 0.99f * params[i >> shift] + 0.01f;
    out[i] = x <= w ? x / w : 0.0f;
  }
  Read(table->samples, out, out, n, cubic);
}

void ShapeHarmonic(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic, Harmonic);
}

void ShapeHarmonicEdgeWindow(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t paramShift, int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic, Harmonic);
  // The window uses the original phases, since out now holds samples; it follows the note's
  // period, not the faster harmonic one.
  ApplyWindow(out, phases, n, EdgeWindowFloat, EdgeWindowDouble);
}

void ShapeHarmonicHann(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic, Harmonic);
  ApplyWindow(out, phases, n, HannWindowFloat, HannWindowDouble);
}

void ShapeRingSine(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  if (n <= 0) return;
  Read(table->samples, out, phases, n, cubic);
  // Even at p = 0 the samples are multiplied by one full sine period, so no setting gives the
  // plain table.
  MultiplyPhaseSine(out, phases, params, 0, paramShift, n);
}

void ShapeChirp(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic, Chirp);
}

void ShapeChirpEdgeWindow(const WavetableRef* table, float* out, const float* phases, const float* params,
                          int32_t paramShift, int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic, Chirp);
  ApplyWindow(out, phases, n, EdgeWindowFloat, EdgeWindowDouble);
}

void ShapeChirpHann(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                    int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic, Chirp);
  ApplyWindow(out, phases, n, HannWindowFloat, HannWindowDouble);
}

void ShapeSCurve(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                 int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic, [](float x, float p) {
    // The exponent is 1 at p = 0.5, which leaves the phase as it was, and about 54.6 at p = 1,
    // which holds it near 0 and 1 and moves it quickly through the middle. Both halves give 0.5 at
    // x = 0.5, so they join there.
    const float k = std::exp(8.0f * p - 4.0f);
    if (x <= 0.5f) return 0.5f * std::pow(2.0f * x, k);
    return std::min(1.0f - 0.5f * std::pow(2.0f - 2.0f * x, k), 1.0f);
  });
}

void ShapeOffset(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                 int32_t n, bool cubic) {
  if (n <= 0) return;
  // The shifted phase can pass 1; it is left so because the table read wraps.
  OffsetPhase(out, phases, params, 0, paramShift, n);
  Read(table->samples, out, out, n, cubic);
}

void ShapeDoubleCycle(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  if (n <= 0) return;
  const int32_t shift = paramShift & 31;
  const __m128 one = _mm_set1_ps(1.0f);
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128 x = _mm_loadu_ps(phases + i);
    // Plays the table twice per period, the first pass ending at m. For p in 0..1, m stays within
    // 0.01..0.99, so neither m nor 1 - m is zero. With p = 0.5, a phase of 0.75 gives -0.25 / 0.5
    // + 1 = 0.5, the middle of the second pass.
    const __m128 m = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.98f), GatherParams(params, i, shift)), _mm_set1_ps(0.01f));
    const __m128 first = DivideRefined(x, m);
    const __m128 second = _mm_add_ps(DivideRefined(_mm_sub_ps(x, one), _mm_sub_ps(one, m)), one);
    // Both quotients are computed for each lane and the mask picks one; x equal to m belongs to
    // the second pass and starts it at phase 0.
    _mm_storeu_ps(out + i, SelectLanes(_mm_cmplt_ps(x, m), first, second));
  }
  for (; i < n; ++i) {
    const float x = phases[i];
    const float m = 0.98f * params[i >> shift] + 0.01f;
    out[i] = x < m ? x / m : (x - 1.0f) / (1.0f - m) + 1.0f;
  }
  Read(table->samples, out, out, n, cubic);
}

void ShapeMirrorSkew(const WavetableRef* table, float* out, const float* phases, const float* params,
                     int32_t paramShift, int32_t n, bool cubic) {
  if (n <= 0) return;
  // The fold makes the phase run from 1 down to 0 and back, so the table is heard backwards and
  // then forwards.
  ShapePhaseMirrorKnee(out, phases, params, 0, paramShift, n);
  Read(table->samples, out, out, n, cubic);
}

void ShapeMirrorCurve(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic,
                [](float x, float p) { return PhaseCurve(std::fabs(2.0f * x - 1.0f), p, true); });
}

void ShapeReflect(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                  int32_t n, bool cubic) {
  // With p = 0.3 the phase climbs to 0.3, jumps to 0.7 and runs back to 0. Only p = 0.5 turns
  // without a jump.
  ShapeThenRead(table, out, phases, params, paramShift, n, cubic,
                [](float x, float p) { return x < p ? x : Reversed(x); });
}

void ShapeReverseBlend(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  WithReversedRead(table, out, phases, params, paramShift, n, cubic,
                   [](float a, float b, float p) { return a + (b - a) * p; });
}

void ShapeSignFlip(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  // Compares the unshaped phase, not the sample: p sets where in the period the polarity changes.
  ReadThenChange(table, out, phases, params, paramShift, n, cubic,
                 [](float y, float x, float p) { return x <= p ? y : -y; });
}

void ShapeFoldAbove(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                    int32_t n, bool cubic) {
  ReadThenChange(table, out, phases, params, paramShift, n, cubic, [](float y, float, float p) {
    // Samples from m up to 1 are mirrored within that range, so y = m gives 1 and y = 1 gives m.
    // With p = 0.5, m is 0 and 0.25 becomes 0.75, while negative samples pass unchanged.
    const float m = 2.0f * p - 1.0f;
    return y < m ? y : 1.0f - y + m;
  });
}

void ShapeFloor(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                int32_t n, bool cubic) {
  ReadThenChange(table, out, phases, params, paramShift, n, cubic, [](float y, float, float p) {
    // Maps p in 0..1 onto the sample range: p = 0 puts the limit at -1, and p = 0.75 raises
    // whatever lies below 0.5 to 0.5.
    const float floor = 2.0f * p - 1.0f;
    return y > floor ? y : floor;
  });
}

void ShapeGate(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
               int32_t n, bool cubic) {
  ReadThenChange(table, out, phases, params, paramShift, n, cubic,
                 [](float y, float, float p) { return std::fabs(y) >= p ? y : 0.0f; });
}

void ShapePowerMagnitude(const WavetableRef* table, float* out, const float* phases, const float* params,
                         int32_t paramShift, int32_t n, bool cubic) {
  ReadThenChange(table, out, phases, params, paramShift, n, cubic, [](float y, float, float p) {
    // The exponent runs from about 1/20 at p = 0 through 1 at p = 0.5 to about 20 at p = 1, so low
    // p pushes magnitudes towards 1 and high p towards 0.
    const float k = std::exp2(8.643856f * p - 4.321928f);
    // The sign is taken off first because pow of a negative base with a fractional exponent is
    // NaN.
    return y >= 0.0f ? std::pow(y, k) : -std::pow(-y, k);
  });
}

void ShapeQuantize(const WavetableRef* table, float* out, const float* phases, const float* params, int32_t paramShift,
                   int32_t n, bool cubic) {
  if (n <= 0) return;
  // At p = 0 there are 2 steps, so a phase of 0.7 becomes floor(1.4) / 2 = 0.5; at p = 0.5 there
  // are 27.
  QuantizePhase(out, phases, params, 0, paramShift, n);
  Read(table->samples, out, out, n, cubic);
}

void ShapeOffsetRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                     int32_t paramShift, int32_t n, bool cubic) {
  if (n <= 0) return;
  const float* samples = table->samples;
  InChunks(n, [&](int32_t first, int32_t count) {
    float offset[kShapeChunk];
    float second[kShapeChunk];
    Read(samples, out + first, phases + first, count, cubic);
    // Passing first as the start index keeps the parameter lookup on block positions; with 0 each
    // chunk would begin again at params[0].
    OffsetPhase(offset, phases + first, params, first, paramShift, count);
    Read(samples, second, offset, count, cubic);
    for (int32_t j = 0; j < count; ++j) out[first + j] *= second[j];
  });
}

void ShapeReverseRing(const WavetableRef* table, float* out, const float* phases, const float* params,
                      int32_t paramShift, int32_t n, bool cubic) {
  // At p = 0 the plain read remains, and at p = 1 it becomes the product of the forward and
  // reversed reads.
  WithReversedRead(table, out, phases, params, paramShift, n, cubic,
                   [](float a, float b, float p) { return a + (a * b - a) * p; });
}

void ShapeSelfModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                       int32_t paramShift, int32_t n, bool cubic) {
  SelfModulate(table, out, phases, params, paramShift, n, cubic, 1);
}

void ShapeSelfModulateTwice(const WavetableRef* table, float* out, const float* phases, const float* params,
                            int32_t paramShift, int32_t n, bool cubic) {
  SelfModulate(table, out, phases, params, paramShift, n, cubic, 2);
}

void ShapePhaseModulate(const WavetableRef* table, float* out, const float* phases, const float* params,
                        int32_t paramShift, int32_t n, bool cubic) {
  PhaseModulate(table, out, phases, params, paramShift, n, cubic, 8.0f, 1);
}

void ShapePhaseModulateTwice(const WavetableRef* table, float* out, const float* phases, const float* params,
                             int32_t paramShift, int32_t n, bool cubic) {
  // Two passes at a scale of 2: the depth is at most 2.5 for p in 0..1, so each re-read spans up
  // to 5 periods, and the second takes its phase from the first one's result.
  PhaseModulate(table, out, phases, params, paramShift, n, cubic, 2.0f, 2);
}

}  // namespace zkernel::sse
