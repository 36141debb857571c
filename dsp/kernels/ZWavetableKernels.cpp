/*
 * Binds the five wavetable and oscillator slots to their SSE, AVX2 and AVX-512 functions, in that
 * order. All three builds share one list of signatures, so any of them fits the slot.
 */
#include "dsp/kernels/ZWavetableKernels.h"

#include "dsp/kernels/avx2/ZWavetableAvx2.h"
#include "dsp/kernels/avx512/ZWavetableAvx512.h"
#include "dsp/kernels/sse/ZWavetableSse.h"

namespace zkernel {

ZKERNEL_SLOT(WavetableReadLinear, sse::WavetableReadLinear, avx2::WavetableReadLinear, avx512::WavetableReadLinear);
ZKERNEL_SLOT(WavetableReadCubic, sse::WavetableReadCubic, avx2::WavetableReadCubic, avx512::WavetableReadCubic);
ZKERNEL_SLOT(RenderPhasor, sse::RenderPhasor, avx2::RenderPhasor, avx512::RenderPhasor);
// The slot keeps no phase: the caller passes the returned double to the next call.
ZKERNEL_SLOT(RenderWavetableOscillatorLinear, sse::RenderWavetableOscillatorLinear,
             avx2::RenderWavetableOscillatorLinear, avx512::RenderWavetableOscillatorLinear);
ZKERNEL_SLOT(RenderWavetableOscillatorCubic, sse::RenderWavetableOscillatorCubic,
             avx2::RenderWavetableOscillatorCubic, avx512::RenderWavetableOscillatorCubic);

}  // namespace zkernel
