// The block passes of transcendental maths behind dsp/ZVectorMath.h, slots
// of the vector kernel table (see ZKernelSlot.h). Each gives the bits of
// SLEEF's 1.0-ULP SSE2 entry of its function, two doubles or four floats a
// call, and where a wider build gives exactly those bits, runs the widest
// the level runs: SLEEF's deterministic builds without fused multiply-add
// ("cinz"), AVX in the AVX2 build (four doubles or eight floats a call) and
// AVX-512F in the AVX-512 build (eight or sixteen). They give the SSE2
// entries' bits for every argument: the float builds were compared over
// all 2^32 arguments, the double ones over 2^28 random bit patterns a
// function and as many over the magnitudes 2^-30 to 2^12 and a sweep
// around 1, the powers over 2^28 random pairs. SLEEF's AVX-512 logarithms
// return a NaN that carries the argument's bits for a negative or NaN
// argument; their passes write the default NaN there, as the SSE2 entries
// do for every argument.
//
// The sine and cosine stay on the SSE2 entries at every level: those take
// one range reduction for all the lanes of a call, the longer one as soon
// as one lane needs it (from |x| = 125 in float), which moves the other
// lanes' results by an ulp now and then; a wider call would group
// the lanes otherwise and so change bits.
//
// Arguments as zvmath's: out may be exactly in (or either argument of
// the powers); a count of zero or less does nothing; no alignment; the
// last count % lanes values go through one more call on a copy padded with
// ones. Never allocates, locks or throws.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

using DoublePass = ZKernelSlot<void(const double* in, double* out, int32_t count)>;
using DoublePass2 = ZKernelSlot<void(const double* a, const double* b, double* out, int32_t count)>;
using FloatPass = ZKernelSlot<void(const float* in, float* out, int32_t count)>;
using FloatPass2 = ZKernelSlot<void(const float* a, const float* b, float* out, int32_t count)>;

// Slots 162-169: cos, sin, log, exp, cosh, atan, tanh and pow of doubles.
extern DoublePass CosPass;
extern DoublePass SinPass;
extern DoublePass LogPass;
extern DoublePass ExpPass;
extern DoublePass CoshPass;
extern DoublePass AtanPass;
extern DoublePass TanhPass;
extern DoublePass2 PowPass;
// Slots 170-176: cos, sin, log, exp, tanh, atan and pow of floats.
extern FloatPass CosFPass;
extern FloatPass SinFPass;
extern FloatPass LogFPass;
extern FloatPass ExpFPass;
extern FloatPass TanhFPass;
extern FloatPass AtanFPass;
extern FloatPass2 PowFPass;

}  // namespace zkernel
