/*
 * Binds each double and complex-double array kernel to its SSE, AVX2 and AVX-512 builds, in that
 * order.
 */
#include "dsp/kernels/ZDoubleKernels.h"

#include "dsp/kernels/avx2/ZDoubleAvx2.h"
#include "dsp/kernels/avx512/ZDoubleAvx512.h"
#include "dsp/kernels/sse/ZDoubleSse.h"

namespace zkernel {

ZKERNEL_SLOT(FillRampDouble, sse::FillRampDouble, avx2::FillRampDouble, avx512::FillRampDouble);
ZKERNEL_SLOT(ClampDouble, sse::ClampDouble, avx2::ClampDouble, avx512::ClampDouble);
ZKERNEL_SLOT(OffsetScaleDouble, sse::OffsetScaleDouble, avx2::OffsetScaleDouble, avx512::OffsetScaleDouble);
// Takes scale before offset, the reverse of OffsetScaleDouble, and the compiler cannot catch a
// mix-up: for src 3 and arguments (1, 2) this gives 3 * 1 + 2 = 5, the other (3 + 1) * 2 = 8.
ZKERNEL_SLOT(ScaleOffsetDouble, sse::ScaleOffsetDouble, avx2::ScaleOffsetDouble, avx512::ScaleOffsetDouble);
ZKERNEL_SLOT(NormalizeComplexDouble, sse::NormalizeComplexDouble, avx2::NormalizeComplexDouble,
             avx512::NormalizeComplexDouble);
ZKERNEL_SLOT(MultiplyComplexByIDouble, sse::MultiplyComplexByIDouble, avx2::MultiplyComplexByIDouble,
             avx512::MultiplyComplexByIDouble);
ZKERNEL_SLOT(CubeDouble, sse::CubeDouble, avx2::CubeDouble, avx512::CubeDouble);
ZKERNEL_SLOT(FourthPowerDouble, sse::FourthPowerDouble, avx2::FourthPowerDouble, avx512::FourthPowerDouble);

}  // namespace zkernel
