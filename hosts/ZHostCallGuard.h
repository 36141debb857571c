// The framework's user-interface lock (system/ZTickService.h) for one call
// of a host into an adapter, so that the call never runs beside a framework
// tick of the same module and a tick never runs beside it. Every adapter
// entry point but the processing calls takes it: set-up, activation, state,
// controller and parameter calls, creation and release, on whatever thread
// the host makes them (a host may well process and save on one thread).
// kUnlessAudioThread is for the few calls that hosts also make on their
// processing thread and that are real-time safe without it (VST2 parameter
// changes, VST3 setProcessing and the latency and tail queries): there
// they take nothing, so the audio thread never waits for a tick; elsewhere
// the lock. Recursive; one uncontended lock and unlock otherwise (and one
// tick for a call that settles). Each thread's outermost call is counted
// under way (ZTickService::HostCallBegan) from before it asks for the lock,
// so that a modal loop busy on the user-interface thread lets it in.
#pragma once

#include "plugin/ZAudioPluginBase.h"
#include "system/ZFrameworkTick.h"
#include "system/ZTickService.h"

class ZHostCallGuard {
 public:
  // kSettle: the call leaves deferred work behind (a state load, a new
  // instance), so one framework tick runs before the lock is left: the
  // instance is whole before its next block, whatever the phase of the
  // tick timer, and two instances given the same state sound the same.
  // While a host shows an editor view the deferred events of that tick
  // wait for the GUI thread (ZFrameworkTick::Settle).
  enum Mode { kPlain, kSettle, kUnlessAudioThread };

  explicit ZHostCallGuard(const ZAudioPluginBase* plugin, Mode mode = kPlain)
      : held_(mode != kUnlessAudioThread || plugin == nullptr || !plugin->OnAudioThread()),
        settle_(mode == kSettle) {
    if (!held_) return;
    ZTickService::HostCallBegan();
    ZTickService::Lock().Lock(true, 1, false);
  }
  ~ZHostCallGuard() {
    if (!held_) return;
    if (settle_) ZFrameworkTick::Instance().Settle();
    ZTickService::Lock().Unlock(1);
    ZTickService::HostCallEnded();
  }
  ZHostCallGuard(const ZHostCallGuard&) = delete;
  ZHostCallGuard& operator=(const ZHostCallGuard&) = delete;

 private:
  bool held_;
  bool settle_;
};
