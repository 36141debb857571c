// AVX2 builds of the table reads and phase steps that the wavetable and
// shape kernels of this build share (the SSE build's ZPhaseShapersSse.h
// says what each computes; dsp/kernels/wide/ZPhaseShapersWide.h how the
// wide builds compute it). None has a slot of its own: the AVX2 kernels
// call them directly. Declarations only: files that include this need no
// ISA flags.
//
// Each runs 8 lanes while 8 values remain, then one group of 4, then the
// last n & 3 one at a time, so that its one-at-a-time values are the SSE
// build's. The reads, knees, offset and quantizer give the SSE build's
// bits; the sine step takes ApproxSin in its lanes.
#pragma once

#include <cstdint>

namespace zkernel::avx2 {

// The linear and cubic reads of the table at sample 0 (guards at -1, 8192
// and 8193); out may be exactly phases. Cost: one load of the two or four
// neighbours and a dozen float operations or fewer per sample.
void ReadWavetableLinear(const float* table, float* out, const float* phases, int32_t n);
void ReadWavetableCubic(const float* table, float* out, const float* phases, int32_t n);

// The phase steps driven by params[(start + i) >> (shift & 31)]; out may be
// exactly the input.
void ShapePhaseKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);
void ShapePhaseMirrorKnee(float* out, const float* phases, const float* params, int32_t start, int32_t shift,
                          int32_t n);
void OffsetPhase(float* out, const float* in, const float* params, int32_t start, int32_t shift, int32_t n);
void QuantizePhase(float* out, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);
// data[i] *= sin(6.2831855 * phases[i] * (1 + 15 p)); lanes take ApproxSin.
void MultiplyPhaseSine(float* data, const float* phases, const float* params, int32_t start, int32_t shift, int32_t n);

}  // namespace zkernel::avx2
