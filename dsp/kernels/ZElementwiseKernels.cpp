#include "dsp/kernels/ZElementwiseKernels.h"

#include "dsp/kernels/avx2/ZElementwiseAvx2.h"
#include "dsp/kernels/avx512/ZElementwiseAvx512.h"
#include "dsp/kernels/sse/ZElementwiseSse.h"

namespace zkernel {

// A slot whose wide builds are not written yet names its SSE build there.
ZKERNEL_SLOT(AnyAbsAtLeast, sse::AnyAbsAtLeast, avx2::AnyAbsAtLeast, avx512::AnyAbsAtLeast);
ZKERNEL_SLOT(NegateInPlace, sse::NegateInPlace, avx2::NegateInPlace, avx512::NegateInPlace);
ZKERNEL_SLOT(FractionalPart, sse::FractionalPart, avx2::FractionalPart, avx512::FractionalPart);
ZKERNEL_SLOT(SubtractFromConstant, sse::SubtractFromConstant, avx2::SubtractFromConstant, avx512::SubtractFromConstant);
ZKERNEL_SLOT(ClampRange, sse::ClampRange, avx2::ClampRange, avx512::ClampRange);
ZKERNEL_SLOT(AddScaled, sse::AddScaled, avx2::AddScaled, avx512::AddScaled);
ZKERNEL_SLOT(OffsetThenScale, sse::OffsetThenScale, avx2::OffsetThenScale, avx512::OffsetThenScale);
ZKERNEL_SLOT(OffsetScaleClamp, sse::OffsetScaleClamp, avx2::OffsetScaleClamp, avx512::OffsetScaleClamp);
ZKERNEL_SLOT(ScaleAndOffset, sse::ScaleAndOffset, avx2::ScaleAndOffset, avx512::ScaleAndOffset);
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
