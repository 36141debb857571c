// SSE2 build of the strided and interleaved transfers; reached only through
// their slots (ZStridedKernels.h).
#pragma once

#include <cstdint>

namespace zkernel::sse {

#include "dsp/kernels/ZStridedBuildDeclarations.h"

}  // namespace zkernel::sse
