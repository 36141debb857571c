#include "dsp/kernels/ZElementwiseKernels.h"

#include "dsp/kernels/sse/ZElementwiseSse.h"

namespace zkernel {

// Only the SSE build exists so far: every tier runs it until the AVX2 and
// AVX-512 builds are written.
ZKERNEL_SLOT(AnyAbsAtLeast, sse::AnyAbsAtLeast, sse::AnyAbsAtLeast, sse::AnyAbsAtLeast);
ZKERNEL_SLOT(NegateInPlace, sse::NegateInPlace, sse::NegateInPlace, sse::NegateInPlace);
ZKERNEL_SLOT(FractionalPart, sse::FractionalPart, sse::FractionalPart, sse::FractionalPart);
ZKERNEL_SLOT(SubtractFromConstant, sse::SubtractFromConstant, sse::SubtractFromConstant, sse::SubtractFromConstant);
ZKERNEL_SLOT(ClampRange, sse::ClampRange, sse::ClampRange, sse::ClampRange);
ZKERNEL_SLOT(AddScaled, sse::AddScaled, sse::AddScaled, sse::AddScaled);
ZKERNEL_SLOT(OffsetThenScale, sse::OffsetThenScale, sse::OffsetThenScale, sse::OffsetThenScale);
ZKERNEL_SLOT(OffsetScaleClamp, sse::OffsetScaleClamp, sse::OffsetScaleClamp, sse::OffsetScaleClamp);
ZKERNEL_SLOT(ScaleAndOffset, sse::ScaleAndOffset, sse::ScaleAndOffset, sse::ScaleAndOffset);
ZKERNEL_SLOT(ScaleIntoPair, sse::ScaleIntoPair, sse::ScaleIntoPair, sse::ScaleIntoPair);
ZKERNEL_SLOT(AddScaledIntoPair, sse::AddScaledIntoPair, sse::AddScaledIntoPair, sse::AddScaledIntoPair);
ZKERNEL_SLOT(MultiplyIntoPair, sse::MultiplyIntoPair, sse::MultiplyIntoPair, sse::MultiplyIntoPair);
ZKERNEL_SLOT(AddMultipliedIntoPair, sse::AddMultipliedIntoPair, sse::AddMultipliedIntoPair,
             sse::AddMultipliedIntoPair);
ZKERNEL_SLOT(MultiplyScaled, sse::MultiplyScaled, sse::MultiplyScaled, sse::MultiplyScaled);
ZKERNEL_SLOT(AddMultipliedScaled, sse::AddMultipliedScaled, sse::AddMultipliedScaled, sse::AddMultipliedScaled);
ZKERNEL_SLOT(WeightedSum, sse::WeightedSum, sse::WeightedSum, sse::WeightedSum);
ZKERNEL_SLOT(MixInto, sse::MixInto, sse::MixInto, sse::MixInto);
ZKERNEL_SLOT(MixIntoWeighted, sse::MixIntoWeighted, sse::MixIntoWeighted, sse::MixIntoWeighted);
ZKERNEL_SLOT(InterpolateArrays, sse::InterpolateArrays, sse::InterpolateArrays, sse::InterpolateArrays);
ZKERNEL_SLOT(MultiplyConjugate, sse::MultiplyConjugate, sse::MultiplyConjugate, sse::MultiplyConjugate);
ZKERNEL_SLOT(RaiseToFourth, sse::RaiseToFourth, sse::RaiseToFourth, sse::RaiseToFourth);
ZKERNEL_SLOT(SumOfSquares, sse::SumOfSquares, sse::SumOfSquares, sse::SumOfSquares);
ZKERNEL_SLOT(SumOfSquaresScaled, sse::SumOfSquaresScaled, sse::SumOfSquaresScaled, sse::SumOfSquaresScaled);

}  // namespace zkernel
