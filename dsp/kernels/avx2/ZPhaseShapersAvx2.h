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

#include "dsp/kernels/wide/ZPhaseShapersWideDeclarations.h"

}  // namespace zkernel::avx2
