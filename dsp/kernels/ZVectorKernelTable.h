// The vector kernel table: every array kernel of the signal path, one slot
// each (ZKernelSlot), choosing the SSE, AVX2 or AVX-512 build of its kernel
// on the first call. Include the family header a caller needs; this header
// gathers them all and lists the slots in table order.
//
//   0-4      wavetable reads, phasor, wavetable oscillators   ZWavetableKernels.h
//   5-33     the 29 phase-shaping shape renderers             ZShapeKernels.h
//   34-35    AnyAbsAtLeast, NegateInPlace                     ZElementwiseKernels.h
//   36       FillRamp                                         ZRampKernels.h
//   37-39    FractionalPart, SubtractFromConstant, ClampRange ZElementwiseKernels.h
//   40-42    DeinterleaveStereo, Extract/AccumulateStrided    ZStridedKernels.h
//   43, 45   MultiplyByRamp, AddScaledByRamp                  ZRampKernels.h
//   44       AddScaled                                        ZElementwiseKernels.h
//   46-57    offset, scale, pair, mix kernels                 ZElementwiseKernels.h
//   58       WeightedSumRamped                                ZRampKernels.h
//   59-63    InterpolateArrays .. SumOfSquaresScaled          ZElementwiseKernels.h
//   64-73    sum/difference, pan, width, SwapArrays           ZStereoKernels.h
//   74       MovingAverage                                    ZMovingAverageKernel.h
//   75-83    modulation apply (80: ModAddScaled = AddScaled)  ZModulationKernels.h
//   84-107   float curve segments                             ZCurveSegmentKernels.h
//   108-115  double and complex-double kernels                ZDoubleKernels.h
//   116-139  double curve segments                            ZCurveSegmentKernelsDouble.h
//   140-141  FillRampToLimit, ReadFractionalCubic             ZFractionalReadKernels.h
//   142      ApplySpectrumSlope                               ZSpectrumSlopeKernel.h
//   143      the byte scrambler of the streams                system/ZByteScrambler.h
//   144      SelectWaveshaperRenderer                         ZWaveshaperKernels.h
//   145-153  filter sections, pairs and cascades              ZFilterKernels.h
//
// The SSE build is the reference: a wide build gives its results bit for
// bit where the formula is not fused, and within the bound its family
// states where it fuses a product into a sum. A slot whose wide build is
// not written yet names its SSE build in the wider tiers.
//
// Slot 143 is a plain function pointer chosen at load (system/), not a
// ZKernelSlot; the other slots are listed by ForEachKernelSlot.
//
//   154-155  NormalizeVectors2D, RotateVectors2D          ZVectors2DKernels.h
// (the OpenGL drawer's polyline normals), and
//   156      ProcessFilterLadder (the crossovers' ladder) ZFilterKernels.h
//   157      LogOfSum (the level detector's logarithms)  ZLogarithmKernel.h
//   158-159  SplitFftForward, SplitFftInverseOfProducts  ZSplitFftKernels.h
// (the oversampler's transforms), and
//   160      BitwiseOrPair (the output clamp's test)     ZElementwiseKernels.h
//   161      SplitFftInterleaveOverlapAdd (the 2x        ZSplitFftKernels.h
//            oversampler's interpolated pairs)
//   162-176  the block passes of transcendental maths   ZVectorMathKernels.h
// (dsp/ZVectorMath.h's SLEEF passes), and
//   177      TrackPhaseFrequencies (the pitch tracker's  ZPitchPhaseKernel.h
//            phase vocoder), and
//   178      MaxAbsPair (the slot meters' peak)          ZElementwiseKernels.h
//   179      ExchangeScaled (the trims' delayed taps)    ZElementwiseKernels.h
//   180      Scale (the modules' constant gains)         ZElementwiseKernels.h
//   181      AddInPlace (the modules' sums)              ZElementwiseKernels.h
//   182      AlphaBlendRow (the software drawer's blits) ZPixelBlendKernel.h
//   183-184  SplitFftForwardTwo, SplitFftInverseTwo     ZSplitFftKernels.h
//            (the oversampler's transforms two at once)
//   185      SquareRoot (the level detectors' roots)     ZElementwiseKernels.h
//   186      WeightedSumPair (the mixers' resting stereo ZElementwiseKernels.h
//            sums)
//   187      ExchangeScaledPair (a stereo trim's taps)   ZElementwiseKernels.h
//   188      AddScaledPair (the mixers' further inputs)  ZElementwiseKernels.h
//   189      MultiplyScaledPair (the gain stage's keys   ZElementwiseKernels.h
//            and gains of a stereo pair)
//   190      RatioGains (the gain stage's gains from its ZElementwiseKernels.h
//            curve)
//   191      ClampRangePair (the limiter's stereo clamp) ZElementwiseKernels.h
//   192      RunOfFoursInRange (a compiled curve's runs  ZElementwiseKernels.h
//            of one segment)
// (192 ZKernelSlots in all).
#pragma once

#include "dsp/kernels/ZCurveSegmentKernels.h"
#include "dsp/kernels/ZCurveSegmentKernelsDouble.h"
#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZFractionalReadKernels.h"
#include "dsp/kernels/ZLogarithmKernel.h"
#include "dsp/kernels/ZModulationKernels.h"
#include "dsp/kernels/ZMovingAverageKernel.h"
#include "dsp/kernels/ZPitchPhaseKernel.h"
#include "dsp/kernels/ZPixelBlendKernel.h"
#include "dsp/kernels/ZRampKernels.h"
#include "dsp/kernels/ZShapeKernels.h"
#include "dsp/kernels/ZSpectrumSlopeKernel.h"
#include "dsp/kernels/ZSplitFftKernels.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "dsp/kernels/ZStridedKernels.h"
#include "dsp/kernels/ZVectorMathKernels.h"
#include "dsp/kernels/ZWaveshaperKernels.h"
#include "dsp/kernels/ZWavetableKernels.h"
// The 2-D vector kernels (slots 154, 155).
#include "dsp/kernels/ZVectors2DKernels.h"
#include "system/ZByteScrambler.h"

namespace zkernel {

// Calls f(slot) for every ZKernelSlot of the table, in slot order.
template <class F>
void ForEachKernelSlot(F&& f) {
  f(zkernel::WavetableReadLinear);
  f(zkernel::WavetableReadCubic);
  f(zkernel::RenderPhasor);
  f(zkernel::RenderWavetableOscillatorLinear);
  f(zkernel::RenderWavetableOscillatorCubic);
  f(zkernel::ShapeSkew);
  f(zkernel::ShapeCurve);
  f(zkernel::ShapeSqueeze);
  f(zkernel::ShapeHarmonic);
  f(zkernel::ShapeHarmonicEdgeWindow);
  f(zkernel::ShapeHarmonicHann);
  f(zkernel::ShapeRingSine);
  f(zkernel::ShapeChirp);
  f(zkernel::ShapeChirpEdgeWindow);
  f(zkernel::ShapeChirpHann);
  f(zkernel::ShapeSCurve);
  f(zkernel::ShapeOffset);
  f(zkernel::ShapeDoubleCycle);
  f(zkernel::ShapeMirrorSkew);
  f(zkernel::ShapeMirrorCurve);
  f(zkernel::ShapeReflect);
  f(zkernel::ShapeReverseBlend);
  f(zkernel::ShapeSignFlip);
  f(zkernel::ShapeFoldAbove);
  f(zkernel::ShapeFloor);
  f(zkernel::ShapeGate);
  f(zkernel::ShapePowerMagnitude);
  f(zkernel::ShapeQuantize);
  f(zkernel::ShapeOffsetRing);
  f(zkernel::ShapeReverseRing);
  f(zkernel::ShapeSelfModulate);
  f(zkernel::ShapeSelfModulateTwice);
  f(zkernel::ShapePhaseModulate);
  f(zkernel::ShapePhaseModulateTwice);
  f(zkernel::AnyAbsAtLeast);
  f(zkernel::NegateInPlace);
  f(zkernel::FractionalPart);
  f(zkernel::SubtractFromConstant);
  f(zkernel::ClampRange);
  f(zkernel::AddScaled);
  f(zkernel::OffsetThenScale);
  f(zkernel::OffsetScaleClamp);
  f(zkernel::ScaleAndOffset);
  f(zkernel::ScaleIntoPair);
  f(zkernel::AddScaledIntoPair);
  f(zkernel::MultiplyIntoPair);
  f(zkernel::AddMultipliedIntoPair);
  f(zkernel::MultiplyScaled);
  f(zkernel::AddMultipliedScaled);
  f(zkernel::WeightedSum);
  f(zkernel::MixInto);
  f(zkernel::MixIntoWeighted);
  f(zkernel::InterpolateArrays);
  f(zkernel::MultiplyConjugate);
  f(zkernel::RaiseToFourth);
  f(zkernel::SumOfSquares);
  f(zkernel::SumOfSquaresScaled);
  f(zkernel::FillRamp);
  f(zkernel::MultiplyByRamp);
  f(zkernel::AddScaledByRamp);
  f(zkernel::WeightedSumRamped);
  f(zkernel::DeinterleaveStereo);
  f(zkernel::ExtractStrided);
  f(zkernel::AccumulateStrided);
  f(zkernel::SumDifferenceHalf);
  f(zkernel::SumDifference);
  f(zkernel::PanStereo);
  f(zkernel::PanStereoRamped);
  f(zkernel::PanStereoLaw);
  f(zkernel::PanStereoLawRamped);
  f(zkernel::PanWidthStereo);
  f(zkernel::StereoWidth);
  f(zkernel::StereoWidthRamped);
  f(zkernel::SwapArrays);
  f(zkernel::MovingAverage);
  f(zkernel::ModAddConstant);
  f(zkernel::ModSubtractConstant);
  f(zkernel::ModMaxConstant);
  f(zkernel::ModMinConstant);
  f(zkernel::ModMultiply);
  f(zkernel::ModAddScaled);
  f(zkernel::ModSubtract);
  f(zkernel::ModMax);
  f(zkernel::ModMin);
  f(zkernel::RenderLinearSegment);
  f(zkernel::MapLinearSegment);
  f(zkernel::RenderQuadraticSegment);
  f(zkernel::MapQuadraticSegment);
  f(zkernel::RenderRootQuadraticSegment);
  f(zkernel::MapRootQuadraticSegment);
  f(zkernel::RenderCubicSegment);
  f(zkernel::MapCubicSegment);
  f(zkernel::RenderQuarticSegment);
  f(zkernel::MapQuarticSegment);
  f(zkernel::MapSplitQuarticSegment);
  f(zkernel::RenderPowerSegment);
  f(zkernel::MapPowerSegment);
  f(zkernel::MapSplitPowerSegment);
  f(zkernel::RenderStepsSegment);
  f(zkernel::MapStepsSegment);
  f(zkernel::RenderSquareSegment);
  f(zkernel::MapSquareSegment);
  f(zkernel::RenderSawSegment);
  f(zkernel::MapSawSegment);
  f(zkernel::RenderTriangleSegment);
  f(zkernel::MapTriangleSegment);
  f(zkernel::RenderSineSegment);
  f(zkernel::MapSineSegment);
  f(zkernel::FillRampDouble);
  f(zkernel::ClampDouble);
  f(zkernel::OffsetScaleDouble);
  f(zkernel::ScaleOffsetDouble);
  f(zkernel::NormalizeComplexDouble);
  f(zkernel::MultiplyComplexByIDouble);
  f(zkernel::CubeDouble);
  f(zkernel::FourthPowerDouble);
  f(zkernel::RenderLinearSegmentDouble);
  f(zkernel::MapLinearSegmentDouble);
  f(zkernel::RenderQuadraticSegmentDouble);
  f(zkernel::MapQuadraticSegmentDouble);
  f(zkernel::RenderRootQuadraticSegmentDouble);
  f(zkernel::MapRootQuadraticSegmentDouble);
  f(zkernel::RenderCubicSegmentDouble);
  f(zkernel::MapCubicSegmentDouble);
  f(zkernel::RenderQuarticSegmentDouble);
  f(zkernel::MapQuarticSegmentDouble);
  f(zkernel::MapSplitQuarticSegmentDouble);
  f(zkernel::RenderPowerSegmentDouble);
  f(zkernel::MapPowerSegmentDouble);
  f(zkernel::MapSplitPowerSegmentDouble);
  f(zkernel::RenderStairsSegmentDouble);
  f(zkernel::MapStairsSegmentDouble);
  f(zkernel::RenderPulseSegmentDouble);
  f(zkernel::MapPulseSegmentDouble);
  f(zkernel::RenderSawSegmentDouble);
  f(zkernel::MapSawSegmentDouble);
  f(zkernel::RenderTriangleSegmentDouble);
  f(zkernel::MapTriangleSegmentDouble);
  f(zkernel::RenderSineSegmentDouble);
  f(zkernel::MapSineSegmentDouble);
  f(zkernel::FillRampToLimit);
  f(zkernel::ReadFractionalCubic);
  f(zkernel::ApplySpectrumSlope);
  f(zkernel::SelectWaveshaperRenderer);
  f(zkernel::ProcessFilterSectionDouble);
  f(zkernel::ProcessFilterSectionFloat);
  f(zkernel::ProcessOnePoleFloat);
  f(zkernel::ProcessFilterPairDouble);
  f(zkernel::CombineFilterSections);
  f(zkernel::BuildSectionBlockTable);
  f(zkernel::BuildPairBlockTable);
  f(zkernel::ProcessFilterCascade);
  f(zkernel::ProcessFilterCascadeIndirect);
  // 2-D vectors
  f(zkernel::NormalizeVectors2D);
  f(zkernel::RotateVectors2D);
  f(zkernel::ProcessFilterLadder);
  f(zkernel::LogOfSum);
  f(zkernel::SplitFftForward);
  f(zkernel::SplitFftInverseOfProducts);
  f(zkernel::BitwiseOrPair);
  f(zkernel::SplitFftInterleaveOverlapAdd);
  f(zkernel::CosPass);
  f(zkernel::SinPass);
  f(zkernel::LogPass);
  f(zkernel::ExpPass);
  f(zkernel::CoshPass);
  f(zkernel::AtanPass);
  f(zkernel::TanhPass);
  f(zkernel::PowPass);
  f(zkernel::CosFPass);
  f(zkernel::SinFPass);
  f(zkernel::LogFPass);
  f(zkernel::ExpFPass);
  f(zkernel::TanhFPass);
  f(zkernel::AtanFPass);
  f(zkernel::PowFPass);
  f(zkernel::TrackPhaseFrequencies);
  f(zkernel::MaxAbsPair);
  f(zkernel::ExchangeScaled);
  f(zkernel::Scale);
  f(zkernel::AddInPlace);
  f(zkernel::AlphaBlendRow);
  f(zkernel::SplitFftForwardTwo);
  f(zkernel::SplitFftInverseTwo);
  f(zkernel::SquareRoot);
  f(zkernel::WeightedSumPair);
  f(zkernel::ExchangeScaledPair);
  f(zkernel::AddScaledPair);
  f(zkernel::MultiplyScaledPair);
  f(zkernel::RatioGains);
  f(zkernel::ClampRangePair);
  f(zkernel::RunOfFoursInRange);
}

// Test hook: every slot holds its dispatcher again, so the next call
// chooses anew by the current level (ForceCpuFeatureLevel); kernels that
// call other slots through the table follow. Not for the audio thread: a
// concurrent caller may run the dispatcher, which is harmless but pointless.
inline void ResetAllKernelSlots() {
  ForEachKernelSlot([](auto& slot) { slot.Reset(); });
}

}  // namespace zkernel
