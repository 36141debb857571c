// AVX-512 builds of the float curve-segment kernels (see
// dsp/kernels/ZCurveSegmentKernels.h for what each computes). Declarations
// only: the slot file that includes this has no ISA flags.
//
// 16 float lanes, the double shapes in 2 x 8 double lanes, the power and
// sine groups then one group of 8 and one of 4. Same formulas, positions
// (groups add 16 * dx) and bounds as the AVX2 build (ZCurveSegmentAvx2.h).
// MapLinearSegment has no build here: its AVX2 build serves this level.
#pragma once

#include <cstdint>

namespace zkernel::avx512 {

#include "dsp/kernels/ZCurveSegmentBuildDeclarations.h"

}  // namespace zkernel::avx512
