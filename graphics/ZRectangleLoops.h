// The one-pixel outline loops of the Rectangle operation, one per draw
// mode: they stand for ZBitmap::RectangleAlphaBlend ... (ZBitmap::
// RectangleCopy is the bitmap's own member, which calls the Copy loop).
//
// The outline of a rectangle in order (left <= right, top <= bottom) is
// four runs, each clipped to the target's clip rectangle: the whole top
// row, the whole bottom row, then, only when bottom - top >= 2, the left
// and the right column from top + 1 to bottom - 1. So no corner is
// combined twice, but a rectangle one row high combines its row twice and
// one column wide its column pixels twice. Each pixel is combined by the
// mode's solid form at weight 255, so A is the colour's alpha (Copy
// writes the colour word, alpha included). Average and DarkenByContrast
// are drawn by their row and column segment routines in the same order,
// which gives the same pixels.
//
// Writes pixels only, not the changed mark. A palette-mode target is left
// alone.
//
// Cost: the mode's arithmetic on each outline pixel (none for AlphaBlend
// of an opaque colour, which writes the colour's bytes and keeps the
// pixel's alpha; nothing at all for a colour of alpha 0 in the modes it
// leaves alone); no allocation, never raises.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

using ZRectangleLoop = void (*)(ZBitmap& target, ZRect rect, const ZColor* color);

// The loop of a mode 1 to 26; null for any other value. rect must be in
// order.
ZRectangleLoop RectangleLoopOf(int32_t mode);
