// The value control: the least of it that the styles paint from (the
// standard controls complete it in place).
//
//   value objects  up to two normalised values (0..1), each with its
//                  reference (for example the default); not owned, null
//                  when the control shows none
//   text rectangle where the label (upper half) and the value text (lower
//                  half) go, inclusive, in control coordinates
//   flag byte      bit 5: the control wants a value button
//   value-text flag  bit 0 of the text flags: the value text is measured
//                  with the label and drawn unclipped
//   UpdateText     refreshes the shown value text
//   PaintContent   draws the control's own value marks and value text (the
//                  least control has none)
//
// User-interface thread; the texts change and are drawn under Lock().
#pragma once

#include <cstdint>
#include <mutex>

#include "core/ZString.h"
#include "graphics/ZFont.h"
#include "gui/controls/ZControl.h"

struct ZNormalizedValue {
  double value = 0.0;
  double reference = 0.0;
};

class ZValueControl : public ZControl {
 public:
  static constexpr uint8_t kWantsValueButtonFlag = 0x20;
  static constexpr uint32_t kValueTextUnclippedFlag = 0x01;

  explicit ZValueControl(ZControl* parent = nullptr, const ZString& name = ZString()) : ZControl(parent, name) {}

  const ZNormalizedValue* Value = nullptr;
  const ZNormalizedValue* SecondValue = nullptr;
  ZRect TextRect;
  uint8_t ValueFlags = 0;
  uint32_t TextFlags = 0;
  // The caption content's text and its horizontal inset; the value text.
  ZString Label;
  int32_t LabelInset = 0;
  ZString ValueText;

  bool WantsValueButton() const { return (ValueFlags & kWantsValueButtonFlag) != 0; }
  bool IsValueTextUnclipped() const { return (TextFlags & kValueTextUnclippedFlag) != 0; }
  // The current value and its reference; 0 without a value object.
  double CurrentValue() const { return Value != nullptr ? Value->value : 0.0; }
  double ReferenceValue() const { return Value != nullptr ? Value->reference : 0.0; }

  virtual void UpdateText() {}
  // Refreshes the value text and raises the sizes to its size in the font.
  void MeasureValueText(const ZFont* font, int32_t& width, int32_t& height);
  // Beside the control's own slot (a control drawer), which it keeps.
  using ZControl::PaintContent;
  virtual void PaintContent(ZDrawer&) {}

  std::recursive_mutex& Lock() { return lock_; }

 private:
  std::recursive_mutex lock_;
};
