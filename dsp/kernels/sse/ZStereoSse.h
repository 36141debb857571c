// SSE2 build of the stereo matrix kernels; reached only through their
// slots (ZStereoKernels.h). Four samples per step, then one by one with the
// same arithmetic.
#pragma once

#include <cstdint>

namespace zkernel::sse {

#include "dsp/kernels/ZStereoBuildDeclarations.h"

}  // namespace zkernel::sse
