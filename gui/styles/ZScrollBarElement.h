// The record of horizontal and vertical scroll bars: the track "image" and
// the "locator", with their dark variants "imagedark" and "locatordark"
// (copies of the light ones when the sheet has none), chosen when the
// bar's parent has a dark shape colour; the arrow size ("arrowsize", 16),
// the locator's minimal size (at least 16, else its first normal layer's
// size) and the bar's thickness ("scrollbarsize", 12), all scaled.
#pragma once

#include <cstdint>

#include "gui/styles/ZStyles.h"
#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZScrollBarElement {
  ZTexturedElement image;
  ZTexturedElement locator;
  ZTexturedElement imageDark;
  ZTexturedElement locatorDark;
  ZSize arrowSize{16, 16};
  ZSize minimalLocator{16, 16};
  int32_t scrollBarSize = 12;

  void Load(ZDataNode& node, ZBaseStyle& style);
  void Clear();
};
