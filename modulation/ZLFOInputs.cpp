// Which audio the analysing modes (follower, envelope, pitch) read, and the
// editor's mode switch that makes what a mode needs before a block runs it.
#include <algorithm>
#include <memory>

#include "analysis/ZEqualizer.h"
#include "core/ZLock.h"
#include "modulation/ZLFO.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZFeedbackTable.h"
#include "plugin/ZPluginSharedState.h"

namespace {

constexpr int32_t kSideChainBuses = 2;  // main input and side-chain

}  // namespace

const float* const* ZLFO::SelectAnalysedInput(const float* const* channels, int32_t n, int32_t& channelCount) {
  if (n < 1 || channels == nullptr) return channels;
  ZAudioPlugin& owner = Plugin();
  const int32_t buses = owner.InputBuses();
  if (buses == 0) return channels;
  if (SideChain.IsOn() && buses == kSideChainBuses) {
    // The chain lays bus b out from b x stride; the side-chain bus has
    // room for stride channels.
    const int32_t stride = std::max(owner.TakenLayout().stride, 1);
    channels += stride;
    channelCount = std::min(channelCount, stride);
  }
  // An entry number beyond the table reads the input chosen so far.
  const int32_t f = FeedbackChannel;
  if (owner.OffersFeedbackChannels && f >= 1 && f <= ZFeedbackTable::kEntries && owner.SharedState != nullptr) {
    ZFeedbackTable::Entry& entry = owner.SharedState->feedback.Entries[f - 1];
    if (entry.Length >= n && entry.Channels > 0) {
      channels = entry.Arrays;
      channelCount = std::min({channelCount, entry.Channels, ZFeedbackTable::kMaxChannels});
    }
    entry.Length = entry.Channels = 0;
  }
  return channels;
}

void ZLFO::SetMode(int32_t mode) {
  if (mode < kLFOShape || mode > kLFOPitch) mode = kLFOShape;
  ZAudioPlugin& owner = Plugin();
  ZLockRefGuard processing(owner.ProcessingLock());
  ZLockRefGuard settings(owner.SettingsLock());
  Mode = mode;
  if (!HasInputs() || mode == kLFOShape || mode == kLFORandomizer) return;
  // The same parts as the set-up makes for the mode.
  if (Equalizer == nullptr) Equalizer = std::make_unique<ZEqualizer>(EqualizerOwner());
  SizeFollowerDelay();
  Equalizer->ReserveLevelBuffers(owner.ChannelsHandled, owner.EffectiveMaxBlockSize);
  SetupDetector();
}
