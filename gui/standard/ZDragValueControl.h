// The value control the user works by dragging, the wheel and the keys:
// knobs, value buttons and sliders share its gestures, its cursor rule and
// its help lines.
//
//   drag        a left press (or a middle press, or a left double click
//               without text entry) starts it; 4 units per pixel at scale
//               1, upward (or rightward for horizontal dragging) positive;
//               units per step units make one quarter step of the value
//               (1000 div the item count for 1 to 1000 items, else 1); a
//               continuous value moves 4 quarter steps a unit (2 with drag
//               flag bit 3), 1 with Ctrl or the middle button. The pointer
//               is moved back where the drag is, so it never reaches the
//               screen's edge; where the window system does not move it,
//               the drag follows the events
//   wheel       4 quarter steps a notch, at least one notch's worth
//   keys        Home, End, the arrows (10 quarter steps, 1 with Ctrl),
//               Esc or Backspace during a drag back to the start
//   clicks      Shift-click or double click: text entry (or the value menu
//               for enumerated values); right click: the parameter menu,
//               Ctrl with it the default; Alt press and release: a tap
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "gui/controls/ZValueControl.h"

class ZDragValueControl : public ZValueControl {
 public:
  // Drag flags.
  static constexpr uint8_t kDragging = 0x01;
  static constexpr uint8_t kClickShowsValueMenu = 0x02;
  static constexpr uint8_t kClickStepsItems = 0x04;
  static constexpr uint8_t kCoarseDoubles = 0x08;
  static constexpr uint8_t kHorizontalDrag = 0x10;
  // Drag units a pixel moves at scale 1.
  static constexpr int32_t kUnitsPerPixel = 4;

  ZDragValueControl(ZControl* parent, const ZString& name, ZValuePart* value, bool ownsValue);

  // A value bound later (a description's) brings its own units per step,
  // as one given to the constructor does.
  void SetValue(ZValuePart* value, bool owns) override;
  void ExportHelpInfo(ZDataNode& node) override;
  bool IsItemView() override { return true; }
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;

  // A left press here acts as a click, not a drag: its release opens the
  // text entry (subclasses with a text spot in them).
  virtual bool IsClickOnlyAt(ZPoint point) {
    (void)point;
    return false;
  }
  virtual void EndDrag() { DragFlags &= static_cast<uint8_t>(~kDragging); }

  // 1000 div the item count for 1 to 1000 items, else 1.
  static int32_t UnitsPerStepFor(int32_t itemCount);

  bool IsDragging() const { return (DragFlags & kDragging) != 0; }

  ZPoint LastPosition;
  int32_t UnitsPerStep = 1;
  int32_t Remainder = 0;
  double StartValue = 0.0;
  uint8_t DragFlags = 0;

 private:
  void StartDrag(ZPoint at);
  void DragTo(const ZControlEvent& event, ZPoint at);
  // Text entry, or the value menu where it applies.
  void EnterOrChoose();
  bool ValueMenuApplies() const;
  int32_t OnLeftUp(const ZControlEvent& event, ZPoint at);
  int32_t OnKeyDown(const ZControlEvent& event);
};
