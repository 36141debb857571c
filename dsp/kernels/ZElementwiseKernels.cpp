/*
 * Ties each element-wise kernel's slot, declared extern in the header, to its SSE, AVX2 and
 * AVX-512 builds, named in that order in each entry. No samples are computed here. Callers name
 * the slot and not a build, so the builds in one entry have to honour the same contract, differing
 * at most where the header allows a last-bit difference.
 */
#include "dsp/kernels/ZElementwiseKernels.h"

#include "dsp/kernels/avx2/ZElementwiseAvx2.h"
#include "dsp/kernels/avx512/ZElementwiseAvx512.h"
#include "dsp/kernels/sse/ZElementwiseSse.h"

namespace zkernel {

ZKERNEL_SLOT(AnyAbsAtLeast, sse::AnyAbsAtLeast, avx2::AnyAbsAtLeast, avx512::AnyAbsAtLeast);
// The AVX-512 tier takes the AVX2 build: at the block lengths the clamp
// sees, a wider step would not shorten the pass by more than its longer
// reduction adds.
ZKERNEL_SLOT(BitwiseOrPair, sse::BitwiseOrPair, avx2::BitwiseOrPair, avx2::BitwiseOrPair);
// The AVX-512 tier takes the AVX2 build, as for the clamp's test.
ZKERNEL_SLOT(MaxAbsPair, sse::MaxAbsPair, avx2::MaxAbsPair, avx2::MaxAbsPair);
ZKERNEL_SLOT(NegateInPlace, sse::NegateInPlace, avx2::NegateInPlace, avx512::NegateInPlace);
ZKERNEL_SLOT(Scale, sse::Scale, avx2::Scale, avx512::Scale);
ZKERNEL_SLOT(SquareRoot, sse::SquareRoot, avx2::SquareRoot, avx512::SquareRoot);
ZKERNEL_SLOT(AddInPlace, sse::AddInPlace, avx2::AddInPlace, avx512::AddInPlace);
// With a run element of 5, a source of 2, gain 0.5 and negate set, out gets 5 and the run then
// holds -1; storing to the run first would lose the delayed 5.
ZKERNEL_SLOT(ExchangeScaled, sse::ExchangeScaled, avx2::ExchangeScaled, avx512::ExchangeScaled);
ZKERNEL_SLOT(ExchangeScaledPair, sse::ExchangeScaledPair, avx2::ExchangeScaledPair, avx512::ExchangeScaledPair);
ZKERNEL_SLOT(AddScaledPair, sse::AddScaledPair, avx2::AddScaledPair, avx512::AddScaledPair);
// The result can be exactly 1: -1e-9 has floor -1, and -1e-9 + 1 rounds to 1 in float, so an index
// scaled from it can reach the table's length.
ZKERNEL_SLOT(FractionalPart, sse::FractionalPart, avx2::FractionalPart, avx512::FractionalPart);
ZKERNEL_SLOT(SubtractFromConstant, sse::SubtractFromConstant, avx2::SubtractFromConstant, avx512::SubtractFromConstant);
ZKERNEL_SLOT(ClampRange, sse::ClampRange, avx2::ClampRange, avx512::ClampRange);
ZKERNEL_SLOT(ClampRangePair, sse::ClampRangePair, avx2::ClampRangePair, avx512::ClampRangePair);
// With n = 10 and all elements within, the result is 8 and elements 8 and 9 are left to the
// caller; with the first miss at element 6 it is 4.
ZKERNEL_SLOT(RunOfFoursInRange, sse::RunOfFoursInRange, avx2::RunOfFoursInRange, avx512::RunOfFoursInRange);
ZKERNEL_SLOT(AddScaled, sse::AddScaled, avx2::AddScaled, avx512::AddScaled);
// Offset comes before scale here, but after it in ScaleAndOffset; both are floats, so swapped
// arguments still compile. For 3 with offset 1 and scale 2, this gives 8 and ScaleAndOffset 7.
ZKERNEL_SLOT(OffsetThenScale, sse::OffsetThenScale, avx2::OffsetThenScale, avx512::OffsetThenScale);
ZKERNEL_SLOT(OffsetScaleClamp, sse::OffsetScaleClamp, avx2::OffsetScaleClamp, avx512::OffsetScaleClamp);
ZKERNEL_SLOT(ScaleAndOffset, sse::ScaleAndOffset, avx2::ScaleAndOffset, avx512::ScaleAndOffset);
ZKERNEL_SLOT(ScaleIntoPair, sse::ScaleIntoPair, avx2::ScaleIntoPair, avx512::ScaleIntoPair);
ZKERNEL_SLOT(AddScaledIntoPair, sse::AddScaledIntoPair, avx2::AddScaledIntoPair, avx512::AddScaledIntoPair);
ZKERNEL_SLOT(MultiplyIntoPair, sse::MultiplyIntoPair, avx2::MultiplyIntoPair, avx512::MultiplyIntoPair);
ZKERNEL_SLOT(AddMultipliedIntoPair, sse::AddMultipliedIntoPair, avx2::AddMultipliedIntoPair, avx512::AddMultipliedIntoPair);
ZKERNEL_SLOT(MultiplyScaled, sse::MultiplyScaled, avx2::MultiplyScaled, avx512::MultiplyScaled);
ZKERNEL_SLOT(MultiplyScaledPair, sse::MultiplyScaledPair, avx2::MultiplyScaledPair, avx512::MultiplyScaledPair);
// Where the level is 0, q is 0 and the gain is simply dry, so silence causes no division by zero.
ZKERNEL_SLOT(RatioGains, sse::RatioGains, avx2::RatioGains, avx512::RatioGains);
ZKERNEL_SLOT(AddMultipliedScaled, sse::AddMultipliedScaled, avx2::AddMultipliedScaled, avx512::AddMultipliedScaled);
ZKERNEL_SLOT(WeightedSum, sse::WeightedSum, avx2::WeightedSum, avx512::WeightedSum);
ZKERNEL_SLOT(WeightedSumPair, sse::WeightedSumPair, avx2::WeightedSumPair, avx512::WeightedSumPair);
ZKERNEL_SLOT(MixInto, sse::MixInto, avx2::MixInto, avx512::MixInto);
ZKERNEL_SLOT(MixIntoWeighted, sse::MixIntoWeighted, avx2::MixIntoWeighted, avx512::MixIntoWeighted);
ZKERNEL_SLOT(InterpolateArrays, sse::InterpolateArrays, avx2::InterpolateArrays, avx512::InterpolateArrays);
// Here n counts complex values, so n = 4 covers 8 floats per array. For a = (1, 2) and b = (3, 4)
// the result is (11, 2).
ZKERNEL_SLOT(MultiplyConjugate, sse::MultiplyConjugate, avx2::MultiplyConjugate, avx512::MultiplyConjugate);
ZKERNEL_SLOT(RaiseToFourth, sse::RaiseToFourth, avx2::RaiseToFourth, avx512::RaiseToFourth);
ZKERNEL_SLOT(SumOfSquares, sse::SumOfSquares, avx2::SumOfSquares, avx512::SumOfSquares);
ZKERNEL_SLOT(SumOfSquaresScaled, sse::SumOfSquaresScaled, avx2::SumOfSquaresScaled, avx512::SumOfSquaresScaled);

}  // namespace zkernel
