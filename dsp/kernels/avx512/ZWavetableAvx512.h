// AVX-512 builds of the wavetable reads and phase-accumulator oscillators,
// slots 0 to 4 (dsp/kernels/ZWavetableKernels.h says what each computes,
// dsp/kernels/wide/ZWavetableWide.h how the wide builds compute it): 16
// lanes while 16 samples remain, then one group of 8 and one of 4, then one
// at a time, over the guarded table. They give the SSE build's bits.
// Declarations only: the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

struct WavetableRef;

namespace zkernel::avx512 {

#include "dsp/kernels/ZWavetableBuildDeclarations.h"

}  // namespace zkernel::avx512
