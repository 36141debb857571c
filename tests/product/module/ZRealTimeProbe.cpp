// A plug-in module with a probe for the real-time tests (the product's and
// the arpeggiator's test module): everything of the module stays hidden,
// so a host test asks these entries how often the thread it names waited
// for any lock of the module's framework, how many framework ticks the tick
// service's thread has run, how many host blocks found a plug-in's
// processing lock held and passed their input through, and how often each
// plug-in object of the module was set up.
#include <pthread.h>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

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

namespace {

// One plug-in object's set-ups since counting started, in the order of the
// first: its place in the tree (slot indices from the root) and class id.
struct SetupCount {
  const ZAudioPlugin* plugin;
  std::string name;
  int64_t count;
};

std::mutex gSetupMutex;
std::vector<SetupCount> gSetupCounts;

std::string PlaceOf(const ZAudioPlugin& plugin) {
  std::string place;
  for (const ZAudioPlugin* p = &plugin; p->ParentPlugin != nullptr; p = p->ParentPlugin)
    place = "/" + std::to_string(p->SlotIndex) + place;
  std::string id;
  for (int32_t i = 0; i < plugin.ClassId.Length(); ++i) id += static_cast<char>(plugin.ClassId.At(i));
  return (place.empty() ? std::string("/") : place) + " " + id;
}

void CountSetup(ZAudioPlugin& plugin) {
  std::lock_guard<std::mutex> lock(gSetupMutex);
  for (SetupCount& c : gSetupCounts)
    if (c.plugin == &plugin) {
      ++c.count;
      return;
    }
  gSetupCounts.push_back(SetupCount{&plugin, PlaceOf(plugin), 1});
}

}  // namespace

// From now on every set-up of the module's plug-ins is counted (true), or
// none is (false); the counts start again from nothing.
SOLMERION_PROBE_EXPORT void SolmerionProbeCountSetups(bool count) {
  std::lock_guard<std::mutex> lock(gSetupMutex);
  gSetupCounts.clear();
  ZAudioPlugin::SetupHook.store(count ? &CountSetup : nullptr, std::memory_order_relaxed);
}

// The counts as lines "place class-id rate count" into text (cut to
// capacity, always terminated), the rate each plug-in processes at now (the
// caller keeps every counted plug-in alive); the number of plug-ins counted.
SOLMERION_PROBE_EXPORT int32_t SolmerionProbeSetupCounts(char* text, int32_t capacity) {
  std::lock_guard<std::mutex> lock(gSetupMutex);
  std::string all;
  for (const SetupCount& c : gSetupCounts)
    all += c.name + " " + std::to_string(static_cast<int64_t>(c.plugin->ProcessingRate())) + " " +
           std::to_string(c.count) + "\n";
  if (text != nullptr && capacity > 0) std::snprintf(text, static_cast<size_t>(capacity), "%s", all.c_str());
  return static_cast<int32_t>(gSetupCounts.size());
}
