// Latency and tail arithmetic of the plug-in object and the delay lines that
// compensate its latency on the paths that bypass its processing.
#include <algorithm>

#include "dsp/ZOversamplerEngine.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginInterface.h"

namespace {

// Resizes a set of lines (lines beyond the count go, the storage follows the
// array's shrink rule) and gives every line the length, zeroed.
void SizeDelaySet(ZArray<ZDelayLine>& lines, int32_t count, int32_t length) {
  lines.SetCount(std::max(count, 0));
  for (int32_t i = 0; i < lines.Count(); ++i) {
    lines[i].SetLength(length);
    lines[i].Clear();
  }
}

}  // namespace

int32_t ZAudioPlugin::GetLatency() {
  const int32_t own = GetPluginLatency();
  const int32_t factor = OversamplingFactor;
  if (factor < 2) return own;
  if (!Oversampler) Oversampler = CreateOversampler();
  const int32_t oversampler = Oversampler ? Oversampler->GetLatency() : 0;
  return own / factor + oversampler;
}

int32_t ZAudioPlugin::GetReportedLatency() { return Settings.EnableLatencyReporting != 0 ? GetLatency() : 0; }

int32_t ZAudioPlugin::GetTailSize() {
  const int32_t tail = GetPluginTailSize();
  if (tail < 0) return -1;
  const int32_t factor = OversamplingFactor;
  if (factor < 2) return tail;
  if (!Oversampler) Oversampler = CreateOversampler();
  // The anti-alias filters ring on after the plug-in's own tail.
  const int32_t oversampler = Oversampler ? Oversampler->GetTail() : 0;
  return (tail > 0 ? tail / factor : 0) + oversampler;
}

// Under the processing lock: a load may be changing the oversampling, and
// the blocks count the re-check down. The host hears of it after the lock.
void ZAudioPlugin::ReportLatencyToHost() {
  {
    ZLockRefGuard processing(ProcessingLock());
    ReportedLatency = GetLatency();
    ClearLatencyRecheck();
  }
  ZAudioPluginInterface* host = HostInterface();
  if (host != nullptr) host->ReportLatency(Settings.EnableLatencyReporting != 0 ? ReportedLatency : 0);
  // The interface's timer reports again should the host have missed it.
  if (host != nullptr) host->LatencyCheckPending.store(1, std::memory_order_relaxed);
}

void ZAudioPlugin::SetupLatencyCompensation() {
  ProcessingLatency = GetPluginLatency();
  const int32_t latency = GetLatency();
  CompensatedLatency = latency;
  const int32_t in = InputBuses();
  const int32_t out = OutputBuses();
  const int32_t lo = std::min(in, out);
  const int32_t hi = std::max(in, out);
  const int32_t c = ChannelsHandled;

  SizeDelaySet(UnprocessedDelays, latency != 0 ? (HostChannelCount - c) * lo : 0, latency);

  if (in > 0) {
    if (ModeChannelCount <= 1 && ProcessingLatency != 0)
      SizeDelaySet(DryDelays, 1, ProcessingLatency);
    else if (EffectiveChannelMode >= ZPluginSettings::kSurroundMode && ProcessingLatency != 0 &&
             EnabledChannelCount != c)
      SizeDelaySet(DryDelays, hi * c, ProcessingLatency);
    else
      DryDelays.Free();
  }

  if (Settings.AuditionDifference != 0 && ProcessingLatency != 0)
    SizeDelaySet(AuditionDelays, hi * c, ProcessingLatency);
  else
    AuditionDelays.Free();

  if (latency >= 1)
    SizeDelaySet(BypassDelays, lo * c, latency);
  else
    BypassDelays.Free();
  Rare.BypassLinesHeld = BypassDelays.Count() != 0;

  Rare.AGCActive = Settings.AGC != 0;
  if (Rare.AGCActive) {
    AutomaticGainControl.SetLatency(latency);
    AutomaticGainControl.Setup(c, HostSampleRate);
  }
}
