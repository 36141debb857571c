// The rectangle fill loops, one per draw mode: each clips the rectangle to
// the target's clip rectangle and applies the solid form of its mode with
// weight 255 (so A is the colour's alpha) to every covered pixel, rows top
// to bottom, pixels left to right, then marks the target changed.
//
// The loops are the instantiations of one template over the mode (the mode
// is never tested per pixel); they stand for the loops named
// ZBitmap::FillRectAlphaBlend, ZBitmap::FillRectCombine, ...
// ZBitmap::FillRectDarkenByContrast. Copy writes the colour word, alpha
// included, through ZBitmap::FillRect; so does AlphaBlend with an opaque
// colour, while a translucent one keeps the target's alpha. A colour of
// alpha 0 leaves every pixel in every mode but Copy, and Overlay and
// Average, which give the colour with alpha 0 to the pixels of alpha 0.
//
// Cost: one pass over the clipped pixels (AlphaBlend four pixels a step
// with SSE2); the HSV modes add three conversions a pixel. No allocation.
// A palette-mode target is left alone.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

using ZFillRectLoop = void (*)(ZBitmap& target, ZRect rect, ZColor color);

// The loop of a mode 1 to 26; null for any other value.
ZFillRectLoop FillRectLoopOf(int32_t mode);
