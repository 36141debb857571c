/*
 * Wires the plug-in base to its own events and carries out the set-up, clearing and rebuilding
 * those events ask for. The constructor connects the listeners, so a fired event comes back to
 * this object as a call such as SetupGUI or RebuildParameters. A child's event enters through
 * ChildParametersListener or a Forward method and is fired again here, which lets a change climb
 * from plug-in to parent. The table listeners take the processing lock before the settings lock.
 */
#include "plugin/ZAudioPluginBase.h"

#include <cmath>
#include <ctime>

#include "core/ZFormatter.h"
#include "core/ZStringSet.h"
#include "gui/ZEnableableControl.h"
#include "params/ZParameter.h"
#include "plugin/ZAudioPluginInterface.h"
#include "plugin/ZWordSet.h"

ZAudioPluginBase::ZAudioPluginBase(const ZPluginCreationRecord& record)
    : ZPresetable(record), namePool_(std::make_unique<ZStringSet>()) {
  // CurrentTick is virtual, but during construction the call reaches this class's version,
  // MonotonicTick, even when a derived class overrides it.
  lastBlockTick_.store(CurrentTick(), std::memory_order_relaxed);
  OnGUISetupRequest.AddListener(this, &ZAudioPluginBase::GUISetupListener);
  OnGUIHookRequest.AddListener(this, &ZAudioPluginBase::GUIHookListener);
  OnRampResetRequest.AddListener(this, &ZAudioPluginBase::RampResetListener);
  OnMIDINotification.AddListener(this, &ZAudioPluginBase::MIDINotificationListener);
  OnParametersCleared.AddListener(this, &ZAudioPluginBase::ParametersClearedListener);
  OnParametersRegistered.AddListener(this, &ZAudioPluginBase::ParametersRegisteredListener);
}

// The events and the rows go with the members; the table is cleared first so
// that no row outlives the name pool it points into.
ZAudioPluginBase::~ZAudioPluginBase() {
  // The parameters of derived classes are gone: nothing is formatted.
  Published().Discard();
  ClearParameters();
  undo_.Clear(false, true);
}

// The coarse clock: a read of the kernel's last tick (a few ns, never a
// system call), stamped on every block. Its steps of a few milliseconds are
// finer than any decision made on it (touch expiry, the 1025 ms running
// window, undo merging).
uint32_t ZAudioPluginBase::MonotonicTick() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  // Computed in 64 bits and then cut to 32, so the tick wraps after about 49.7 days; TickDistance
  // allows for that. For example, 12 s and 345678901 ns give 12345.
  const uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

void ZAudioPluginBase::LowerAutomationSending() {
  int32_t current = sendingAutomation_.load(std::memory_order_acquire);
  // A failed exchange reloads current, so the test against 0 is repeated on the fresh value. A
  // plain decrement could take the count below 0 when two threads lower it at once.
  while (current > 0 &&
         !sendingAutomation_.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel)) {
  }
}

void ZAudioPluginBase::FireNow(ZEvent<ZPluginEventPayload>& event) {
  ZPluginEventPayload payload{nullptr, this, nullptr, nullptr};
  event.ExecuteImmediately(&payload);
}

void ZAudioPluginBase::Clear() {
  OwnParameters().clear();
  OwnParameters().shrink_to_fit();
  ClearParameters();
}

ZString ZAudioPluginBase::GetInputBusName(int32_t bus) const {
  // Bus numbers count from 0: with two inputs bus 1 is "Sidechain", with three it is "In 2".
  if (inputBuses_ == 2) return bus == 1 ? ZString("Sidechain") : ZString("In");
  if (inputBuses_ == 1) return ZString("In");
  ZFormatter text(ZString("In {0}"));
  text.AddInteger(bus + 1);
  return text.Result();
}

ZString ZAudioPluginBase::GetOutputBusName(int32_t bus) const {
  if (outputBuses_ < 2) return ZString("Out");
  ZFormatter text(ZString("Out {0}"));
  text.AddInteger(bus + 1);
  return text.Result();
}

void ZAudioPluginBase::Setup_Locked() {
  ResetTransport();
  const double r = processingRate_;
  // A rate of 0 (not set up yet) gives neutral meters rather than an
  // infinite fall.
  const bool rated = std::fabs(r) >= 1e-10;
  // A factor per sample that shrinks a value to 1/e over r samples; at 48000 it is about 0.999979.
  // The linear fall beside it is then about 0.00083 per sample, 40 in total over r samples.
  meterDecay_ = rated ? std::exp(-1.0 / r) : 0.0;
  meterFall_ = rated ? 40.0 / r : 0.0;
  for (auto& row : table_) row->parameter->CommitValue();
  for (ZParameterBase* parameter : OwnParameters()) parameter->SyncMirror();
  DiscardPendingRamps();
  MarkStateChangedBit();
  {
    // The listener count is read and the event posted under one hold of the global lock.
    ZGlobalLock lock;
    if (OnGUISetupRequest.ListenerCount() > 0) {
      ZPluginEventPayload payload{nullptr, this, nullptr, nullptr};
      OnGUISetupRequest.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
    }
  }
  {
    ZGlobalLock lock;
    if (OnChange.ListenerCount() > 0) {
      ZPluginEventPayload payload{nullptr, nullptr, nullptr, nullptr};
      OnChange.ExecuteDeferred(&ZGlobalPendingEvents(), &payload);
    }
  }
}

void ZAudioPluginBase::SetupGUI() {
  for (ZParameterBase* base : OwnParameters())
    if (ZParameter* parameter = base->AsParameter()) parameter->RefreshControl();
  SetupGUIHook();
  UpdateUndoControls();
  CheckParameterNames(false);
}

// Only raises a flag, so it needs no lock; the block loop's interpolation step clears it.
void ZAudioPluginBase::RequestRampReset() { jumpRequested_.store(true, std::memory_order_release); }

void ZAudioPluginBase::EnsureScratchBufferSet() {
  if (!Description().scratch) Description().scratch = std::make_unique<ZScratchBufferSet>();
}

void ZAudioPluginBase::ParametersClearedListener(ZPluginEventPayload*) {
  ZLockRefGuard processing(ProcessingLock());
  ZLockRefGuard settings(SettingsLock());
  ClearParameters();
  // The hook runs with both locks still held and the table already empty.
  AfterParametersCleared();
}

void ZAudioPluginBase::ParametersRegisteredListener(ZPluginEventPayload*) {
  if (updatesSuspended_) return;
  ZLockRefGuard processing(ProcessingLock());
  ZLockRefGuard settings(SettingsLock());
  RebuildParameters();
}

void ZAudioPluginBase::ChildParametersListener(ZPluginEventPayload* payload) {
  if (updatesSuspended_) return;
  ZPluginEventPayload copy = *payload;
  // Without a list the event runs at once, so a parent's rebuild is finished when this returns.
  // Clearing it in a copy leaves the sender's payload intact for its other listeners.
  copy.list = nullptr;
  OnParametersRegistered.ExecuteImmediately(&copy);
}

void ZAudioPluginBase::Forward(ZEvent<ZPluginEventPayload>& target, ZPluginEventPayload* payload) {
  ZPluginEventPayload copy = *payload;
  // A payload that carries a list is being delivered deferred, so the forwarded event joins that
  // same list; otherwise it fires immediately.
  if (payload->list != nullptr) {
    target.ExecuteDeferred(payload->list, &copy);
  } else {
    target.ExecuteImmediately(&copy);
  }
}

void ZAudioPluginBase::ForwardParametersCleared(ZPluginEventPayload* payload) { Forward(OnParametersCleared, payload); }
void ZAudioPluginBase::ForwardLatencyChanged(ZPluginEventPayload* payload) { Forward(OnLatencyChanged, payload); }
void ZAudioPluginBase::ForwardMaxBlockSizeRequest(ZPluginEventPayload* payload) {
  Forward(OnMaxBlockSizeRequest, payload);
}

void ZAudioPluginBase::AddToParameterList(ZParameterBase* parameter) { OwnParameters().push_back(parameter); }

// The text belongs to the name pool, so the pointer must not be used after the pool is gone.
const char* ZAudioPluginBase::InternParameterName(const ZString& fullName) { return namePool_->Add(fullName); }

ZHostParameterEntry* ZAudioPluginBase::AppendHostParameter(ZParameter* parameter, const char* fullName) {
  table_.push_back(std::make_unique<Parameter>(parameter, this, fullName, false));
  // Rows are held by unique_ptr, so this pointer survives growth of the vector, though not a
  // clearing of the table.
  return table_.back().get();
}
