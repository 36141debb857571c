// The panel's switch: a knob template that moves its value in whole
// states. A click toggles a one-state switch, steps through the states
// (wrapping), steps back or forward by the half clicked ("arrows"),
// selects the state under the pointer, or selects the state of an "item"
// area. It can draw one rounded cell per state instead of its picture.
//
//   ReadTemplate  the knob's reading, then "height" (the frame and control
//                 height; from the picture by default), "size", the cells
//                 ("rectenable" with their colours, fills and corner
//                 radius), the font template again, "spacing", "blend",
//                 "clickswitch", "arrows", "vertical", the alphas,
//                 "minclickalpha" and the "item" children
//   HitTest       with "minclickalpha", a press counts only where the
//                 picture drawn for the control's width reaches that alpha
//                 (the second frame of a strip); a press that fails goes
//                 to the next enabled sibling under the point, so the
//                 picture's transparent parts are click-through
//   states        clicks wrap round (modulo the count); a state j is stored
//                 as j / max(n - 1, 1)
//   cursor        -1 where HitTest fails (the control beneath decides),
//                 else the hand (with item areas only inside one)
//
// Geometry in layout pixels times the display scale. User-interface thread.
#pragma once

#include <cstdint>
#include <vector>

#include "gui/editor/templates/ZKnobTemplate.h"

class ZSwitchTemplate : public ZKnobTemplate {
 public:
  // An "item" area: the state it selects and its inclusive rectangle in
  // layout pixels, relative to the control.
  struct Item {
    double value = 0.0;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  };

  using ZKnobTemplate::ZKnobTemplate;

  void PaintContent(ZControlDrawer& drawer) override;
  int32_t OnEvent(const ZControlEvent& event) override;
  int32_t GetCursorAt(ZPoint point) override;
  void ReadTemplate(ZDataNode& element, ZImageRegistry* registry) override;
  // The point relative to the control.
  bool HitTest(ZPoint point);
  // The cell of state i of n (inclusive, control pixels) for a control of
  // the given length along its cells.
  ZRect CellRect(int32_t i, int32_t n) const;

  bool ClickSwitch = true;
  bool Arrows = false;
  bool Vertical = false;
  bool ToggleOnPress = true;
  bool ToggleOnRelease = false;
  bool RectEnabled = false;
  ZColor RectColor0{0xFFFFFFFFu};
  ZColor RectColor1{0xFF000000u};
  uint8_t RectFilled0 = 1;
  uint8_t RectFilled1 = 1;
  int32_t RectRound = 0;
  int32_t Spacing = 0;
  uint8_t Alpha0 = 255;
  uint8_t Alpha1 = 255;
  uint8_t MinClickAlpha = 0;
  std::vector<Item> Items;
  // What a one-state switch shows while its value is on, in place of its
  // picture; empty for a switch that looks the same either way. The
  // builder gives the A and B buttons their active looks here.
  ZImageSeries ImageOn;

 private:
  void SetState(int32_t j, int32_t n);
  void Toggle();
  // The press handed to the next enabled sibling under the point.
  int32_t PassOn(const ZControlEvent& event);
  // The first item area holding the point (divided by the display scale),
  // or null.
  const Item* ItemAt(ZPoint point) const;
};
