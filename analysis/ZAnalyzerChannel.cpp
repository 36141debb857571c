/*
 * Keeps one channel's level buffers, methods and receiver list consistent while other threads use
 * them: set-up, release and list changes run under the channel's lock.
 */
#include "analysis/ZAnalyzerChannel.h"

#include <algorithm>

#include "analysis/ZSpectrumReceiver.h"

ZAnalyzerChannelConfig ZAnalyzerChannelConfig::Fallback() {
  ZAnalyzerChannelConfig config;
  config.superResolution = true;
  config.logDomain = true;
  std::fill(std::begin(config.methodEnabled), std::end(config.methodEnabled), true);
  return config;
}

ZAnalyzerChannel::~ZAnalyzerChannel() = default;

void ZAnalyzerChannel::SetupLevel(int32_t level, int32_t frames, int32_t fftSize, double frameRate) {
  ZLockGuard guard(&Lock);
  ZAnalyzerLevel& l = levels_[level];
  // Storage is replaced on a size change only. Otherwise old samples remain in the buffer and the
  // zero fill marks them as unused.
  if (l.samples.Count() != fftSize) {
    l.samples.Free();
    l.samples.SetCount(fftSize);
  }
  l.fill = 0;
  l.frames = 0;
  // Clearing the filter memory keeps the tail of the earlier signal out of the next level's input.
  std::fill(std::begin(l.halfBandState), std::end(l.halfBandState), ZFilterSectionState{});
  for (auto& method : methods_[level])
    if (method) method->Setup(frames, fftSize, frameRate);
}

// Methods are deleted here, so a pointer obtained from Method must not be used after the lock is
// given up.
void ZAnalyzerChannel::ReleaseLevel(int32_t level) {
  ZLockGuard guard(&Lock);
  ZAnalyzerLevel& l = levels_[level];
  l.samples.Free();
  l.fill = 0;
  l.frames = 0;
  for (auto& method : methods_[level]) method.reset();
}

void ZAnalyzerChannel::AddReceiver(ZSpectrumReceiver* receiver) {
  ZLockGuard guard(&Lock);
  // A receiver is listed once at most, which is why RemoveReceiver can stop at its first match.
  for (ZSpectrumReceiver* r : receivers_)
    if (r == receiver) return;
  receivers_.Add(receiver);
}

void ZAnalyzerChannel::RemoveReceiver(ZSpectrumReceiver* receiver) {
  ZLockGuard guard(&Lock);
  for (int32_t i = 0; i < receivers_.Count(); ++i) {
    if (receivers_[i] == receiver) {
      receivers_.RemoveAt(i);
      return;
    }
  }
}
