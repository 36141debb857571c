// The record of tab sets and menu bars: the bar "image", one entry "item"
// and the selected entry "selecteditem", all with rescale mode 0.
#pragma once

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZTabElement {
  ZTexturedElement image;
  ZTexturedElement item;
  ZTexturedElement selectedItem;

  // Each sub-item created when absent.
  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear();
};
