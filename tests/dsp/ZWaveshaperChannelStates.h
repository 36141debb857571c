// How the waveshaper tests hold two channel states against each other: by
// what a reader gets, the scaled input and the antiderivative as read
// (formed where a renderer left it pending), bit for bit. The bytes of two
// equal states may differ, since a renderer may leave the antiderivative
// pending where another forms it at once.
#pragma once

#include <cstring>

#include "dsp/kernels/ZWaveshaperKernels.h"

namespace waveshapertest {

inline bool SameChannelState(const WaveshaperChannelState& a, const WaveshaperChannelState& b) {
  const double integralA = a.PreviousIntegral(), integralB = b.PreviousIntegral();
  return std::memcmp(&a.PreviousInput, &b.PreviousInput, sizeof(double)) == 0 &&
         std::memcmp(&integralA, &integralB, sizeof(double)) == 0;
}

}  // namespace waveshapertest
