// The set-up of the plug-in object: processing rate, channel layout,
// oversampler, limiter and sleep state, and what children inherit.
#include <algorithm>
#include <cmath>
#include <new>

#include "analysis/ZAnalyzerHub.h"
#include "core/ZException.h"
#include "dsp/ZOversamplerEngine.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZRoadConstants.h"

namespace {

constexpr int32_t kSurroundMode = ZPluginSettings::kSurroundMode;
constexpr int32_t kAmbisonicsMode = ZPluginSettings::kAmbisonicsMode;
constexpr int32_t kLastOversamplingIndex = ZPluginSettings::kOversamplingCount - 1;
constexpr double kAutomaticOversamplingRate = 80000.0;

// Channels each mode processes and host channels it touches; the surround
// and ambisonics entries are bounds that the bus width refines.
constexpr int32_t kModeChannels[ZPluginSettings::kChannelModeCount] = {2, 1, 1, 1, 1, 2, 2, 1, 1, 1, 1, 8, 64};
constexpr int32_t kModeHandled[ZPluginSettings::kChannelModeCount] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 8, 64};

// Channels of the ambisonics orders 0 to 6: a stored order of 0 is the
// first order (four channels), 6 the full 64-channel bus.
constexpr int32_t kAmbisonicsChannels[ZSurroundSettings::kMaxAmbisonicsOrder + 1] = {4, 9, 16, 25, 36, 49, 64};

bool IsMidSideMode(int32_t mode) { return mode == 3 || mode == 4 || mode == 5 || mode == 9 || mode == 10; }

// Selects a list item as program code does: value marked changed and
// stored; the listeners hear of it (deferred) only when it moved.
void SelectItem(ZListParameter& list, int32_t index) {
  const double position = list.Value().PositionOf(index);
  list.SetNormalized(position);
}

}  // namespace

std::atomic<ZAudioPlugin::SetupObserver> ZAudioPlugin::SetupHook{nullptr};

// A set-up inside its own (a rebuild that asks for one) or inside an
// ancestor's (which sets up its children) runs at once; otherwise the
// nearest holder on the way to the root takes it.
bool ZAudioPlugin::SetupHeld(bool report) {
  for (const ZAudioPlugin* p = this; p != nullptr; p = p->ParentPlugin)
    if (p->InSetup) return false;
  for (ZAudioPlugin* p = this; p != nullptr; p = p->ParentPlugin) {
    if (p->SetupHolds > 0 || (p->ParentPlugin == nullptr && p->HeldUntilActivated())) {
      p->SetupWanted.store(true, std::memory_order_relaxed);
      p->LatencyReportWanted = p->LatencyReportWanted || report;
      return true;
    }
  }
  return false;
}

void ZAudioPlugin::ReleaseSetup() {
  if (SetupHolds > 0) --SetupHolds;
  if (SetupHolds > 0 || !SetupWanted.load(std::memory_order_relaxed)) return;
  RunWantedSetup();
}

// What the holds recorded, once: the set-up, with the latency report when
// any request asked for one. An ancestor's hold may take it on.
void ZAudioPlugin::RunWantedSetup() {
  SetupWanted.store(false, std::memory_order_relaxed);
  const bool report = LatencyReportWanted;
  LatencyReportWanted = false;
  if (report)
    SetupAndReportLatency();
  else
    Setup();
}

void ZAudioPlugin::Setup() {
  if (HostSampleRate < 1.0 || SetupHeld(false)) return;
  try {
    ZLockRefGuard processing(ProcessingLock());
    ZLockRefGuard settings(SettingsLock());
    // The set-up commits the values, which host calls write under the
    // parameter lock; the audio thread only tries it.
    ZLockRefGuard table(ParameterLock());
    InSetup = true;
    Setup_Locked();
    InSetup = false;
  } catch (const ZException&) {
    InSetup = false;
  } catch (...) {
    InSetup = false;
    ZReportSystemException("ZAudioPlugin::Setup");
  }
}

void ZAudioPlugin::Setup_Locked() {
  if (const SetupObserver hook = SetupHook.load(std::memory_order_relaxed)) hook(*this);
  try {
    if (AutomaticOversampling && !AutomaticOversamplingApplied) {
      AutomaticOversamplingApplied = true;
      const int32_t index = ProcessingRate() > kAutomaticOversamplingRate ? 1 : 0;
      SelectItem(OversamplingNormal, index);
      SelectItem(OversamplingOffline, index);
    }
    UpdateOversamplingFactor();

    const double rate = HostSampleRate * OversamplingFactor;
    SetProcessingRate(rate);
    SampleRate = rate;
    SetLock(&SettingsLock());
    ResetTransport();
    Transport.Tempo = 120.0;
    Transport.PPQPosition = 0.0;
    Transport.BarStartPPQ = 0.0;
    Transport.SamplePosition = 0;
    SetUpDone = true;
    SetEditRampLength(static_cast<int32_t>(rate * 0.02));

    SetupChannelLayout();
    EnsureOversampler(true);
    // Host offsets of ramps and MIDI events become processing-rate positions
    // behind the oversampler's delay.
    SetEventPosition(OversamplingFactor, OversamplingFactor > 1 ? OversamplerLatency : 0);

    UpdateModulatorsActive();
    for (const std::unique_ptr<ZPluginSubObject>& modulator : ModulatorList) modulator->Setup();
    if (HasArpeggiator) ResetArpeggiator();
    // A running modulator takes one empty step, so that it starts from the
    // new rate rather than from the state it had at the old one.
    for (const std::unique_ptr<ZPluginSubObject>& modulator : ModulatorList)
      if (modulator->IsRunning()) modulator->ProcessModulator(nullptr, 0, ChannelsHandled);

    Rare.LimiterActive = Settings.Limiter != 0;
    if (Rare.LimiterActive) LimiterState.Setup(HostSampleRate, ChannelsHandled);

    ZMIDIProcessorBase::Reset();
    ClearMIDIQueue();
    ResetForSetup();
    ResetProcessing();
    (void)TakeProcessingReset();  // covered by the reset just run
    SetupPending = false;
    SetupLatencyCompensation();
    if (Rare.MaySleepAsChild || ParentPlugin == nullptr) WakeUp();
    SilenceCountdown = zplugin::kAsleepMarker;
    SleepTail = true;
    RefreshAnalyzerRates(false);
    UpdateEditorAnalyzers(false);
    SetupAnalyzerTaps();
    UpdateMaxBlockSize();
    SizeBlockBuffers();

    ZAudioPluginBase::Setup_Locked();
    SetupPending = true;
    if (SetupPending) {
      SetupPending = false;
      ResetProcessing();
    }
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::Setup_Locked");
  }
}

void ZAudioPlugin::SetupAnalyzerTaps() {
  ZAnalyzerHub* hub = AnalyzerHub;
  if (hub == nullptr) return;
  ZLockRefGuard lock(hub->Lock);
  for (ZAnalyzerTap& tap : hub->Taps)
    if (tap.Analyzer != nullptr) tap.Analyzer->Attach(&ProcessingLock(), HostSampleRate);
}

void ZAudioPlugin::SetupChannelLayout() {
  int32_t mode = Settings.ChannelMode;
  if (mode < 0 || mode >= ZPluginSettings::kChannelModeCount) mode = 0;
  if (mode >= kSurroundMode && MaxChannels < 3) mode = 0;
  EffectiveChannelMode = mode;
  ModeChannelCount = kModeChannels[mode];
  ChannelsHandled = std::min(HostChannelCount, kModeHandled[mode]);

  const bool multichannel = mode >= kSurroundMode;
  if (ParentPlugin != nullptr) {
    if (multichannel) ChannelsHandled = ModeChannelCount = HostChannelCount;
  } else {
    if (mode == kSurroundMode) {
      ModeChannelCount = 8;
    } else if (mode == kAmbisonicsMode) {
      ModeChannelCount = kAmbisonicsChannels[Settings.Surround.ValidAmbisonicsOrder()];
    }
    if (multichannel) ChannelsHandled = std::min(HostChannelCount, ModeChannelCount);
    BusChannelStride = std::max(HostChannelCount, 2);
  }

  if (multichannel) {
    ChannelEnabledWork = Settings.Surround.ChannelEnabled;
    const int32_t counted = std::min(ChannelsHandled, static_cast<int32_t>(ChannelEnabledWork.size()));
    EnabledChannelCount = 0;
    for (int32_t c = 0; c < counted; ++c)
      if (ChannelEnabledWork[static_cast<size_t>(c)] != 0) ++EnabledChannelCount;
    if (EnabledChannelCount == 0) {
      if (ChannelEnabledWork.empty()) ChannelEnabledWork.push_back(0);
      ChannelEnabledWork[0] = 1;
      EnabledChannelCount = 1;
    }
    ModeChannelCount = std::min(ModeChannelCount, EnabledChannelCount);
  }

  ChannelCount = std::min(ChannelsHandled, ModeChannelCount);
  SetProcessingChannels(ChannelCount);
  if (ParentPlugin == nullptr && SharedState != nullptr) SharedState->midSide = IsMidSideMode(mode) ? 1 : 0;
  PublishBlockLayout();
}

// Under the processing lock, so the audio thread never meets a buffer being
// replaced. Growing only: a shorter announcement keeps the longer buffers.
// When memory runs out the blocks borrow from the pool as before.
void ZAudioPlugin::SizeBlockBuffers() {
  const int32_t block = std::clamp(HostMaxBlockSize, 1, kMaxPreparedBlock);
  const int32_t handled = std::min(ChannelsHandled, std::max(BusChannelStride, 1));
  const int32_t mode = EffectiveChannelMode;
  try {
    if (InputBuses() > 0) InputCopy().Ensure(block * handled * InputBuses());
    if (InputBuses() > 0) TunerCopy().Ensure(block);
    if (InputBuses() > 0 && handled == 2 && mode >= 3 && mode <= 10)
      ModeCopyBuffer.Ensure(2 * block * std::max(OversamplingFactor, 1));
  } catch (const std::bad_alloc&) {
  }
}

void ZAudioPlugin::PublishBlockLayout() {
  const int32_t stride = std::max(BusChannelStride, 1);
  const int32_t host = std::clamp(HostChannelCount, 0, stride);
  PublishedLayout.store((static_cast<uint64_t>(stride) << 32) | static_cast<uint32_t>(host), std::memory_order_release);
}

ZAudioPlugin::BlockLayout ZAudioPlugin::TakeBlockLayout() {
  const uint64_t word = PublishedLayout.load(std::memory_order_acquire);
  BlockLayoutTaken = BlockLayout{static_cast<int32_t>(word >> 32), static_cast<int32_t>(word & 0xffffffffu)};
  BlockLayoutKept = true;
  return BlockLayoutTaken;
}

ZAudioPlugin::BlockLayout ZAudioPlugin::TakenLayout() { return BlockLayoutKept ? BlockLayoutTaken : TakeBlockLayout(); }

void ZAudioPlugin::LockedSetup() {
  if (HostSampleRate >= 1.0 && SetupHeld(true)) {
    MarkStateChangedBit();
    return;
  }
  ZLockRefGuard processing(ProcessingLock());
  ZLockRefGuard settings(SettingsLock());
  Setup();
  ReportLatencyToHost();
  MarkStateChangedBit();
}

void ZAudioPlugin::SetupAndReportLatency() {
  if (HostSampleRate >= 1.0 && SetupHeld(true)) return;
  Setup();
  ReportLatencyToHost();
  if (IsEmbedded()) {
    ZPluginEventPayload payload{nullptr, nullptr, nullptr, nullptr};
    OnLatencyChanged.ExecuteImmediately(&payload);
  }
}

int32_t ZAudioPlugin::GetOversamplingFactor() const {
  const int32_t normal = ZPluginSettings::OversamplingFactor(std::clamp(OversamplingNormal.Get(), 0, kLastOversamplingIndex));
  if (!Offline) return normal;
  const int32_t offline =
      ZPluginSettings::OversamplingFactor(std::clamp(OversamplingOffline.Get(), 0, kLastOversamplingIndex));
  return std::max(normal, offline);
}

bool ZAudioPlugin::OversamplerAvailable() {
  if (!Oversampler) Oversampler = CreateOversampler();
  return Oversampler != nullptr;
}

void ZAudioPlugin::UpdateOversamplingFactor() {
  const int32_t factor = GetOversamplingFactor();
  // Without an oversampler the chain can only run at the host rate: the
  // choice stays stored, but the set-up works (and reports) with factor 1.
  OversamplingFactor = factor > 1 && !OversamplerAvailable() ? 1 : factor;
}

void ZAudioPlugin::SetOversampling(int32_t factor) {
  const int32_t index = ZPluginSettings::OversamplingIndexOfFactor(factor);
  if (index > 0 && !OversamplerAvailable()) throw ZException(ZString("Oversampling is not available."));
  OversamplingNormal.Value().SetChanged();
  const int32_t previous = OversamplingNormal.Get();
  OversamplingNormal.Value().StoreRaw(index);
  OversamplingNormal.CommitValue();
  if (index != previous) {
    ZParameterEventPayload payload{nullptr, &OversamplingNormal, nullptr};
    OversamplingNormal.OnChange.ExecuteImmediately(&payload);
  }
}

int32_t ZAudioPlugin::ValidateChannelCount(int32_t& count) {
  count = std::max(count, MinChannels);
  return count;
}

void ZAudioPlugin::UpdateMaxBlockSize() {
  int32_t size = std::max(ConfiguredMaxBlockSize, 1);
  if (ChannelCount >= 32)
    size = std::min(size, 128);
  else if (ChannelCount >= 16)
    size = std::min(size, 256);
  else if (ChannelCount >= 8)
    size = std::min(size, 512);
  EffectiveMaxBlockSize = size;
}

void ZAudioPlugin::WakeUp() {
  SleepArmed = MaySleep;
  if (SleepArmed) return;
  Asleep = false;
  SleepChanged.store(true, std::memory_order_release);
  SilenceCountdown = static_cast<int32_t>(std::lround(2.0 * HostSampleRate));
  SleepTail = false;
}

bool ZAudioPlugin::SetBypass(bool on) { return Bypass.SetNormalized(on ? 1.0 : 0.0); }

void ZAudioPlugin::AfterSetup() {
  if (ParentPlugin != nullptr) ParentPlugin->AfterSetup();
}

void ZAudioPlugin::CopySetupToChild(ZAudioPlugin& child, bool runSetup) {
  child.MaxChannels = std::min(child.MaxChannels, MaxChannels);
  child.BusChannelStride = BusChannelStride;
  const int32_t n = std::max(ChannelCount, child.MinChannels);
  child.HostChannelCount = n;
  child.ChannelCount = n;
  child.SetProcessingChannels(n);
  child.ChannelsHandled = n;
  child.SetProcessingRate(ProcessingRate());
  child.HostSampleRate = ProcessingRate();
  child.HostMaxBlockSize = static_cast<int32_t>(std::min<int64_t>(
      static_cast<int64_t>(HostMaxBlockSize) * std::max(OversamplingFactor, 1), kMaxPreparedBlock));
  child.Offline = Offline;
  if (runSetup) child.Setup();
}
