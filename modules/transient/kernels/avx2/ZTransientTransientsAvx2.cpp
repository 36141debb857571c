// The AVX2 build of the transient kernels' Transients table: the bodies of
// ZTransientKernelBody.h compiled for this build's instructions.
#include "modules/transient/kernels/ZTransientKernelIncludes.h"

namespace zkernel::avx2 {

#include "modules/transient/kernels/ZTransientKernelBody.h"

namespace ztransient {

const std::array<ZTransientKernel, 6> kTransientsKernels = TransientsTable(std::make_integer_sequence<int, 6>{});

}  // namespace ztransient

}  // namespace zkernel::avx2
