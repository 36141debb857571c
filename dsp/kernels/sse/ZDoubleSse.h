// SSE2 builds of the double and complex-double kernels (see
// dsp/kernels/ZDoubleKernels.h for what each computes). Callers go through
// the slots; these are named only by the slot definitions and the tests.
#pragma once

#include <cstdint>

namespace zkernel::sse {

#include "dsp/kernels/ZDoubleBuildDeclarations.h"

}  // namespace zkernel::sse
