#include "dsp/kernels/ZModulationKernels.h"

#include "dsp/kernels/avx2/ZElementwiseAvx2.h"
#include "dsp/kernels/avx512/ZElementwiseAvx512.h"
#include "dsp/kernels/sse/ZElementwiseSse.h"
#include "dsp/kernels/sse/ZModulationSse.h"

namespace zkernel {

// The wider builds come later; until then every tier runs the SSE build.
ZKERNEL_SLOT(ModAddConstant, sse::ModAddConstant, sse::ModAddConstant, sse::ModAddConstant);
ZKERNEL_SLOT(ModSubtractConstant, sse::ModSubtractConstant, sse::ModSubtractConstant, sse::ModSubtractConstant);
ZKERNEL_SLOT(ModMaxConstant, sse::ModMaxConstant, sse::ModMaxConstant, sse::ModMaxConstant);
ZKERNEL_SLOT(ModMinConstant, sse::ModMinConstant, sse::ModMinConstant, sse::ModMinConstant);
ZKERNEL_SLOT(ModMultiply, sse::ModMultiply, sse::ModMultiply, sse::ModMultiply);
// The add mode computes exactly AddScaled and shares its builds: at levels
// 8 and 9 this slot holds the very function of AddScaled's slot.
ZKERNEL_SLOT(ModAddScaled, sse::AddScaled, avx2::AddScaled, avx512::AddScaled);
ZKERNEL_SLOT(ModSubtract, sse::ModSubtract, sse::ModSubtract, sse::ModSubtract);
ZKERNEL_SLOT(ModMax, sse::ModMax, sse::ModMax, sse::ModMax);
ZKERNEL_SLOT(ModMin, sse::ModMin, sse::ModMin, sse::ModMin);

}  // namespace zkernel
