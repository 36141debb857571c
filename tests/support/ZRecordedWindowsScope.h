// A GUI module in a temporary HOME whose window system is a recording one
// (no display): windows made on its owner window get platform windows the
// recorder keeps, a 1920 x 1080 work area and the scale 1.0.
#pragma once

#include "gui/controls/ZControl.h"
#include "tests/support/ZGuiModuleScope.h"
#include "tests/support/ZRecordingWindowSystem.h"

namespace testsupport {

class RecordedWindowsScope {
 public:
  RecordedWindowsScope() : system_(new RecordingWindowSystem()) { scope_.Module().InitGUI(system_); }

  // The owner window: a control made on it is a free top-level window.
  ZControl* Root() { return scope_.Module().OwnerWindow(); }
  RecordingWindowSystem& System() { return *system_; }
  GuiModuleScope& Scope() { return scope_; }

 private:
  GuiModuleScope scope_;
  RecordingWindowSystem* system_;  // owned by the GUI singleton
};

}  // namespace testsupport
