// The tracker (element "tracker"): a horizontal slider over one value, or
// over two as an interval tracker (the second value is the top limit).
//
//   left press    sets the value at the pointer (the style's position
//                 under x) and drags it; with Ctrl a fine drag; with Shift
//                 or on the value text the release opens the text editor;
//                 with Alt a tap starts, the release applies it
//   right press   an interval tracker drags its top limit; a single one
//                 resets (Ctrl alone) or opens the context menu
//   middle        a fine drag while held
//   fine drag     4 steps a pixel upward at DPI scale 1, the pointer held
//                 in place; Alt moves the second value
//   wheel         4 steps a notch on the first value
//   keys          Home/End the target's minimum/maximum, the arrows 10
//                 steps (1 with Ctrl); Esc or Backspace during a drag
//                 restore the value from before the press
//
// The target is the second value when Alt is held and there is one, else
// the first. The look and the text rectangle are the style's.
//
// ZVTracker (element "vtracker") is the vertical slider: a drag-value
// control whose click spot is the style's value text.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/standard/ZDragValueControl.h"

class ZTracker : public ZValueControl {
 public:
  static constexpr int32_t kTrackerType = 11;
  // Drag state bits.
  static constexpr uint8_t kAbsoluteDrag = 0x01;
  static constexpr uint8_t kFineDrag = 0x02;

  ZTracker(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue, ZValuePart* secondValue,
           bool ownsSecondValue);

  void ExportHelpInfo(ZDataNode& node) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;

  uint8_t DragState = 0;
  ZPoint LastPoint;
  // The first value's normalized value at the last left press.
  double SavedValue = 0.0;

 private:
  bool OnText(ZPoint p);
  double PositionAt(ZPoint p);
  bool Target(const ZControlEvent& event) const;
  int32_t OnLeftDown(const ZControlEvent& event, ZPoint p);
  int32_t OnRightDown(const ZControlEvent& event, ZPoint p);
  int32_t OnKeyDown(const ZControlEvent& event);

  // The button of the press that started the current gesture.
  bool leftPress_ = false;
  bool rightPress_ = false;
};

class ZVTracker : public ZDragValueControl {
 public:
  static constexpr int32_t kVTrackerType = 12;

  ZVTracker(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue);

  void ExportHelpInfo(ZDataNode& node) override;
  bool IsClickOnlyAt(ZPoint point) override;
};
