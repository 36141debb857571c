// The record of buttons and caption buttons: the textured element "image".
// The content shift of a pressed button and the painting come with the
// button painting.
#pragma once

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZButtonElement {
  ZTexturedElement image;

  // "image" (created when absent) with rescale mode 0.
  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear() { image.Clear(); }
};
