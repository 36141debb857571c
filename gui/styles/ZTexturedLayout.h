// The bitmap layout of a textured state or layer, with its colour change:
// the smallest target size at which a layer is used ("minw", "minh"), the
// corners that nine-part drawing keeps unscaled ("hcorner", "vcorner"),
// the factor by which the bitmaps are drawn larger than their use
// ("Oversampling", 1 unless written, never inherited) and the fill modes
// of the horizontal edges, the vertical edges and the centre ("hfill",
// "vfill", "fill": Stretch 0, HPattern 1, VPattern 2, Pattern 3,
// Disabled 4; an unknown name 0, an empty text keeps the default).
#pragma once

#include <cstdint>

#include "gui/styles/ZColorChange.h"

struct ZTexturedLayout {
  ZColorChange colorChange;
  int32_t minW = 0;
  int32_t minH = 0;
  int32_t hCorner = 0;
  int32_t vCorner = 0;
  int32_t oversampling = 1;
  uint8_t hFill = 0;
  uint8_t vFill = 0;
  uint8_t fill = 0;
};
