// Kernels that work element by element on float arrays with constant
// gains, offsets and bounds: scaling, accumulation, clamping, mixing two
// arrays, one source into two outputs, sums of squares over channels, a
// threshold test, sign flip and the complex product with a conjugate.
//
// Common rules: arithmetic is in float, each multiply and add rounded on
// its own in the order the formula reads (the SSE build never fuses them;
// the wider builds may, so their results may differ in the last bit). A
// count of zero or less touches nothing. No alignment is required. A
// destination may be exactly one of the sources (every source element i is
// read before element i is written), never a partial overlap. No state, no
// allocation, no lock, no throw: any thread may call them, the audio
// thread too. Cost: one pass over the arrays, no allocation, unless told
// otherwise.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

// True when some |x[i]| >= threshold, scanning from 0 and stopping at the
// first. A sample exactly at the threshold counts; a NaN sample never
// does, and a NaN threshold gives false. False for n <= 0.
// Cost: at most n compares.
extern ZKernelSlot<bool(const float* x, int32_t n, float threshold)> AnyAbsAtLeast;

// The bitwise OR of the bit patterns of a[0..n) and b[0..n), an exact
// integer that every build gives alike; 0 for n <= 0. A magnitude's bits
// never exceed the OR of the magnitudes' bits, so (result & 0x7fffffff)
// at most a bound's bits clears both arrays of any larger magnitude, NaN
// or infinity in one pass (the output clamp's test). Cost: one load and
// one OR per element and array in vector steps, no stores; at 32 elements
// about 40 instructions in the AVX2 build, at 512 about 300.
extern ZKernelSlot<uint32_t(const float* a, const float* b, int32_t n)> BitwiseOrPair;

// The largest magnitude of a[0..n) and b[0..n), as zvec::MaxAbs(a, b, n)
// gives it bit for bit in every build: a NaN never replaces the running
// value, of equal values (a denormal read as zero among them) the running
// one stays, so the order of folding is free; 0 for n <= 0. Cost: one
// load, mask and maximum per element and array in vector steps, no
// stores; at 32 elements about 35 instructions in the AVX2 build, where
// the SSE build takes about 90 (the slot meters' peak).
extern ZKernelSlot<float(const float* a, const float* b, int32_t n)> MaxAbsPair;

// Flips the sign bit of x[i]: +0 and -0 swap, NaN payloads stay; not 0 - x.
// Cost: n bit flips.
extern ZKernelSlot<void(float* x, int32_t n)> NegateInPlace;

// dst[i] = src[i] * gain: the bits of zvec::MultiplyConstant (the same
// single rounding), in the table's vector width; dst may be src. Cost: n
// multiplies; at 32 elements about 15 instructions in the AVX2 build, where
// the vector library's SSE pass takes about 30.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float gain)> Scale;

// dst[i] = the correctly rounded square root of src[i]: the bits of
// zvec::Sqrt (the processor's square root, a negative argument's default
// NaN), in the table's vector width; dst may be src. Cost: n square roots;
// at 32 elements about 20 instructions in the AVX2 build, where the vector
// library's SSE pass takes about 60.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n)> SquareRoot;

// dst[i] = dst[i] + src[i]: the values of zvec::Add(src, dst, n) (any NaN
// for a NaN), in the table's vector width. Cost: n additions; at 32
// elements about 17 instructions in the AVX2 build, where the vector
// library's SSE pass takes about 40.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n)> AddInPlace;

// A delay ring's run exchanged with a block formed on its way in (the
// trims' delayed taps): out[i] = run[i], then run[i] = src[i] * gain, with
// the sign bit flipped where negate. A gain of exactly 1 takes src[i]'s own
// bits, no multiply: the bits of zvec::MultiplyConstant (or a copy) and
// then NegateInPlace, and a copy of the run's. run, src and out are three
// distinct arrays. Cost: one pass over the three; at 32 elements about 30
// instructions in the AVX2 build, where the three calls it stands for took
// about 70.
extern ZKernelSlot<void(float* run, const float* src, float* out, int32_t n, float gain, bool negate)>
    ExchangeScaled;

// ExchangeScaled on two channels in one call (a stereo trim's two delayed
// taps), each with its own sign flip: each run and output the bits
// ExchangeScaled gives them. The six arrays are distinct, but src1 may be
// src2. Cost: as two ExchangeScaled calls less one call's set-up.
extern ZKernelSlot<void(float* run1, float* run2, const float* src1, const float* src2, float* out1, float* out2,
                        int32_t n, float gain, bool negate1, bool negate2)>
    ExchangeScaledPair;

// dst[i] = src[i] - floor(src[i]), floor toward minus infinity: -0.25 gives
// 0.75. A negative value too small to leave a float step below 1 gives 1.
// Cost: n library floor calls and subtractions.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n)> FractionalPart;

// dst[i] = c - src[i]. Cost: n subtractions.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float c)> SubtractFromConstant;

// dst[i] = max(min(src[i], hi), lo): hi first, so a NaN input leaves as
// max(hi, lo) and every output is lo when lo > hi. Cost: n compares.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float lo, float hi)> ClampRange;

// ClampRange in place on two channels in one call, each the bits of its
// own ClampRange. The clamp of a clamped value is that value, so the two
// may even be one array. Cost: as two ClampRange calls less one call's
// set-up.
extern ZKernelSlot<void(float* x1, float* x2, int32_t n, float lo, float hi)> ClampRangePair;

// How far x runs within lo <= x[i] < hi from its start, in whole groups of
// four: 4 k for the first k groups of four that lie within (a NaN lies
// without), the elements past the last whole group untested. Cost: two
// compares an element, at most one group of the processor's width past the
// run's end.
extern ZKernelSlot<int32_t(const float* x, int32_t n, float lo, float hi)> RunOfFoursInRange;

// dst[i] = dst[i] + src[i] * gain. src may be dst (gain 1 doubles it).
// Cost: n multiplies and adds, no allocation.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float gain)> AddScaled;

// AddScaled on two channels in one call: dst1[i] += src1[i] * gain and
// dst2[i] += src2[i] * gain, each output the bits AddScaled gives it. Each
// element's loads precede its stores, so a source may be its own output
// but not the other channel's (there the two calls in turn would read the
// first one's sum), and the outputs are distinct. Cost: as two AddScaled
// calls less one call's set-up.
extern ZKernelSlot<void(float* dst1, float* dst2, const float* src1, const float* src2, int32_t n, float gain)>
    AddScaledPair;

// dst[i] = (src[i] + offset) * scale. Cost: n adds and multiplies.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float offset, float scale)> OffsetThenScale;

// dst[i] = max(min((src[i] + offset) * scale, hi), lo), bounds as ClampRange.
// Cost: n adds, multiplies and compares.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float offset, float scale, float lo, float hi)>
    OffsetScaleClamp;

// dst[i] = src[i] * scale + offset. Cost: n multiplies and adds.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float scale, float offset)> ScaleAndOffset;

// out1[i] = out2[i] = src[i] * gain, one product stored twice.
// Cost: n multiplies, two stores each.
extern ZKernelSlot<void(float* out1, float* out2, const float* src, int32_t n, float gain)> ScaleIntoPair;

// out1[i] += p; out2[i] += p with the one product p = src[i] * gain.
// Cost: n multiplies and 2n adds.
extern ZKernelSlot<void(float* out1, float* out2, const float* src, int32_t n, float gain)> AddScaledIntoPair;

// out1[i] = out2[i] = a[i] * b[i]. Cost: n multiplies, two stores each.
extern ZKernelSlot<void(float* out1, float* out2, const float* a, const float* b, int32_t n)> MultiplyIntoPair;

// out1[i] += p; out2[i] += p with the one product p = a[i] * b[i].
// Cost: n multiplies and 2n adds.
extern ZKernelSlot<void(float* out1, float* out2, const float* a, const float* b, int32_t n)>
    AddMultipliedIntoPair;

// dst[i] = (a[i] * gain) * b[i]: the gain first. Cost: 2n multiplies.
extern ZKernelSlot<void(float* dst, const float* a, const float* b, int32_t n, float gain)> MultiplyScaled;

// MultiplyScaled on two channels in one call: dst1[i] = (a1[i] * gain) *
// b1[i] and dst2[i] = (a2[i] * gain) * b2[i], each output the bits
// MultiplyScaled gives it. Each element's loads precede its stores, so a
// source may be its own channel's output but not the other channel's
// (there the two calls in turn would read the first one's product), and
// the outputs are distinct. Cost: as two MultiplyScaled calls less one
// call's set-up.
extern ZKernelSlot<void(float* dst1, float* dst2, const float* a1, const float* b1, const float* a2, const float* b2,
                        int32_t n, float gain)>
    MultiplyScaledPair;

// A gain stage's gains from its curve at the levels, in place of the
// levels: q = curve[i] / level[i] (0 where the level is 0), then
// level[i] = q * wet + dry and, where meter is not null, meter[i] =
// q * meterScale + dry, each operation rounded on its own as the formula
// reads, so every build gives the same bits. curve and meter are apart from
// level. Cost: a divide, a multiply and an add per element, and a multiply
// and an add more for the meter.
extern ZKernelSlot<void(float* level, float* meter, const float* curve, int32_t n, float meterScale, float wet,
                        float dry)>
    RatioGains;

// dst[i] = dst[i] + (a[i] * gain) * b[i]. Cost: 2n multiplies and n adds.
extern ZKernelSlot<void(float* dst, const float* a, const float* b, int32_t n, float gain)> AddMultipliedScaled;

// dst[i] = a[i] * gainA + b[i] * gainB. Cost: 2n multiplies and n adds.
extern ZKernelSlot<void(float* dst, const float* a, const float* b, int32_t n, float gainA, float gainB)>
    WeightedSum;

// WeightedSum on two channels in one call: out1[i] = a1[i] * gainA +
// b1[i] * gainB and out2[i] = a2[i] * gainA + b2[i] * gainB, each output
// the bits WeightedSum gives it. Each element's four loads precede its two
// stores, so an output may be any of the four sources. Cost: as two
// WeightedSum calls less one call's set-up.
extern ZKernelSlot<void(float* out1, float* out2, const float* a1, const float* b1, const float* a2,
                        const float* b2, int32_t n, float gainA, float gainB)>
    WeightedSumPair;

// dst[i] = dst[i] * keep + src[i] * gain. Cost: 2n multiplies and n adds.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, float keep, float gain)> MixInto;

// dst[i] = dst[i] * keep[i] + src[i] * weight[i], per-element weights.
// Cost: 2n multiplies and n adds.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n, const float* keep, const float* weight)>
    MixIntoWeighted;

// dst[i] = (b[i] - a[i]) * t[i] + a[i]: a at t 0, b at t 1.
// Cost: n subtractions, multiplies and adds.
extern ZKernelSlot<void(float* dst, const float* a, const float* b, int32_t n, const float* t)> InterpolateArrays;

// n complex values as interleaved (re, im) pairs, 2n floats each:
// dst = a * conj(b), re = a.re * b.re + a.im * b.im and
// im = a.im * b.re - a.re * b.im. Cost: 4n multiplies and 2n adds.
extern ZKernelSlot<void(float* dst, const float* a, const float* b, int32_t n)> MultiplyConjugate;

// dst[i] = (x * x) * (x * x) with x = src[i]. Cost: 2n multiplies.
extern ZKernelSlot<void(float* dst, const float* src, int32_t n)> RaiseToFourth;

// dst[i] = the sum over the channels of ch[i] * ch[i]: x * x for one
// channel, b * b + a * a for two (a the first), and for more the first
// squared plus each further channel's square in order. dst may be any of
// the channels. A channel count of zero or less writes zeros.
// Cost: n multiplies and adds per channel, no allocation (a stack block of
// 1 KiB when dst is a channel after the first of three or more).
extern ZKernelSlot<void(float* dst, const float* const* channels, int32_t channelCount, int32_t n)> SumOfSquares;

// dst[i] = (sum over the channels of ch[i] * ch[i]) * gain, the sum as in
// SumOfSquares. Cost: as SumOfSquares plus n multiplies.
extern ZKernelSlot<void(float* dst, const float* const* channels, int32_t channelCount, int32_t n, float gain)>
    SumOfSquaresScaled;

}  // namespace zkernel
