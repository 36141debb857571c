// The value button: a drag-value control shown as a button holding the
// value's text, optionally over a bar from the value's origin to the value.
//
//   ZValueButton(parent, name, value, owns)  the description's
//                 "valuebutton" element
//   ZValueButton(parent, name, parameter, flags)  bound to the parameter's
//                 value part and to the parameter (ZParameterBinding.h),
//                 units per step as the knob's; the flags are the
//                 builder's
// Both: control type 19 ("value"), hover shown, no vertical stretch.
// Completed with the standard controls' value-button help.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/standard/ZDragValueControl.h"

class ZParameterBase;

class ZValueButton : public ZDragValueControl {
 public:
  static constexpr int32_t kValueButtonType = 19;

  ZValueButton(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue);
  ZValueButton(ZControl* parent, const ZString& name, ZParameterBase* parameter, uint32_t flags);

  ZControlContentRef GetNameContent() override;
  void ExportHelpInfo(ZDataNode& node) override;
  ZParameterBase* Parameter() const { return parameter_; }

 private:
  void InitDefaults();

  ZParameterBase* parameter_ = nullptr;
};
