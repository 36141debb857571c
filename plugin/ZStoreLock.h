// Scoped pieces of a locked store, each undone when its scope ends (also
// when an exception passes):
//
//   ZStoreFlagGuard       a plug-in's StoreInProgress set, then restored
//   ZStoreDepthGuard      the root's store depth raised (its load notes
//                         emptied when it was 0), then lowered
//   ZAutomationHold       the automation-sending counter raised, then
//                         lowered (never below 0); Release ends it early;
//                         an inactive hold raises nothing
//   ZParameterLockCapture the parameter locks of the plug-in and of its root
//                         capture their values, then write them back (a
//                         read of a preset only: a state restores what it
//                         stored); Release ends it early
//
// User-interface thread, inside StoreLock; ZAutomationHold also keeps the
// host's echo away wherever values are sent to the host or replayed.
#pragma once

#include <cstdint>

class ZAudioPlugin;
class ZAudioPluginBase;
class ZParameterLock;

class ZStoreFlagGuard {
 public:
  explicit ZStoreFlagGuard(ZAudioPlugin& plugin);
  ~ZStoreFlagGuard();
  ZStoreFlagGuard(const ZStoreFlagGuard&) = delete;
  ZStoreFlagGuard& operator=(const ZStoreFlagGuard&) = delete;

 private:
  ZAudioPlugin& plugin_;
  bool previous_;
};

class ZStoreDepthGuard {
 public:
  // Nothing for a null plug-in.
  explicit ZStoreDepthGuard(ZAudioPlugin* plugin);
  ~ZStoreDepthGuard();
  ZStoreDepthGuard(const ZStoreDepthGuard&) = delete;
  ZStoreDepthGuard& operator=(const ZStoreDepthGuard&) = delete;

 private:
  ZAudioPlugin* root_;
};

class ZAutomationHold {
 public:
  explicit ZAutomationHold(ZAudioPluginBase& plugin, bool active = true);
  ~ZAutomationHold() { Release(); }
  void Release();
  ZAutomationHold(const ZAutomationHold&) = delete;
  ZAutomationHold& operator=(const ZAutomationHold&) = delete;

 private:
  ZAudioPluginBase* plugin_;
};

class ZParameterLockCapture {
 public:
  // Nothing is captured unless active.
  ZParameterLockCapture(ZAudioPlugin& plugin, ZAudioPlugin& root, bool active = true);
  ~ZParameterLockCapture();
  void Release();
  ZParameterLockCapture(const ZParameterLockCapture&) = delete;
  ZParameterLockCapture& operator=(const ZParameterLockCapture&) = delete;

 private:
  ZParameterLock* own_ = nullptr;
  ZParameterLock* root_ = nullptr;
};
