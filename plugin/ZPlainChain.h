// A hosted module's chain on a block where everything around the block
// loop would be a no-op, taken without the tests of the whole chain
// (ZAudioPluginChain.cpp). ZAudioPlugin::ProcessChildBlock asks ChainIsPlain
// and then runs RunPlainChain inside its own exception frame.
#pragma once

#include <algorithm>
#include <cstdint>

#include "plugin/ZAudioPlugin.h"
#include "plugin/ZRoadConstants.h"

struct ZTransportInfo;

namespace zplugin {

// Audio thread, a few loads (ZAudioPluginHostBlock.cpp): true when the
// held block and ProcessChain would do on this block only the published
// layout, the transport copy, the block length, the plain bypass's fade
// held at 1, the block set-up (PrepareBlock), the block loop on the
// caller's own pointers, the steps after the loop, the clamp and the
// latency re-check's count: no sleep, wake or tuner step, no bypass change
// or copy, no unprocessed channel, no input copy, no oversampling.
bool ChainIsPlain(const ZAudioPlugin& module, float* const* inputs, float* const* outputs);

// ProcessChain's steps after the block loop (automatic gain, the limiter,
// the bypass fade or warm dry lines) on the layout read before the loop
// (ZAudioPluginChain.cpp).
void FinishPlainChain(ZAudioPlugin& module, float** inputs, float** outputs, int32_t samples, int32_t stride,
                      int32_t handled, int32_t lo, int32_t outBuses);

// ProcessChain's steps on a block ChainIsPlain admitted, in its order.
// May throw what the block loop throws, as ProcessChain does. Inline in
// the hosted block's road: one call, its frame and its argument moves
// less per module and block.
inline void RunPlainChain(ZAudioPlugin& m, float** inputs, float** outputs, int32_t n,
                          const ZTransportInfo* transport) {
  if (transport != nullptr) m.UpdateTransportInfo(*transport, m.HostSampleRate);
  m.PreviousBlockLength = n;
  if (m.Settings.SmartBypass == 0) m.BypassFade = 1.0f;
  const int32_t stride = std::max(m.BusChannelStride, 1);
  const int32_t handled = std::min(m.ChannelsHandled, stride);
  const int32_t outBuses = m.OutputBuses();
  const int32_t lo = std::min(m.InputBuses(), outBuses);
  m.PrepareBlock(n);
  m.ProcessBlockLoop(inputs, outputs, n);
  // FinishChain's own tests, read after the loop as it reads them: with no
  // automatic gain, limiter, bypass fade or warm dry lines (the usual
  // hosted block) it would do nothing.
  if (m.AGCActive || m.LimiterActive || m.BypassState || m.BypassFade < kFadeComplete || m.BypassLinesHeld)
    FinishPlainChain(m, inputs, outputs, n, stride, handled, lo, outBuses);
}

}  // namespace zplugin
