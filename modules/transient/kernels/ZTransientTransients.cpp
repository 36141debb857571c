/*
 * Instantiates the six Transients kernels, indexed by mode * 2 + levelIndependent.
 */
#include "modules/transient/kernels/ZTransientKernelBody.h"

namespace ztransient {

const std::array<ZTransientKernel, 6> kTransientsKernels = TransientsTable(std::make_integer_sequence<int, 6>{});

}  // namespace ztransient
