// The record of trackers, vertical trackers and progress bars: the track
// "image", the "selector" of the selected part, the optional "valuebutton"
// ("enablevaluebutton") and "pointer" ("enablepointer"). The vertical flag
// is set for vertical trackers. Layout, the other keys and painting come
// with the tracker painting.
#pragma once

#include <cstdint>

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZTrackerElement {
  uint8_t vertical = 0;
  ZTexturedElement image;
  ZTexturedElement selector;
  ZTexturedElement valueButton;
  ZTexturedElement pointer;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;

  // "image" (created when absent) and "selector" with rescale mode 0; the
  // value button and the pointer only when enabled.
  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear();
  // The track, selector and pointer turned vertical; the value button
  // stays upright.
  void RotateToVertical();
};
