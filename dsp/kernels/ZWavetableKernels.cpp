#include "dsp/kernels/ZWavetableKernels.h"

#include "dsp/kernels/sse/ZWavetableSse.h"

namespace zkernel {

// The AVX2 and AVX-512 builds are not written yet: every tier runs the SSE
// build until they are.
ZKERNEL_SLOT(WavetableReadLinear, sse::WavetableReadLinear, sse::WavetableReadLinear, sse::WavetableReadLinear);
ZKERNEL_SLOT(WavetableReadCubic, sse::WavetableReadCubic, sse::WavetableReadCubic, sse::WavetableReadCubic);
ZKERNEL_SLOT(RenderPhasor, sse::RenderPhasor, sse::RenderPhasor, sse::RenderPhasor);
ZKERNEL_SLOT(RenderWavetableOscillatorLinear, sse::RenderWavetableOscillatorLinear,
             sse::RenderWavetableOscillatorLinear, sse::RenderWavetableOscillatorLinear);
ZKERNEL_SLOT(RenderWavetableOscillatorCubic, sse::RenderWavetableOscillatorCubic, sse::RenderWavetableOscillatorCubic,
             sse::RenderWavetableOscillatorCubic);

}  // namespace zkernel
