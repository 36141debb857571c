// The interface object's lifecycle, attaching and set-up, its base virtual
// operations and the 100 ms timer.
#include "plugin/ZAudioPluginInterface.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "core/ZCharFold.h"
#include "core/ZException.h"
#include "gui/ZHostQuirks.h"
#include "modulation/ZPluginSubObjects.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZDeferredRebuild.h"
#include "plugin/ZHostAutomationConstants.h"
#include "system/ZModuleRegistry.h"
#include "system/ZTickService.h"

namespace {

std::atomic<ZDeferredRebuildHook> gDeferredRebuildHook{nullptr};

constexpr double kRateTolerance = 1e-10;

bool EqualIgnoringAsciiCase(const ZString& a, const ZString& b) {
  if (a.Length() != b.Length()) return false;
  for (int32_t i = 0; i < a.Length(); ++i)
    if (ZCharLowerAscii(a.At(i)) != ZCharLowerAscii(b.At(i))) return false;
  return true;
}

}  // namespace

ZAudioPluginInterface::ZAudioPluginInterface() : timer_(*this) {
  ZUserInterfaceGuard ui;
  timer_.Start(kTimerPeriodMs);
  ZFrameworkTick::Instance().Tick.AddListener(this, &ZAudioPluginInterface::OnFrameworkTick);
}

// An adapter that did not release its plug-in in its own destructor has
// its part gone by now: ReleasePlugin unlinks the plug-in first, so that
// nothing the plug-in does while it is cleared calls into that part.
ZAudioPluginInterface::~ZAudioPluginInterface() {
  ReleasePlugin();
  if (module_ != nullptr) ZModuleDecRef(module_);
  module_ = nullptr;
}

void ZAudioPluginInterface::ReleasePlugin() noexcept {
  try {
    // No tick of this object runs meanwhile or afterwards.
    ZUserInterfaceGuard ui;
    timer_.Stop();
    ZFrameworkTick::Instance().Tick.DisconnectReceiver(this);
    ReleasePluginLocked();
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::ReleasePlugin");
  }
}

void ZAudioPluginInterface::ReleasePluginLocked() noexcept {
  ZAudioPlugin* plugin = plugin_;
  if (plugin == nullptr) return;
  // Cut both links: from here no edit, touch or latency report of the
  // plug-in reaches the host, whose adapter is going.
  if (plugin->HostInterface() == this) plugin->SetHostInterface(nullptr);
  plugin_ = nullptr;
  base_ = nullptr;
  try {
    plugin->Clear();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::~ZAudioPluginInterface");
  }
  delete plugin;
}

// --- base virtual operations

void ZAudioPluginInterface::ResendParameterValue(int32_t row, double normalized) {
  SendParameterValue(row, normalized);
}

void ZAudioPluginInterface::ReportLatency(int32_t samples) {
  reportedLatency_.store(samples, std::memory_order_relaxed);
  if (samples != 0) latencyReported_.store(1, std::memory_order_relaxed);
}

bool ZAudioPluginInterface::ChangeEditorSize(int32_t, int32_t) { return false; }

uint32_t ZAudioPluginInterface::CurrentTick() const {
  return base_ != nullptr ? base_->CurrentTick() : ZAudioPluginBase::MonotonicTick();
}

// --- attaching

void ZAudioPluginInterface::AttachPlugin(ZAudioPlugin* plugin, const ZString& formatName) {
  if (plugin == nullptr) return;
  ZModule* module = plugin->Module();
  if (module != nullptr) {
    ZModuleIncRef(module);
    module_ = module;
  }
  plugin_ = plugin;
  LinkPlugin(plugin);
  FormatName = formatName;
  try {
    plugin->Initialize();
  } catch (const ZException& e) {
    ZShowMessage(e.Message());
  }
  InputChannelCount = plugin->MaxChannels;
  OutputChannelCount = plugin->MaxChannels;
  plugin->HostChannelCount = plugin->MaxChannels;
}

void ZAudioPluginInterface::LinkPlugin(ZAudioPluginBase* plugin) {
  base_ = plugin;
  if (plugin != nullptr && plugin->HostInterface() != this) plugin->SetHostInterface(this);
}

void ZAudioPluginInterface::DetectHost() {
  static const char kQuirkHost[] = "bitwig";
  constexpr int32_t kLetters = 6;
  if (HostName.Length() < kLetters) return;
  for (int32_t i = 0; i < kLetters; ++i)
    if (ZCharLowerAscii(HostName.At(i)) != static_cast<char16_t>(kQuirkHost[i])) return;
  ZHostQuirkKeyMessages = 1;
}

// --- set-up

bool ZAudioPluginInterface::SetSampleRate(double rate) {
  if (plugin_ == nullptr || std::fabs(rate - plugin_->HostSampleRate) < kRateTolerance) return false;
  plugin_->HostSampleRate = rate;
  return true;
}

bool ZAudioPluginInterface::SetChannelCounts(int32_t inputs, int32_t outputs) {
  const bool same = inputs == InputChannelCount && outputs == OutputChannelCount;
  InputChannelCount = inputs;
  OutputChannelCount = outputs;
  return !same;
}

bool ZAudioPluginInterface::SetMaxBlockSize(int32_t samples) {
  samples = std::max(samples, 0);
  if (samples == maxBlockSize_) return false;
  maxBlockSize_ = samples;
  return true;
}

bool ZAudioPluginInterface::SetOffline(bool offline) {
  if (plugin_ == nullptr || plugin_->Offline == offline) return false;
  plugin_->Offline = offline;
  return true;
}

void ZAudioPluginInterface::SetOfflineAndUpdate(bool offline) {
  if (SetOffline(offline)) UpdateSetup(false);
}

int32_t ZAudioPluginInterface::ComputeLatency() const { return plugin_->GetLatency(); }

void ZAudioPluginInterface::ReportPluginLatency(int32_t latency) {
  plugin_->ReportedLatency = latency;
  ReportLatency(plugin_->Settings.EnableLatencyReporting != 0 ? latency : 0);
}

void ZAudioPluginInterface::UpdateSetup(bool onlyIfChannelsChanged) {
  if (plugin_ == nullptr) return;
  int32_t n = std::max(InputChannelCount, OutputChannelCount);
  plugin_->ValidateChannelCount(n);
  const int32_t block = maxBlockSize_ > 0 ? maxBlockSize_ : plugin_->HostMaxBlockSize;
  if (onlyIfChannelsChanged && n == plugin_->HostChannelCount && block == plugin_->HostMaxBlockSize) return;
  {
    // Blocks read them under this lock.
    ZLockRefGuard processing(plugin_->ProcessingLock());
    plugin_->HostChannelCount = n;
    plugin_->HostMaxBlockSize = block;
    // Hosts announce the block size while they do not process, so the
    // stand-ins grow here and no block up to the announced one grows them.
    if (maxBlockSize_ > 0) {
      const int32_t prepared = std::min(block, ZAudioPlugin::kMaxPreparedBlock);
      silentInput_.Ensure(prepared);
      discardOutput_.Ensure(prepared);
    }
  }
  if (plugin_->SetupHeld(false)) return;
  plugin_->Setup();
  ReportPluginLatency(ComputeLatency());
  plugin_->ClearLatencyRecheck();
  // The delay lines are checked once more after a set-up, by the first
  // block, under the processing lock it holds: the timer then takes that
  // lock only when they moved, never at a moment of the wall clock to find
  // that nothing did (a block meeting it would pass its input through).
  // The timer still reports the latency again, should the host have
  // missed it.
  plugin_->LatencyRecheckCountdown.store(0, std::memory_order_relaxed);
  LatencyCheckPending.store(1, std::memory_order_release);
}

void ZAudioPluginInterface::HoldUntilActivated() {
  if (plugin_ == nullptr) return;
  plugin_->HoldUntilActivated(true);
  neverActivated_.store(true, std::memory_order_relaxed);
}

// The one set-up of an activation, with its latency report: what the held
// calls marked (and an after-load report) is this set-up.
void ZAudioPluginInterface::Activate() {
  if (plugin_ == nullptr) return;
  neverActivated_.store(false, std::memory_order_relaxed);
  plugin_->HoldUntilActivated(false);
  plugin_->SetupWanted.store(false, std::memory_order_relaxed);
  plugin_->LatencyReportWanted = false;
  UpdateSetup(false);
}

void ZAudioPluginInterface::Deactivate() {
  if (plugin_ != nullptr) plugin_->HoldUntilActivated(true);
}

bool ZAudioPluginInterface::SetChannelName(const ZString& name) {
  if (plugin_ == nullptr || EqualIgnoringAsciiCase(plugin_->HostChannelName, name)) return false;
  plugin_->HostChannelName = name;
  return true;
}

bool ZAudioPluginInterface::SetChannelColor(int32_t color) {
  if (plugin_ == nullptr || plugin_->HostChannelColor == color) return false;
  plugin_->HostChannelColor = color;
  return true;
}

bool ZAudioPluginInterface::SetChannelPostFader(bool postFader) {
  if (plugin_ == nullptr || plugin_->HostChannelPostFader == postFader) return false;
  plugin_->HostChannelPostFader = postFader;
  return true;
}

// --- the timer

void ZAudioPluginInterface::OnFrameworkTick(ZFrameworkTickPayload*) {
  if (plugin_ == nullptr) return;
  try {
    ParkStoppedHostValues();
    // The audio thread's change notices of every plug-in in the graph
    // reach their listeners in this tick, even when nothing else changes
    // on this side.
    plugin_->DeliverGraphChangeNotices();
    plugin_->PostSubObjectNotices();
    for (const auto& modulator : plugin_->ModulatorList) modulator->ServiceTick();
    if (ZRunDeferredRebuilds(*plugin_)) CheckLatencyInAnyCase();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::OnFrameworkTick");
  }
}

// The re-check is armed before the mark is raised: a timer that sees the
// mark sees the armed re-check, or the block's result of it.
void ZAudioPluginInterface::CheckLatencyInAnyCase() {
  if (plugin_ != nullptr) plugin_->LatencyRecheckCountdown.store(0, std::memory_order_relaxed);
  LatencyCheckPending.store(2, std::memory_order_release);
}

void ZAudioPluginInterface::OnTimer() {
  try {
    ExpireTouches();
    const uint8_t pending = plugin_ != nullptr ? LatencyCheckPending.load(std::memory_order_acquire) : 0;
    if (pending == 0) return;
    // The delay lines follow a latency that changed since they were sized
    // (the audio thread's re-check leaves that here: it allocates). That
    // re-check has compared them under the processing lock its block holds,
    // so the timer takes that lock only when they moved: a block that met
    // it busy would pass its input through, so a lock taken to find that
    // nothing moved (after every load) was heard as a dry block. While
    // blocks run, a check in any case (2) waits for its block's re-check;
    // with none running, no block can meet the lock and the lines are
    // compared here (as before any block).
    const bool running = plugin_->AudioThreadMarked() && plugin_->SinceLastBlock() < zplugin::kRunningWindowMs;
    if (pending != 1 && running && plugin_->LatencyRecheckCountdown.load(std::memory_order_relaxed) >= 0) return;
    if (plugin_->LatencyLinesMoved.exchange(false, std::memory_order_relaxed) || (pending != 1 && !running))
      plugin_->FollowLatency();
    const bool reporting = plugin_->Settings.EnableLatencyReporting != 0;
    const int32_t latency = reporting ? ComputeLatency() : 0;
    if (LatencyCheckPending.load(std::memory_order_relaxed) == 1 && latency == timerLatency_) {
      LatencyCheckPending.store(0, std::memory_order_relaxed);
      return;
    }
    timerLatency_ = latency;
    ReportPluginLatency(ComputeLatency());
    plugin_->ClearLatencyRecheck();
    LatencyCheckPending.store(0, std::memory_order_relaxed);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPluginInterface::OnTimer");
  }
}

void ZSetDeferredRebuildHook(ZDeferredRebuildHook hook) { gDeferredRebuildHook.store(hook, std::memory_order_release); }

bool ZRunDeferredRebuilds(ZAudioPlugin& plugin) {
  const ZDeferredRebuildHook hook = gDeferredRebuildHook.load(std::memory_order_acquire);
  return hook != nullptr && hook(plugin);
}
