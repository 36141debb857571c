/*
 * Defines the slot whose first call picks the logarithm build for this processor.
 */
#include "dsp/kernels/ZLogarithmKernel.h"

#include "dsp/kernels/avx2/ZLogarithmAvx2.h"
#include "dsp/kernels/avx512/ZLogarithmAvx512.h"
#include "dsp/kernels/sse/ZLogarithmSse.h"

namespace zkernel {

ZKERNEL_SLOT(LogOfSum, sse::LogOfSum, avx2::LogOfSum, avx512::LogOfSum);

}  // namespace zkernel
