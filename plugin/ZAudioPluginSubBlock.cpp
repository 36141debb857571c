// The steps around the plug-in's own processing of one sub-block (trace
// buffers, activity slots, modulators, macro-control motion, arpeggiator,
// the analyzer feed), and the display side that the editor's idle and
// timer paths run.
#include <algorithm>
#include <cstdlib>
#include <new>

#include "analysis/ZAnalyzerHub.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZPluginEditorWindow.h"
#include "modulation/ZPluginSubObjects.h"
#include "platform/vector/ZAlignedMemory.h"
#include "platform/vector/ZVectorCopy.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZBufferCapacity.h"
#include "plugin/ZPlainChain.h"

namespace {

void RollOver(ZActivitySlot (&slots)[4]) {
  for (ZActivitySlot& slot : slots) {
    if (slot.count < slot.limit) slot.flag = 0;
    slot.value = slot.pendingValue;
    slot.count = 0;
  }
}

}  // namespace

// --- trace buffers

ZChannelTraceBuffers::~ZChannelTraceBuffers() {
  for (Record& record : records_) zvec::FreeAligned(record.data);
}

void ZChannelTraceBuffers::Prepare(int32_t channels, int32_t samples) {
  channels = std::max(channels, 0);
  if (static_cast<int32_t>(records_.size()) != channels) {
    for (size_t i = static_cast<size_t>(channels); i < records_.size(); ++i) zvec::FreeAligned(records_[i].data);
    records_.resize(static_cast<size_t>(channels));
    pointers_.reserve(static_cast<size_t>(zplugin::CapacityFor(channels)));
    pointers_.resize(static_cast<size_t>(channels));
  }
  for (int32_t i = 0; i < channels; ++i) {
    Record& record = records_[static_cast<size_t>(i)];
    if (record.length < samples) {
      const int32_t capacity = zplugin::CapacityFor(samples);
      if (record.capacity < capacity) {
        float* grown = capacity > 0 ? zvec::AllocateFloats(capacity) : nullptr;
        if (capacity > 0 && grown == nullptr) throw std::bad_alloc();
        if (record.data != nullptr && record.length > 0) zvec::Copy(record.data, grown, record.length);
        zvec::FreeAligned(record.data);
        record.data = grown;
        record.capacity = capacity;
      }
      zvec::Set(0.0f, record.data + record.length, samples - record.length);
      record.length = samples;
    }
    pointers_[static_cast<size_t>(i)] = record.data;
  }
}

// --- one sub-block

// Cost: the plug-in's processing plus the steps of its sub-objects that
// run (zplugin::RunSubBlock). A failing step ends only this sub-block.
void ZAudioPlugin::ProcessAudio(float* const* inputs, float* const* outputs, int32_t n) {
  zplugin::RunSubBlock(*this, inputs, outputs, n);
}

void ZAudioPlugin::ProcessAudio_Prepare(float* const* inputs, int32_t n) {
  try {
    if (DisplayBits[0] || DisplayBits[1]) TraceBuffers.Prepare(std::min(TraceChannelCount, ChannelCount), n);
    if (SharedState != nullptr && SharedState->activityWritten) RollOver(SharedState->activity);
    if (Loop.ModulationActive)
      for (auto& modulator : ModulatorList)
        if (modulator->IsRunning()) modulator->ProcessModulator(inputs, n, ChannelsHandled);
    if (Loop.MacroFollow) zplugin::FollowMacroSources(*this, n);
    if (Loop.MacroMotion)
      for (auto& macro : MultiParameterList) macro->AdvanceMotion(n);
    if (ArpeggiatorStep != nullptr) ArpeggiatorStep->ProcessArpeggiator(n);
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessAudio_Prepare");
  }
}

void ZAudioPlugin::ProcessAudio_Finish(float* const* outputs, int32_t n) {
  (void)outputs, (void)n;
  try {
    if (ActivityTracking && SharedState != nullptr && SharedState->activityWritten) RollOver(SharedState->activity);
    if (IsChild) {
      // A reader waiting for the child's inner lock gets its turn here. A
      // lock found free is left as it is: taking it and giving it back at
      // once would leave the same free word, at the cost of a locked
      // compare-and-swap per child and sub-block.
      ZPluginLock& inner = InnerLock();
      if (!inner.IsFree() && inner.Lock(false, 1, false)) inner.Unlock(1);
    }
    if (SharedState != nullptr) FeedbackConsumers.Finish(SharedState->feedback);
    if (AnalyzerHub != nullptr) FeedAnalyzers();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ProcessAudio_Finish");
  }
}

// Audio thread: the hub's lock (and a display's) is only tried, so that the
// editor's display update never holds up a block; what was collected waits
// for the next sub-block then. Cost: the feeds of the taps that hold
// samples.
void ZAudioPlugin::FeedAnalyzers() {
  ZAnalyzerHub* hub = AnalyzerHub;
  if (hub == nullptr || !hub->Active.load(std::memory_order_acquire)) return;
  ZTryLockGuard lock(hub->Lock);
  if (!lock.Held() || !hub->Active.load(std::memory_order_acquire) || !hub->HasTapRecords) return;
  const int32_t channels = std::min(ChannelsHandled, ZAnalyzerTap::kMaxChannels);
  for (ZAnalyzerTap& tap : hub->Taps) {
    if (tap.Analyzer == nullptr && tap.Display == nullptr) continue;
    const int32_t collected = tap.Collected;
    if (collected >= 1) {
      if (tap.Analyzer != nullptr) tap.Analyzer->FeedBlock(tap.Channels, collected, channels);
      ZSpectralDisplay* display = tap.Display;
      const uint8_t flags = display != nullptr ? display->Flags.load(std::memory_order_acquire) : 0;
      if (display != nullptr && (flags & ZSpectralDisplay::kFeed) != 0 && tap.Channels[0] != nullptr) {
        ZTryLockGuard displayLock(display->Lock);
        if (!displayLock.Held()) continue;
        display->Feed(0, tap.Channels[0], collected);
        if ((flags & ZSpectralDisplay::kFirstOnly) == 0) display->Feed(1, tap.Channels[0], collected);
      }
    }
    tap.Collected = 0;
    tap.SecondCount = 0;
  }
}

// --- the display side (user-interface thread)

void ZAudioPlugin::ProcessUpdate() {
  // A set-up inside a block left the tuners' preparation to this tick.
  if (TunerSetupPending.exchange(false, std::memory_order_acq_rel)) UpdateEditorAnalyzers(true);
  const bool editorOpen = SharedState != nullptr && SharedState->editorOpen;
  if (EditorWindow != nullptr && editorOpen && ProcessingRate() >= 1.0) {
    for (auto& modulator : ModulatorList) modulator->ProcessDisplay();
    UpdateDisplays();
    RepaintTuners();
  }
  if ((EditorRequests.load(std::memory_order_acquire) & kEditorRelayout) != 0) {
    EditorRequests.fetch_and(static_cast<uint8_t>(~(kEditorRelayout | kEditorRefresh)), std::memory_order_acq_rel);
    RelayoutEditor();
  }
  if ((EditorRequests.load(std::memory_order_acquire) & kEditorRefresh) != 0) {
    EditorRequests.fetch_and(static_cast<uint8_t>(~kEditorRefresh), std::memory_order_acq_rel);
    RefreshEditor();
  }
}

void ZAudioPlugin::ProcessUpdateIfEditor() {
  if (EditorWindow != nullptr && SharedState != nullptr && SharedState->editorOpen) ProcessUpdate();
}

void ZAudioPlugin::UpdateDisplays() {
  ZAnalyzerHub* hub = AnalyzerHub;
  if (hub == nullptr || !hub->Active.load(std::memory_order_acquire)) return;
  ZLockRefGuard lock(hub->Lock);
  for (ZAnalyzerTap& tap : hub->Taps) {
    if (tap.Analyzer != nullptr && tap.Analyzer->IsShown() && tap.Analyzer->HasAnalyses())
      tap.Analyzer->UpdateAnalyses();
    if (tap.Display != nullptr) {
      ZLockRefGuard displayLock(tap.Display->Lock);
      tap.Display->UpdateDisplay();
    }
  }
}

// The editor calls reach an editor only while the description lets the
// plug-in show one.
void ZAudioPlugin::RefreshEditor() {
  if (EditorWindow != nullptr && Description().guiEnabled) EditorWindow->Refresh();
}

void ZAudioPlugin::RelayoutEditor() {
  if (EditorWindow != nullptr && Description().guiEnabled) EditorWindow->Relayout();
}

void ZAudioPlugin::RestyleEditor() {
  if (EditorWindow == nullptr || !Description().guiEnabled) return;
  EditorWindow->ApplyStyle();
  EditorWindow->Relayout();
}
