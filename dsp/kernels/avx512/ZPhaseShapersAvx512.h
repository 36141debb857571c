// AVX-512 builds of the table reads and phase steps that the wavetable and
// shape kernels of this build share (the SSE build's ZPhaseShapersSse.h
// says what each computes; dsp/kernels/wide/ZPhaseShapersWide.h how the
// wide builds compute it). None has a slot of its own: the AVX-512 kernels
// call them directly. Declarations only: files that include this need no
// ISA flags.
//
// Each runs 16 lanes while 16 values remain, then one group of 8 and one
// of 4, then the last n & 3 one at a time, so that its one-at-a-time values
// are the SSE build's. The reads and the offset give the SSE build's bits;
// the knees and the quantizer divide with the 14-bit reciprocal estimate in
// their 16-lane groups (the 12-bit one in the 8 and 4), refined once, so
// they may differ from the other builds in the last bits of a quotient; the
// sine step takes ApproxSin in its lanes.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

#include "dsp/kernels/wide/ZPhaseShapersWideDeclarations.h"

// The shaping cores of this build (not table slots: the kernels of this
// build run their steps, and tests call them directly). Per-sample form:
// element i of count takes param[i]. Held form: element i takes
// param[(first + i) >> (shift & 31)]; the core computes from *position in
// groups of 16, 8 and 4 up to at most 3 short of end and stores in
// *position the first element it did not compute, which the caller
// finishes one at a time (a position at or past end computes nothing).
// out may be exactly phase for the phase cores.
void ShapePhaseSkewHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                        int32_t* position, int32_t end);
void ShapePhaseFoldedSkewHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                              int32_t* position, int32_t end);
void ShapePhaseOffsetHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                          int32_t* position, int32_t end);
// out[i] *= sin(6.2831855 * phase[i] * (1 + 15 p)).
void MultiplyByHarmonicSine(float* out, const float* phase, const float* param, int32_t count);
void MultiplyByHarmonicSineHeld(float* out, const float* phase, const float* param, int32_t first, uint32_t shift,
                                int32_t* position, int32_t end);

}  // namespace zkernel::avx512
