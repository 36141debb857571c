#include "dsp/kernels/ZFractionalReadKernels.h"

#include "dsp/kernels/avx2/ZFractionalReadAvx2.h"
#include "dsp/kernels/avx512/ZFractionalReadAvx512.h"
#include "dsp/kernels/sse/ZFractionalReadSse.h"

namespace zkernel {

// The position ramp has no AVX-512 build of its own: at that level it
// keeps its SSE build (the same positions), named in the AVX-512 column.
ZKERNEL_SLOT(FillRampToLimit, sse::FillRampToLimit, avx2::FillRampToLimit, sse::FillRampToLimit);
ZKERNEL_SLOT(ReadFractionalCubic, sse::ReadFractionalCubic, avx2::ReadFractionalCubic, avx512::ReadFractionalCubic);

}  // namespace zkernel
