// A placed control as its macro control switches it (gui/ZMultiParameterControls.h):
// on and off (a disabled template paints at its disabled alpha), shown
// and hidden, repainted when either changes. The editor owns these next
// to its placements; the macro controls forget them before the panel goes.
// User-interface thread.
#pragma once

#include "gui/ZMultiParameterControls.h"
#include "gui/controls/ZControl.h"

class ZEditorStateControl final : public ZStateControl {
 public:
  explicit ZEditorStateControl(ZControl& control) : control_(&control) {}

  void SetEnabled(bool enabled) override {
    if (control_->IsEnabled() == enabled) return;
    control_->SetEnabled(enabled);
    control_->Refresh();
  }
  void SetVisible(bool visible) override {
    if (control_->SetVisible(visible)) control_->Refresh();
  }
  ZControl& Control() const { return *control_; }

 private:
  ZControl* control_;
};
