// The AVX-512 build of the transient kernels' Transients table: the bodies of
// ZTransientKernelBody.h compiled for this build's instructions.
#include "modules/transient/kernels/ZTransientKernelIncludes.h"

namespace zkernel::avx512 {

#include "modules/transient/kernels/ZTransientKernelBody.h"

namespace ztransient {

const std::array<ZTransientKernel, 6> kTransientsKernels = {
    &Kernel<kTransients, false, false, 0, false, false, false>,
    &Kernel<kTransients, false, true, 0, false, false, false>,
    &Kernel<kTransients, false, false, 1, false, false, false>,
    &Kernel<kTransients, false, true, 1, false, false, false>,
    &Kernel<kTransients, false, false, 2, false, false, false>,
    &Kernel<kTransients, false, true, 2, false, false, false>};

}  // namespace ztransient

}  // namespace zkernel::avx512
