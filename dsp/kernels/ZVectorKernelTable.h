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
// Until the AVX2 and AVX-512 builds exist, every slot runs its SSE build at
// every level; the SSE build is the reference the wider builds must match.
#pragma once

#include "dsp/kernels/ZCurveSegmentKernels.h"
#include "dsp/kernels/ZCurveSegmentKernelsDouble.h"
#include "dsp/kernels/ZDoubleKernels.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "dsp/kernels/ZFilterKernels.h"
#include "dsp/kernels/ZFractionalReadKernels.h"
#include "dsp/kernels/ZModulationKernels.h"
#include "dsp/kernels/ZMovingAverageKernel.h"
#include "dsp/kernels/ZRampKernels.h"
#include "dsp/kernels/ZShapeKernels.h"
#include "dsp/kernels/ZSpectrumSlopeKernel.h"
#include "dsp/kernels/ZStereoKernels.h"
#include "dsp/kernels/ZStridedKernels.h"
#include "dsp/kernels/ZWaveshaperKernels.h"
#include "dsp/kernels/ZWavetableKernels.h"
#include "system/ZByteScrambler.h"
