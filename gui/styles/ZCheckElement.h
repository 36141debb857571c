// The record of check boxes and radio buttons: the frame "image" (rescale
// mode 0), the marks "on", "off" and "grayed" (rescale mode 1), and the
// space between mark and content ("contentspace", default 2), which the
// element-kind table adds to the borders.
#pragma once

#include <cstdint>

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZCheckElement {
  ZTexturedElement image;
  ZTexturedElement on;
  ZTexturedElement off;
  ZTexturedElement grayed;
  int32_t contentSpace = 2;

  // Each sub-item created when absent.
  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear();
};
