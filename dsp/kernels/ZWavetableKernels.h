// Wavetable reads and phase-accumulator oscillators: the kernels that turn
// phases into samples of one single-cycle table.
//
// The table: 8192 float samples, one period, with three guard samples that
// its owner fills, at index -1 and at 8192 and 8193. A cyclic table holds
// samples 8191, 0 and 1 there; a table that must not wrap holds 0, 8191 and
// 8191. The kernels never write the table; the owner must not rewrite it
// (guards included) while a kernel reads it. Several threads may read one
// table at once.
//
// Phases of the table reads are floats in periods: 0 starts the period,
// phases of 1 and more wrap (only the fraction counts). Negative phases
// wrap the same way (-0.25 reads what 0.75 reads).
//
// Which neighbours a read takes at the ends of the table: groups of four
// samples take them modulo 8192 (sample 8191 is followed by sample 0), the
// last zero to three samples of a call read them straight from the table
// and its guards. For a cyclic table both give the same value; for a table
// that must not wrap, a read within one sample of the end depends on where
// the sample falls in the call.
//
// The accumulator kernels keep their phase in the caller's double between
// calls and turn it into a 32-bit fixed-point phase (2^32 is one period):
// the fraction of the value (integer part truncated toward zero) times
// 4294967295, truncated to 64 bits, low 32 bits kept. A negative fraction
// wraps into the period; an increment of exactly 1 (or any whole number)
// becomes 0, so the phase stands still. Magnitudes of 2^31 and more do not
// convert meaningfully (memory stays safe).
//
// Common rules: a count of zero or less writes nothing; no alignment is
// required; no allocation, no lock, no throw: any thread may call them, the
// audio thread too.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

inline constexpr int32_t kWavetableLength = 8192;

// The field the wavetable kernels read their table through: the owner
// keeps `samples` pointed at sample 0 (so samples[-1] is the first guard)
// and may repoint it between calls; each call reads it once. It must not
// be null when a kernel is called with a count above zero.
struct WavetableRef {
  const float* samples = nullptr;
};

namespace zkernel {

// out[i] = a + (b - a) * f with x = phases[i] * 8192, k = floor(x),
// f = x - k, a and b the samples k and k + 1 (wrapped as described above).
// out may be exactly phases. NaN phases give NaN samples.
// Cost: n float multiply-adds and two table loads each, no allocation.
extern ZKernelSlot<void(const WavetableRef* table, float* out, const float* phases, int32_t n)> WavetableReadLinear;

// The four-point (Catmull-Rom) cubic through the samples k - 1 .. k + 2 at
// the same k and f: with y-1, y0, y1, y2 those samples, in float,
//   c1 = 0.5 (y1 - y-1); c2 = (y-1 + 2 y1) - 0.5 (5 y0 + y2);
//   c3 = 0.5 ((y2 - y-1) + 3 (y0 - y1)); out = ((c3 f + c2) f + c1) f + y0.
// f = 0 returns sample k unchanged. out may be exactly phases.
// Cost: about a dozen float operations and four table loads per sample.
extern ZKernelSlot<void(const WavetableRef* table, float* out, const float* phases, int32_t n)> WavetableReadCubic;

// The phase ramp of a 32-bit accumulator p (from `phase`, advanced by the
// fixed-point `increment` modulo 2^32): out[i] = p * 2.3283064370807974e-10
// in double, rounded to float (0 to 1; p = 2^32 - 1 gives 1.0). Returns the
// phase after the last sample in single precision: float(p) * 2^-32 widened
// to double, so a phase just short of a period returns 1.0, whose fraction
// the next call takes as 0. With n <= 0 it returns the converted start
// phase. Cost: one integer add and one multiply per sample.
extern ZKernelSlot<double(float* out, double phase, double increment, int32_t n)> RenderPhasor;

// A wavetable oscillator on the same accumulator: k = p >> 19 (the top 13
// bits), f = (p & 0x7FFFF) * 2^-19 in float; out[i] = a + (b - a) * f with
// a = samples[k], b = samples[k + 1] (the guard sample 8192 after 8191,
// for every sample of the call). Returns p * 2.3283064370807974e-10 in
// double after the last sample (the converted start phase for n <= 0).
// Cost: one integer add, a float multiply-add and two loads per sample.
extern ZKernelSlot<double(const WavetableRef* table, float* out, double phase, double increment, int32_t n)>
    RenderWavetableOscillatorLinear;

// As RenderWavetableOscillatorLinear with the cubic of WavetableReadCubic
// through samples k - 1 .. k + 2; groups of four consecutive samples take
// the neighbours modulo 8192, the last zero to three read the guards.
// Cost: about a dozen float operations and four loads per sample.
extern ZKernelSlot<double(const WavetableRef* table, float* out, double phase, double increment, int32_t n)>
    RenderWavetableOscillatorCubic;

}  // namespace zkernel
