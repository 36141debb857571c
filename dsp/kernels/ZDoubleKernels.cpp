#include "dsp/kernels/ZDoubleKernels.h"

#include "dsp/kernels/sse/ZDoubleSse.h"

namespace zkernel {

// The AVX2 and AVX-512 builds are not written yet: every tier runs the SSE
// build until they are.
ZKERNEL_SLOT(FillRampDouble, sse::FillRampDouble, sse::FillRampDouble, sse::FillRampDouble);
ZKERNEL_SLOT(ClampDouble, sse::ClampDouble, sse::ClampDouble, sse::ClampDouble);
ZKERNEL_SLOT(OffsetScaleDouble, sse::OffsetScaleDouble, sse::OffsetScaleDouble, sse::OffsetScaleDouble);
ZKERNEL_SLOT(ScaleOffsetDouble, sse::ScaleOffsetDouble, sse::ScaleOffsetDouble, sse::ScaleOffsetDouble);
ZKERNEL_SLOT(NormalizeComplexDouble, sse::NormalizeComplexDouble, sse::NormalizeComplexDouble,
             sse::NormalizeComplexDouble);
ZKERNEL_SLOT(MultiplyComplexByIDouble, sse::MultiplyComplexByIDouble, sse::MultiplyComplexByIDouble,
             sse::MultiplyComplexByIDouble);
ZKERNEL_SLOT(CubeDouble, sse::CubeDouble, sse::CubeDouble, sse::CubeDouble);
ZKERNEL_SLOT(FourthPowerDouble, sse::FourthPowerDouble, sse::FourthPowerDouble, sse::FourthPowerDouble);

}  // namespace zkernel
