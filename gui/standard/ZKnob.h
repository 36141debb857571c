// The knob: a drag-value control that the style paints as a dial with a
// label above the value's text. Known by two names: ZKnob and, where
// controls are built in code for a parameter, ZRotator (one class).
//
//   ZKnob(parent, name, value, owns)  for the description's "knob" (type
//                 14) and "rotator" (type 13, font 4) elements
//   ZKnob(parent, name, parameter, flags)  bound to the parameter's value
//                 part and to the parameter itself (see ZParameterBinding.h):
//                 units per step 1000 div its step count for 1 to 1000
//                 steps, else 1; control type 14, hover shown, stretches
//                 across but not down (layout ratios 100, 0). The flags are
//                 the builder's and change nothing in the knob itself
//   SetLabel      the label content (centred on one line) under the lock;
//                 its text is what the style shows above the value
//   GetNameContent  the parameter's name, for prompts
//
// The knob's caption (the value's text) is painted by the style's dial,
// with the label: the control paints nothing over it. Completed with the
// standard controls' knob help and measure.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/standard/ZDragValueControl.h"

class ZParameterBase;

class ZKnob : public ZDragValueControl {
 public:
  static constexpr int32_t kKnobType = 14;
  static constexpr int32_t kRotatorType = 13;
  static constexpr int32_t kRotatorFont = 4;

  ZKnob(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue);
  ZKnob(ZControl* parent, const ZString& name, ZParameterBase* parameter, uint32_t flags);

  void PaintContent(ZControlDrawer& drawer) override;
  ZControlContentRef GetNameContent() override;
  // The value's reader, then "label" (one centred line) as the label.
  void ReadDescription(ZDataNode& node) override;
  void ExportHelpInfo(ZDataNode& node) override;
  // Room for the label above the dial and the value's text under it.
  void GetContentSize(int32_t& width, int32_t& height) override;
  // The texts' rectangle follows the size (unless set by hand): each half
  // centres its text half a text's height inside the control's edge.
  void UpdateVisibleRect() override;

  // The text spot: a press in the client rectangle right of its height
  // (where the value's text or button is) only clicks, except on the dial
  // the style paints there (a wide knob centres it): that press drags.
  bool IsClickOnlyAt(ZPoint point) override;

  void SetLabel(const ZControlContentRef& content);
  ZControlContentRef LabelContent() const;

  ZParameterBase* Parameter() const { return parameter_; }

 private:
  ZParameterBase* parameter_ = nullptr;
  ZControlContentRef label_;
  int32_t textHeight_ = 0;
  ZRect placedTextRect_;
};

using ZRotator = ZKnob;

// The name a user knows a parameter by: its custom name when it has one.
ZString ParameterName(const ZParameterBase& parameter);
