#include "dsp/kernels/ZWaveshaperKernels.h"

#include "dsp/kernels/avx2/ZWaveshaperAvx2.h"
#include "dsp/kernels/avx512/ZWaveshaperAvx512.h"
#include "dsp/kernels/sse/ZWaveshaperSse.h"

namespace zkernel {

// Each build's selector hands out its own renderers; the wide builds have
// the sine curve's so far and pass the other types to the SSE build's.
ZKERNEL_SLOT(SelectWaveshaperRenderer, sse::SelectWaveshaperRenderer, avx2::SelectWaveshaperRenderer,
             avx512::SelectWaveshaperRenderer);

}  // namespace zkernel
