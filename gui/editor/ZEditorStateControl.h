// A placed control as a macro control switches it (gui/ZMultiParameterControls.h):
// on and off (a disabled template paints at its disabled alpha), shown
// and hidden, repainted when either changes. The editor owns these next
// to its placements; the macro controls forget them before the panel goes.
//
// A control may be switched by more than one macro: its own, and those it
// is enabled with (a mode box with its knob, the layout's "enabledwith").
// Their bindings share one gate: the control is enabled while none of them
// disables it; only its own macro shows and hides it.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <memory>

#include "gui/ZMultiParameterControls.h"
#include "gui/controls/ZControl.h"

class ZEditorStateControl final : public ZStateControl {
 public:
  // Which macros keep the control disabled, one bit per binding.
  struct Gate {
    uint32_t disabledBy = 0;
    uint32_t bindings = 0;
  };

  explicit ZEditorStateControl(ZControl& control) : ZEditorStateControl(control, std::make_shared<Gate>(), true) {}
  // A binding that joins `gate` (shared with the control's other bindings);
  // `ownMacro` false: it enables and disables only.
  ZEditorStateControl(ZControl& control, std::shared_ptr<Gate> gate, bool ownMacro)
      : control_(&control), gate_(std::move(gate)), ownMacro_(ownMacro) {
    // Past 32 bindings the later ones share the last bit: they still
    // disable, the first of them to enable again frees the rest.
    bit_ = gate_->bindings < 32 ? uint32_t{1} << gate_->bindings : uint32_t{1} << 31;
    ++gate_->bindings;
  }

  void SetEnabled(bool enabled) override {
    if (enabled)
      gate_->disabledBy &= ~bit_;
    else
      gate_->disabledBy |= bit_;
    const bool open = gate_->disabledBy == 0;
    if (control_->IsEnabled() == open) return;
    control_->SetEnabled(open);
    control_->Refresh();
  }
  void SetVisible(bool visible) override {
    if (!ownMacro_) return;
    if (control_->SetVisible(visible)) control_->Refresh();
  }
  ZControl& Control() const { return *control_; }
  const std::shared_ptr<Gate>& SharedGate() const { return gate_; }

 private:
  ZControl* control_;
  std::shared_ptr<Gate> gate_;
  bool ownMacro_;
  uint32_t bit_ = 1;
};
