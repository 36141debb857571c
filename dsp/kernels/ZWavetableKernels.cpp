#include "dsp/kernels/ZWavetableKernels.h"

#include "dsp/kernels/avx2/ZWavetableAvx2.h"
#include "dsp/kernels/sse/ZWavetableSse.h"

namespace zkernel {

// The AVX-512 build is not written yet: a level-9 processor runs the AVX2
// build until it is.
ZKERNEL_SLOT(WavetableReadLinear, sse::WavetableReadLinear, avx2::WavetableReadLinear, avx2::WavetableReadLinear);
ZKERNEL_SLOT(WavetableReadCubic, sse::WavetableReadCubic, avx2::WavetableReadCubic, avx2::WavetableReadCubic);
ZKERNEL_SLOT(RenderPhasor, sse::RenderPhasor, avx2::RenderPhasor, avx2::RenderPhasor);
ZKERNEL_SLOT(RenderWavetableOscillatorLinear, sse::RenderWavetableOscillatorLinear,
             avx2::RenderWavetableOscillatorLinear, avx2::RenderWavetableOscillatorLinear);
ZKERNEL_SLOT(RenderWavetableOscillatorCubic, sse::RenderWavetableOscillatorCubic,
             avx2::RenderWavetableOscillatorCubic, avx2::RenderWavetableOscillatorCubic);

}  // namespace zkernel
