/*
 * Instantiates the non-saturating kernels that output (gain - 1) * input.
 */
#include "modules/transient/kernels/ZTransientKernelBody.h"

namespace ztransient {

// Entry 9 is pipeline 1, variant 2 (sustain only).
const HalfTable kDifferenceKernels = Half<kDifference, false>(std::make_integer_sequence<int, 21>{});

}  // namespace ztransient
