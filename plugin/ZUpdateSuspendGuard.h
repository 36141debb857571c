// Suspends the rebuilding of a plug-in's host parameter table for a scope
// (a load, an initialisation): the end of the outermost guard builds the
// table once. A guard without a plug-in does nothing.
#pragma once

#include "plugin/ZAudioPluginBase.h"

class ZUpdateSuspendGuard {
 public:
  explicit ZUpdateSuspendGuard(ZAudioPluginBase* plugin)
      : plugin_(plugin), previous_(plugin != nullptr && plugin->UpdatesSuspended()) {
    if (plugin_ != nullptr) plugin_->SetUpdatesSuspended(true);
  }
  ~ZUpdateSuspendGuard() {
    if (plugin_ == nullptr) return;
    plugin_->SetUpdatesSuspended(previous_);
    if (!previous_) plugin_->ReindexParameters(true);
  }
  ZUpdateSuspendGuard(const ZUpdateSuspendGuard&) = delete;
  ZUpdateSuspendGuard& operator=(const ZUpdateSuspendGuard&) = delete;

 private:
  ZAudioPluginBase* plugin_;
  bool previous_;
};
