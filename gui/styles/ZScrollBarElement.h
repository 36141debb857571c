// The record of horizontal and vertical scroll bars: the track "image",
// the thumb "locator" and their dark variants "imagedark" and
// "locatordark" (copies of the plain ones when absent), all resampled to
// the scale. Sizes, mouse handling and painting come with the scroll bar
// painting.
#pragma once

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZScrollBarElement {
  ZTexturedElement image;
  ZTexturedElement locator;
  ZTexturedElement imageDark;
  ZTexturedElement locatorDark;

  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear();
};
