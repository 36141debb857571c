// The record of buttons and caption buttons: the textured element "image"
// and the shift of a pressed button's content. The style's painting by
// control type paints the image (ZTexturedStylePaint.cpp, types 8 and 9);
// its content placement applies the shift (ZTexturedStyleGeometry.cpp).
#pragma once

#include <cstdint>

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZButtonElement {
  ZTexturedElement image;
  // The content's shift while pressed ("contentmovex", "contentmovey";
  // pixels, not scaled).
  int32_t contentMoveX = 0;
  int32_t contentMoveY = 0;

  // "image" (created when absent) with rescale mode 0.
  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear() { image.Clear(); }
};
