// The gain-reduction curves of the band processors folded into one curve
// per channel: band 0 starts the block's curve (1 where it reports none),
// every later band can only lower it, so the buffers end up holding the
// deepest reduction of any band. Nothing goes further up.
#include <algorithm>

#include "plugin/multiband/ZAudioPluginMB.h"
#include "platform/vector/ZVectorCopy.h"
#include "platform/vector/ZVectorLimit.h"

// Audio thread, inside the band processors' processing: copies, fills and
// per-sample minima, no lock, no allocation.
void ZAudioPluginMB::FeedGainReductionMeter(ZAudioPlugin* reporter, const float* const* gains, int32_t samples,
                                            int32_t channels) {
  (void)channels;
  if (reporter == nullptr) return;
  const int64_t b = reporter->BandIndex;
  if (b < 0 || b >= BandCount || static_cast<size_t>(b) >= BandMutes.size()) return;
  if (!ReportsGainReduction && !ReportsLevelDetector) return;
  const int32_t n = std::min({ChannelCount, GainReductionChannelLimit, static_cast<int32_t>(GainBuffers.size())});
  if (n <= 0) return;
  if (BandMutes[static_cast<size_t>(b)]->IsOn()) gains = nullptr;
  for (int32_t c = 0; c < n; ++c) {
    std::vector<float>& buffer = GainBuffers[static_cast<size_t>(c)];
    if (buffer.empty()) continue;
    if (static_cast<int32_t>(buffer.size()) < samples) return;
    const float* curve = gains != nullptr ? gains[c] : nullptr;
    if (b == 0) {
      if (curve != nullptr)
        zvec::Copy(curve, buffer.data(), samples);
      else
        zvec::Set(1.0f, buffer.data(), samples);
    } else if (curve != nullptr) {
      zvec::MinEach(curve, buffer.data(), samples);
    }
  }
}
