/*
 * Instantiates the 21 saturating Normal kernels that KernelAt picks from.
 */
#include "modules/transient/kernels/ZTransientKernelBody.h"

namespace ztransient {

const HalfTable kNormalSaturatedKernels = Half<kNormal, true>(std::make_integer_sequence<int, 21>{});

}  // namespace ztransient
