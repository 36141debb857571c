// The record of knobs and rotators: the knob "image" and its centred
// variant "imagecenter" (shown while the reference value is 0.5), the
// pointer "selector", the "imagearc" drawn from the reference to the value
// and the "imagebackground" (both always resampled), and the "valuebutton"
// beside the knob, with the enable key of the variants ("enabled"), the
// angles, the texts' fonts and colours.
//
// Keys: "hascenterimage", "hasarc", "hasbackground", "baseangle" (radians
// between straight down and value 0, pi/4), "selectorratio" (0.5: pointer
// distance as a fraction of the radius), "enablevaluebutton",
// "enablepointer", "enablemultiimage" (oversampled layers halved at load
// at scales up to 100 %), "enablerotation" (the image turned instead of a
// strip frame), "centertext" (1), "uppercasename" (1),
// "valuebuttonoffsetx", "valuebuttonoffsety", "fontlabel" (knobs "bold",
// rotators "large1") and "fontunits" ("normal") by name, "valuealpha"
// (255), "valuelightness" (0), and the colour change keys prefixed "label"
// and "units".
//
// Painting: the background, the image (or its centred variant), the arc,
// the pointer, then the label over the value text. A knob whose image has
// no layers paints no image and measures 0.
//
// User-interface thread.
#pragma once

#include <cstdint>
#include <numbers>

#include "graphics/ZDrawer.h"
#include "gui/styles/ZColorChange.h"
#include "gui/styles/ZStyles.h"
#include "gui/styles/ZTexturedElement.h"

class ZBaseStyle;
class ZControl;
class ZDataNode;

struct ZKnobElement {
  int32_t enabled = 0;
  ZTexturedElement image;
  ZTexturedElement imageCenter;
  ZTexturedElement selector;
  ZTexturedElement imageArc;
  ZTexturedElement imageBackground;
  ZTexturedElement valueButton;
  double baseAngle = std::numbers::pi / 4.0;
  double selectorRatio = 0.5;
  int32_t valueButtonOffsetX = 0;
  int32_t valueButtonOffsetY = 0;
  uint8_t hasCenterImage = 0;
  uint8_t hasArc = 0;
  uint8_t hasBackground = 0;
  uint8_t enableValueButton = 0;
  uint8_t enablePointer = 0;
  uint8_t enableMultiImage = 0;
  uint8_t enableRotation = 0;
  uint8_t centerText = 1;
  uint8_t upperCaseName = 1;
  // Set when loading resampled the normal images to their size on screen;
  // the knob's size is then their width as it stands.
  uint8_t imagesAtScreenSize = 0;
  // Copied from the control at every paint; the looks of "image",
  // "imagecenter" and "imagearc" point at them.
  double value = 0.0;
  double referenceValue = 0.0;
  int32_t fontLabel = 1;
  int32_t fontUnits = 0;
  ZColorChange labelColors;
  ZColorChange unitsColors;
  int32_t valueAlpha = 255;
  int32_t valueLightness = 0;

  // The elements the node has (and its flags enable), the keys and the
  // knob images scaled to the style.
  void Load(ZDataNode& node, ZBaseStyle& style, bool rotator = false);
  // "imagearc" and "imagebackground" keep their contents until loaded
  // again.
  void Clear();

  // The knob's size: the first normal image layer's width over its
  // oversampling, scaled (0 without layers).
  int32_t KnobSize(ZBaseStyle& style) const;
  void Paint(ZBaseStyle& style, ZDrawer& drawer, ZControl* control, uint8_t stateFlags);
  ZRect GetContentRect(ZBaseStyle& style, const ZControl* control) const;
  // The square the dial is painted in: at the left with a value button,
  // else centred across the control's width.
  ZRect DialSquare(ZBaseStyle& style, const ZControl* control) const;
  // Raises the sizes to the label's and, when the control measures its
  // value text with it, the value text's; the control keeps "fontlabel".
  void MeasureLabels(ZBaseStyle& style, ZControl* control, int32_t& width, int32_t& height) const;
  ZSize GetMinimalSize(ZBaseStyle& style, const ZControl* control, int32_t contentWidth, int32_t contentHeight) const;
};
