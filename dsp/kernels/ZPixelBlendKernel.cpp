#include "dsp/kernels/ZPixelBlendKernel.h"

#include "dsp/kernels/avx2/ZPixelBlendAvx2.h"
#include "dsp/kernels/sse/ZPixelBlendSse.h"

namespace zkernel {

// The AVX2 build serves the AVX-512 tier too: the row is bound by its
// 16-bit multiplies, which 512-bit lanes would halve only where the
// processor runs them at full width.
ZKERNEL_SLOT(AlphaBlendRow, sse::AlphaBlendRow, avx2::AlphaBlendRow, avx2::AlphaBlendRow);

}  // namespace zkernel
