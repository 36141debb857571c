// SSE2 builds of the linear ramp kernels (see ZRampKernels.h for what each
// computes). Callers use the slots, never these functions directly.
#pragma once

#include <cstdint>

namespace zkernel::sse {

#include "dsp/kernels/ZRampBuildDeclarations.h"

}  // namespace zkernel::sse
