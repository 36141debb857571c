// SSE2 builds of the wavetable reads and phase-accumulator oscillators (see
// dsp/kernels/ZWavetableKernels.h for what each computes), and the linear
// table read that the shape kernels of this build share with slot 0.
// Callers go through the slots; the builds are named only by the slot
// definitions, the other kernels of this build and the tests.
#pragma once

#include <cstdint>

struct WavetableRef;

namespace zkernel::sse {

#include "dsp/kernels/ZWavetableBuildDeclarations.h"

// out[i] = the linear interpolation of the table at phases[i]: x = phase *
// 8192, k its floor, f = x - k. Groups of four compute in float and take
// sample k + 1 modulo 8192; the last zero to three compute x in double (f
// rounded to float) and read sample k + 1 directly, the guard 8192 serving
// the end. `table` is the address of sample 0; out may be exactly phases.
// Cost: one float multiply-add and two loads per sample.
void ReadWavetableLinear(const float* table, float* out, const float* phases, int32_t n);

}  // namespace zkernel::sse
