// The modulator's display side: the meters' displays after each block and
// the notices the block step left (the shape position, the generator's
// renders) with the follower's delay line grown when the block found it
// short.
#include "analysis/ZEqualizer.h"
#include "core/ZException.h"
#include "core/ZLock.h"
#include "gui/ZTimeGraph.h"
#include "modulation/ZLFO.h"
#include "plugin/ZAudioPlugin.h"

void ZLFO::ProcessDisplay() {
  try {
    if (Follower.Meters.Graph != nullptr) Follower.Meters.Graph->UpdateDisplay();
    if (Envelope.Meters.Graph != nullptr) Envelope.Meters.Graph->UpdateDisplay();
  } catch (const ZException&) {
  } catch (...) {
    ZReportSystemException("ZAudioPlugin::ZLFO::ProcessUpdate");
  }
}

// The line grows only while no block runs: the processing lock is tried,
// and a busy one leaves the request for the next tick.
void ZLFO::PostNotices() {
  Signal.PostPendingEvents();
  Envelope.ADSR.PostPendingEvents();
  if (FollowerDelayGrow.load(std::memory_order_acquire) == 0) return;
  ZAudioPlugin& owner = Plugin();
  ZTryLockGuard processing(owner.ProcessingLock());
  if (!processing.Held()) return;
  ZLockRefGuard settings(owner.SettingsLock());
  GrowFollowerDelay();
}
