// The switcher (element "switcher"): the current item of a value with few
// values, stepped with two arrow buttons, the wheel and Up/Down, or picked
// from the menu of all values that the left button opens on its release.
// The value's text and the frame are the value control's.
//
//   buttons    "Right" (icon 8) and "Left" (icon 9), flat repeater buttons
//              each in a right side layout of its own; a click steps the
//              value by one (its coarse step)
//   right up   Ctrl alone resets to the default, else the context menu
//   wheel      steps of delta / 120 (the sign below a notch), modifiers
//              leave it to the base
//   no value   buttons, wheel and keys do nothing: they have nothing to
//              step
//
// Every real change refreshes the control and runs ExecuteOnChange once.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZValueControl.h"

class ZRepeaterButton;
struct ZControlNotice;

class ZSwitcher : public ZValueControl {
 public:
  static constexpr int32_t kSwitcherType = 18;
  static constexpr int32_t kRightTriangleIcon = 8;
  static constexpr int32_t kLeftTriangleIcon = 9;

  ZSwitcher(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue, bool withButtons);

  void ExportHelpInfo(ZDataNode& node) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;

  void OnRightClick(ZControlNotice* notice);
  void OnLeftClick(ZControlNotice* notice);

  ZRepeaterButton* RightButton = nullptr;
  ZRepeaterButton* LeftButton = nullptr;

 private:
  // One coarse step; refreshed and told when it changed.
  void Step(int32_t direction);
  bool ButtonsShown() const;
};
