// The 512-point complex FFT in split form (real parts and imaginary parts
// in two arrays) with which the oversampler's polyphase filter runs its
// convolutions where its transforms are 512 points (2x, 4x and 8x at 44.1
// and 48 kHz). Slots of the vector kernel table (see
// ZKernelSlot.h); a spectrum is a ZSplitSpectrum: 512 real parts, then 512
// imaginary parts, 32-byte aligned (an aligned array of 1024 floats may be
// taken for one).
//
// The spectrum is in the kernel's own order, not in the order of the
// frequencies: its only use is a product with another spectrum of the same
// kernel followed by the inverse, which takes that order back. So no pass
// sorts it, and the transform is two passes over the 512 values, kept in
// 64 rows of 8 lanes: 512 = 64 x 8, with the 64 rows transformed down the
// lanes (two radix-8 steps) and the lanes of each group of 8 rows across
// them after an 8 x 8 transposition in registers (a radix-8 step). Both
// directions are unscaled: SplitFftInverseOfProducts(SplitFftForward(x)
// times a spectrum of ones) is 512 x.
//
// Every build computes the same products and sums in the same order,
// unfused, on 8 lanes (the SSE build as two halves of 4): the same bits at
// every level. Cost per transform: about 1.8 k vector operations of 8
// lanes and two passes over 4 KB; no allocation, no lock.
#pragma once

#include <cstdint>

#include "dsp/kernels/ZKernelSlot.h"

namespace zkernel {

inline constexpr int32_t kSplitFftSize = 512;

struct alignas(32) ZSplitSpectrum {
  float re[kSplitFftSize];
  float im[kSplitFftSize];
};

// Slot 158. SplitFftForward(spectrum, re, im, phases, phase, count): the
// forward transform (e^-i) of the 512 complex values x[j] =
// re[j phases + phase] + i im[j phases + phase] for j < count and 0 from
// count on, into spectrum. phases is 1 (phase 0) or 2 (phase 0 or 1: the
// even or the odd floats, as a polyphase filter reads its input), count
// 256 (the upper half zero, as the blocks of an overlap-add) or 512; only
// re and im [0, count phases) are read. re and im need no alignment; they
// may not overlap the spectrum.
extern ZKernelSlot<void(ZSplitSpectrum* spectrum, const float* re, const float* im, int32_t phases, int32_t phase,
                        int32_t count)>
    SplitFftForward;

// Slot 159. SplitFftInverseOfProducts(outRe, outIm, a, h, b, g): the
// inverse transform (e^+i, unscaled) of the spectrum a h + b g, the
// products complex, value by value, and the sum rounded after both
// products; with b null, of a h alone. The spectra are SplitFftForward's;
// outRe and outIm (512 floats each, 32-byte aligned) receive the values in
// order and may not overlap the spectra.
extern ZKernelSlot<void(float* outRe, float* outIm, const ZSplitSpectrum* a, const ZSplitSpectrum* h,
                        const ZSplitSpectrum* b, const ZSplitSpectrum* g)>
    SplitFftInverseOfProducts;

// Slot 161. SplitFftInterleaveOverlapAdd(even, odd, tail, head, rest, per):
// the overlap-add of an interpolating filter's pair of blocks at twice the
// rate, from the inverses of its two phases: even and odd hold 2 per real
// parts, then 2 per imaginary parts (as SplitFftInverseOfProducts writes
// them with per = 256), the first block's samples of phase 0 and 1 in the
// real parts and the second block's in the imaginary parts. In sample
// order, the first block's 4 per samples are the real parts interleaved
// (even[j], odd[j]), the second's the imaginary parts. Then head[0, 2 per)
// = the first block's first half + tail, rest[0, 2 per) = the second
// block's first half + the first block's second half, tail = the second
// block's second half. Sums of two floats each, the same bits in every
// build; no alignment asked, and head, rest and tail may not overlap even
// or odd.
extern ZKernelSlot<void(const float* even, const float* odd, float* tail, float* head, float* rest, int32_t per)>
    SplitFftInterleaveOverlapAdd;

// Slot 183. SplitFftForwardTwo(first, second, re0, im0, re1, im1, phases,
// count): SplitFftForward of (re0, im0) into first and of (re1, im1) into
// second; with phases 1 both read as they lie, with phases 2 the first the
// even floats and the second the odd floats (a decimating filter's two
// phases of one pair of blocks, re0 = re1 and im0 = im1). The two calls'
// bits; the AVX-512 build runs both in one pass, each transform in one half
// of its 16 lanes (the one-transform builds, SSE and AVX2, as two calls).
extern ZKernelSlot<void(ZSplitSpectrum* first, ZSplitSpectrum* second, const float* re0, const float* im0,
                        const float* re1, const float* im1, int32_t phases, int32_t count)>
    SplitFftForwardTwo;

// The spectrum SplitFftInverseOfProducts transforms: a h + b g, or a h
// alone with b null.
struct ZSplitProducts {
  const ZSplitSpectrum* a;
  const ZSplitSpectrum* h;
  const ZSplitSpectrum* b = nullptr;
  const ZSplitSpectrum* g = nullptr;
};

// Slot 184. SplitFftInverseTwo(firstRe, firstIm, secondRe, secondIm, first,
// second): SplitFftInverseOfProducts of the first products into the first
// outputs and of the second into the second (an interpolating filter's two
// phases of one spectrum, or two channels' decimations); b null in both or
// in neither. The two calls' bits, in one pass on AVX-512 as above.
extern ZKernelSlot<void(float* firstRe, float* firstIm, float* secondRe, float* secondIm,
                        const ZSplitProducts& first, const ZSplitProducts& second)>
    SplitFftInverseTwo;

// The twiddle factors every build reads: W64^(jq) for the first step, and
// per row and lane the factor between the steps down and across the lanes.
struct ZSplitFftTwiddles {
  alignas(32) float stepRe[64];
  alignas(32) float stepIm[64];
  alignas(32) float laneRe[512];
  alignas(32) float laneIm[512];
  ZSplitFftTwiddles();
};
extern const ZSplitFftTwiddles kSplitFftTwiddles;

}  // namespace zkernel
