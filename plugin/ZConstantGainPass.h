// The constant road of the block gain operations (a gain that does not
// move over the block), shared by the plug-in's gain operations and the
// modules that keep a resting gain across blocks (ZAudioPlugin::
// RestingGainAndPan), so that both take the same pass for the same gain:
//
//   zplugin::ConstantGainPass(in, out, n, channels, s, accumulate)
//       into the outputs: s == 1 a copy (none in place), else the product;
//       added to them: the product, nothing for |s| < kTiny.
//
// Audio thread; one kernel call a channel. Inline: its tests are a few
// instructions, where a call's frame cost as much again.
#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/ZDspConstants.h"
#include "dsp/kernels/ZElementwiseKernels.h"
#include "platform/vector/ZVectorArith.h"
#include "plugin/ZChannelCopy.h"

namespace zplugin {

inline void ConstantGainPass(const float* const* inputs, float* const* outputs, int32_t n, int32_t channels, float s,
                             bool accumulate) {
  int32_t c = 0;
  if (accumulate) {
    if (std::fabs(s) >= zdsp::kTiny)
      for (; c < channels; ++c) zkernel::AddScaled(outputs[c], inputs[c], n, s);
    return;
  }
  if (s != 1.0f)  // |s - 1| >= kTiny for a float (see ZAudioPlugin::RestsAtUnity)
    for (; c < channels; ++c) zkernel::Scale(outputs[c], inputs[c], n, s);
  else
    for (; c < channels; ++c) CopyIfDistinct(inputs[c], outputs[c], n);
}

}  // namespace zplugin
