// The record of knobs and rotators: the knob "image" and its centred
// variant "imagecenter" (never resampled here: the knob scales its own
// images), the pointer "selector", the "imagearc" and "imagebackground"
// (always resampled) and the "valuebutton", with the enable key of the
// variants ("enabled"). The knob's angles, texts, fonts, geometry and
// painting come with the knob painting.
#pragma once

#include <cstdint>

#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZDataNode;

struct ZKnobElement {
  int32_t enabled = 0;
  ZTexturedElement image;
  ZTexturedElement imageCenter;
  ZTexturedElement selector;
  ZTexturedElement imageArc;
  ZTexturedElement imageBackground;
  ZTexturedElement valueButton;
  uint8_t hasCenterImage = 0;
  uint8_t hasArc = 0;
  uint8_t hasBackground = 0;
  uint8_t enableValueButton = 0;

  // The elements the node has (and its flags enable).
  void Load(ZDataNode& node, ZBaseStyle& style);
  // "imagearc" and "imagebackground" keep their contents until loaded
  // again.
  void Clear();
};
