// The feeds through which a modulator's block step hands its level, its
// output and its analysed audio to the meter displays.
#include "gui/ZTimeGraph.h"
#include "params/ZGraphSource.h"
#include "params/ZLevelMeter.h"

void ZGraphSource::FeedSamples(int32_t channel, const float* values, int32_t count) {
  ZGraphSource::FeedChannel(channel, values, count);
}

// Only the curve shows audio, so the readout's feed does not open it.
void ZGraphSource::FeedChannels(const float* const* channels, int32_t count, int32_t channelCount) {
  if (!attached_ || channels == nullptr || count < 1 || !graph_->NeedsProcessing(*curve_)) return;
  const int32_t shown = graph_->ChannelCount();
  const int32_t handed = channelCount < shown ? channelCount : shown;
  if (handed >= 1) meter_->Feed(channels, count, handed);
}
