// One host block on the interface side: denormal modes, complete channel
// pointers, the input guard and the latency-corrected beat position, then the
// plug-in's own block entry.
//
// Cost per block: the mode switch (two register writes), one pass over the
// pointer slots of every bus, one compare per host input channel (a full
// clear only for a channel that starts above the limit) and a few divisions
// for the beat position. No lock; allocation only when a stand-in channel
// must grow for a block longer than announced and than any before.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ZException.h"
#include "platform/ZDenormals.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"

void ZAudioPluginInterface::ProcessAudio(float** inputs, float** outputs, int32_t samples) {
  try {
    ZDenormals::EnableFlushing();
    if (outputs == nullptr || outputs[0] == nullptr) return;
    ZAudioPlugin* plugin = plugin_;
    if (plugin == nullptr) return;
    const int32_t inputBuses = plugin->InputBuses();
    const bool haveInputs = inputBuses > 0 && inputs != nullptr;
    if (haveInputs) CompleteChannelPointers(inputs, InputChannelCount, inputBuses, true, samples);
    CompleteChannelPointers(outputs, OutputChannelCount, plugin->OutputBuses(), false, samples);

    if (haveInputs && samples > 0) {
      const int32_t stride = plugin->TakenLayout().stride;
      const int32_t hostChannels = std::min(InputChannelCount, stride);
      for (int32_t b = 0; b < inputBuses; ++b) {
        for (int32_t k = 0; k < hostChannels; ++k) {
          float* channel = inputs[b * stride + k];
          // Only the first sample is looked at: a host that hands over
          // garbage does so for the whole buffer.
          if (channel != nullptr && std::fabs(channel[0]) > kInputLimit)
            std::memset(channel, 0, static_cast<size_t>(samples) * sizeof(float));
        }
      }
    }

    ZTransportInfo& transport = Transport;
    const int32_t latency = reportedLatency_.load(std::memory_order_relaxed);
    const double rate = plugin->HostSampleRate;
    // Without a tempo or a rate the shift cannot be known; the position is
    // then left as the host gave it.
    if (latency > 0 && transport.PPQPosition >= 0.0 && transport.Tempo > 0.0 && rate > 0.0) {
      transport.PPQPosition -= latency * transport.Tempo / (60.0 * rate);
      if (transport.TimeSigNumerator <= 0) transport.TimeSigNumerator = 4;
      const int32_t beat = static_cast<int32_t>(transport.PPQPosition);
      transport.BarStartPPQ = static_cast<double>(beat - beat % transport.TimeSigNumerator);
    }

    plugin->ProcessHostBlock(inputs, outputs, samples, &transport);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::ProcessAudio");
  }
}

namespace {

// Whether every bus gives each of its n slots a channel.
inline bool EveryChannelGiven(float* const* channels, int32_t buses, int32_t stride, int32_t n) {
  for (int32_t b = 0; b < buses; ++b, channels += stride)
    for (int32_t k = 0; k < n; ++k)
      if (channels[k] == nullptr) return false;
  return true;
}

// The completion itself, out of line: a missing first channel takes the
// stand-in in every slot of its bus, a missing later one its neighbour's,
// the slots past the host's channels the stand-in.
[[gnu::noinline]] void FillChannelPointers(float** channels, int32_t hostChannels, int32_t buses, bool input,
                                           int32_t samples, int32_t stride, int32_t n, ZHostChannelBuffer& standIn) {
  standIn.Ensure(samples);
  float* s = standIn.Data();
  const int32_t h = std::min(hostChannels, n);
  for (int32_t b = 0; b < buses; ++b) {
    float** c = channels + static_cast<ptrdiff_t>(b) * stride;
    if (c[0] == nullptr) {
      for (int32_t k = 0; k < n; ++k) c[k] = s;
      continue;
    }
    for (int32_t k = 1; k < h; ++k)
      if (c[k] == nullptr) c[k] = c[k - 1];
    for (int32_t k = h; k < n; ++k) c[k] = s;
    // A mono host input feeds both channels of a stereo plug-in.
    if (input && hostChannels == 1 && n == 2) c[1] = c[0];
  }
}

}  // namespace

// The usual block (the host gave every channel of every bus the layout
// holds) completes nothing and needs no stand-in: a few compares without a
// frame, where sizing the stand-in and the completing loops took about 100
// instructions a call.
void ZAudioPluginInterface::CompleteChannelPointers(float** channels, int32_t hostChannels, int32_t buses, bool input,
                                                    int32_t samples) {
  ZAudioPlugin* plugin = plugin_;
  if (hostChannels <= 0 || plugin == nullptr || channels == nullptr) return;
  // The layout the adapter laid the pointers out with; a bus never reaches
  // into the next one's slots.
  const ZAudioPlugin::BlockLayout layout = plugin->TakenLayout();
  // A host with fewer channels than the layout (a mono host on a stereo
  // layout) always has slots to fill.
  if (hostChannels >= layout.hostChannels && EveryChannelGiven(channels, buses, layout.stride, layout.hostChannels))
    [[likely]]
    return;
  FillChannelPointers(channels, hostChannels, buses, input, samples, layout.stride, layout.hostChannels,
                      input ? silentInput_ : discardOutput_);
}
