// The record of trackers, vertical trackers and progress bars: the track
// "image", the "selector" of the selected part, the optional "valuebutton"
// ("enablevaluebutton") that shows the value text and the optional
// "pointer" ("enablepointer") at the value. The vertical flag is set for
// vertical trackers.
//
// Keys: "selectoroverlay" (0: the track shows only outside the selection;
// else the selector is drawn over the whole track), "bordersize" (inset of
// the track along its length), "valuebordersize" (further inset of the
// value range), both pixels on screen; "resizepointerx", "resizepointery"
// (1: the pointer takes the track's width, or height, keeping its aspect).
//
// The value v lies at start + trunc((end - start - 1) x v) when painting;
// the position query maps start to 0 and end to 1.
//
// User-interface thread.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"
#include "gui/styles/ZStyles.h"
#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZControl;
class ZDataNode;

struct ZTrackerLayout {
  ZRect track;        // without the value button and the borders
  ZSize pointer;      // 0 x 0 without a pointer
  ZRect valueButton;  // empty without one
  int32_t start = 0;  // pixel of value 0 along the track
  int32_t end = 0;    // of value 1
};

struct ZTrackerElement {
  // Stands for a value that is absent.
  static constexpr double kNoValue = 1.7e308;

  uint8_t vertical = 0;
  ZTexturedElement image;
  ZTexturedElement selector;
  ZTexturedElement valueButton;
  ZTexturedElement pointer;
  int32_t selectorOverlay = 0;
  int32_t borderSize = 0;
  int32_t valueBorderSize = 0;
  int32_t resizePointerX = 1;
  int32_t resizePointerY = 1;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;

  // "image" (created when absent) and "selector" with rescale mode 0; the
  // value button and the pointer only when enabled.
  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear();
  // The track, selector and pointer turned vertical; the value button
  // stays upright.
  void RotateToVertical();

  // Lays the parts out in the inclusive rectangle of the control.
  ZTrackerLayout Layout(const ZControl* control, ZRect rect, bool wantsValueButton) const;
  // The pixel of a value along the laid-out track.
  static int32_t PixelOf(const ZTrackerLayout& layout, double value);
  // Paints the value button, the track and the selection, then (for a
  // tracker with a pointer) the control's content and the pointers.
  // Returns false when it went on to the pointers.
  bool Paint(ZControl* control, ZDrawer& drawer, double first, double second, ZRect rect, uint8_t stateFlags,
             bool wantsValueButton);
};
