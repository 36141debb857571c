// A hosted module's chain on a block where everything around the block
// loop would be a no-op, taken without the tests of the whole chain
// (ZAudioPluginChain.cpp). ZAudioPlugin::ProcessChildBlock asks ChainIsPlain
// and then runs RunPlainChain inside its own exception frame.
#pragma once

#include <cstdint>

class ZAudioPlugin;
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

// ProcessChain's steps on a block ChainIsPlain admitted, in its order.
// May throw what the block loop throws, as ProcessChain does.
void RunPlainChain(ZAudioPlugin& module, float** inputs, float** outputs, int32_t samples,
                   const ZTransportInfo* transport);

}  // namespace zplugin
