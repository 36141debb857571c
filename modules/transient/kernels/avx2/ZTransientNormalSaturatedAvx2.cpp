// The AVX2 build of the transient kernels' saturating Normal half: the bodies
// of ZTransientKernelBody.h compiled for this build's instructions.
#include "modules/transient/kernels/ZTransientKernelIncludes.h"

namespace zkernel::avx2 {

#include "modules/transient/kernels/ZTransientKernelBody.h"

namespace ztransient {

const HalfTable kNormalSaturatedKernels = Half<kNormal, true>(std::make_integer_sequence<int, 21>{});

}  // namespace ztransient

}  // namespace zkernel::avx2
