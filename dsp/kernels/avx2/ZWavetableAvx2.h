// AVX2 builds of the wavetable reads and phase-accumulator oscillators,
// slots 0 to 4 (dsp/kernels/ZWavetableKernels.h says what each computes,
// dsp/kernels/wide/ZWavetableWide.h how the wide builds compute it): 8
// lanes while 8 samples remain, then 4, then one at a time, each lane's
// neighbours loaded from the guarded table. They give the SSE build's bits.
// Declarations only: the slot file that includes this has no ISA flags.
#pragma once

#include <cstdint>

struct WavetableRef;

namespace zkernel::avx2 {

#include "dsp/kernels/ZWavetableBuildDeclarations.h"

}  // namespace zkernel::avx2
