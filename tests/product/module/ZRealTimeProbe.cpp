// A plug-in module with a probe for the real-time tests (the product's and
// the arpeggiator's test module): everything of the module stays hidden,
// so a host test asks these entries how often the thread it names waited
// for any lock of the module's framework, how many framework ticks the tick
// service's thread has run, and how many host blocks found a plug-in's
// processing lock held and passed their input through.
#include <pthread.h>

#include <cstdint>

#include "core/ZLockWaits.h"
#include "plugin/ZAudioPlugin.h"
#include "system/ZFrameworkGlobals.h"
#include "system/ZFrameworkTick.h"

#define SOLMERION_PROBE_EXPORT extern "C" __attribute__((visibility("default")))

// The calling thread is watched from now on (true) or nobody is (false);
// the totals start again from zero.
SOLMERION_PROBE_EXPORT void SolmerionProbeWatchCaller(bool watch) {
  ZLockWaits::Everywhere().Reset();
  ZFrameworkGlobals::Instance().WindowLockWaits().Reset();
  if (watch)
    ZLockWaits::Watch(pthread_self());
  else
    ZLockWaits::WatchNobody();
}

// The watched thread's waits since it was named; the longest in *longest.
SOLMERION_PROBE_EXPORT int64_t SolmerionProbeWaits(int64_t* longestNanoseconds) {
  const ZLockWaitTotals totals = ZLockWaits::Everywhere().Totals();
  if (longestNanoseconds != nullptr) *longestNanoseconds = totals.longestNanoseconds;
  return totals.waits;
}

// The same for the user-interface lock alone.
SOLMERION_PROBE_EXPORT int64_t SolmerionProbeWindowLockWaits(int64_t* longestNanoseconds) {
  const ZLockWaitTotals totals = ZFrameworkGlobals::Instance().WindowLockWaits().Totals();
  if (longestNanoseconds != nullptr) *longestNanoseconds = totals.longestNanoseconds;
  return totals.waits;
}

SOLMERION_PROBE_EXPORT int64_t SolmerionProbeTicks() { return ZFrameworkTick::Instance().ServiceCount(); }

SOLMERION_PROBE_EXPORT int64_t SolmerionProbeBusyBlocks() {
  return ZAudioPlugin::BusyBlocks.load(std::memory_order_relaxed);
}
