// The frame record of windows, panels, framed controls, displays, editors,
// edit fields and menus: the textured element "image" of the frame. The
// caption styles, their metrics and the frame painting come with the frame
// geometry.
#pragma once

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZFrameElement {
  ZTexturedElement image;

  // "image" (created when absent) with rescale mode 0.
  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear() { image.Clear(); }
};
