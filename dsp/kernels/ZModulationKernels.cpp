#include "dsp/kernels/ZModulationKernels.h"

#include "dsp/kernels/avx2/ZElementwiseAvx2.h"
#include "dsp/kernels/avx2/ZModulationAvx2.h"
#include "dsp/kernels/avx512/ZElementwiseAvx512.h"
#include "dsp/kernels/avx512/ZModulationAvx512.h"
#include "dsp/kernels/sse/ZElementwiseSse.h"
#include "dsp/kernels/sse/ZModulationSse.h"

namespace zkernel {

ZKERNEL_SLOT(ModAddConstant, sse::ModAddConstant, avx2::ModAddConstant, avx512::ModAddConstant);
ZKERNEL_SLOT(ModSubtractConstant, sse::ModSubtractConstant, avx2::ModSubtractConstant, avx512::ModSubtractConstant);
ZKERNEL_SLOT(ModMaxConstant, sse::ModMaxConstant, avx2::ModMaxConstant, avx512::ModMaxConstant);
ZKERNEL_SLOT(ModMinConstant, sse::ModMinConstant, avx2::ModMinConstant, avx512::ModMinConstant);
ZKERNEL_SLOT(ModMultiply, sse::ModMultiply, avx2::ModMultiply, avx512::ModMultiply);
// The add mode computes exactly AddScaled and shares its builds: at levels
// 8 and 9 this slot holds the very function of AddScaled's slot.
ZKERNEL_SLOT(ModAddScaled, sse::AddScaled, avx2::AddScaled, avx512::AddScaled);
ZKERNEL_SLOT(ModSubtract, sse::ModSubtract, avx2::ModSubtract, avx512::ModSubtract);
ZKERNEL_SLOT(ModMax, sse::ModMax, avx2::ModMax, avx512::ModMax);
ZKERNEL_SLOT(ModMin, sse::ModMin, avx2::ModMin, avx512::ModMin);

}  // namespace zkernel
