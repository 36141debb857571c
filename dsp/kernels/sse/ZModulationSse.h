// SSE2 build of the modulation-apply kernels; reached only through their
// slots (ZModulationKernels.h). Eight values per step, then one by one.
#pragma once

#include <cstdint>

namespace zkernel::sse {

#include "dsp/kernels/ZModulationBuildDeclarations.h"

}  // namespace zkernel::sse
