// The one-to-one blit loops, one per draw mode: BitBlt combines a source
// bitmap pixel for pixel into a destination rectangle, PatBlt repeats a
// tile of a pattern bitmap over one. Both take the global alpha as the
// alpha byte of a carrier colour (only that byte is read) and give each
// source pixel the opacity A = ((its alpha + 1) * global alpha) >> 8.
//
// BitBlt: the destination and source position are clipped by
// ZBitmap::ClipBlit, so only the source bitmap's size limits what is read
// (its clip rectangle is not); destination pixel (x, y) takes source
// pixel (sourceX + x - left, sourceY + y - top) of the rectangle as
// passed. Copy has no loop here: the drawer sends it to ZBitmap::CopyRect,
// which copies the pixels whole and marks the target changed. When source
// and target are one bitmap the result is that of copying the source area
// first, whatever the overlap.
//
// PatBlt: the destination is clipped by ZBitmap::ClipRect and the
// repetition is anchored at the anchor point (the destination's top-left
// corner as passed): pixel (x, y) takes tile pixel (tile.left + (x -
// anchor.x) mod tile width, tile.top + (y - anchor.y) mod tile height).
// Copy writes the tile's colour with alpha A without reading the target.
// A tile that is empty or reaches outside the pattern draws nothing, so
// no byte outside the pattern is ever read.
//
// The loops are the instantiations of one template per operation over the
// mode; they stand for the loops named ZBitmap::BitBltAlphaBlend ...
// ZBitmap::BitBltDarkenByContrast and ZBitmap::PatBltAlphaBlend ...
// ZBitmap::PatBltDarkenByContrast (ZBitmap::PatBltCopy included). Only
// Overlay and Average change the target's alpha bytes (besides Copy); no
// loop marks the target changed. A palette-mode target or source is left
// alone.
//
// Cost: one pass over the clipped pixels (AlphaBlend four a step with
// SSE2), PatBlt in runs up to the tile's right edge; no allocation.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

using ZBitBltLoop = void (*)(ZBitmap& target, ZRect dst, const ZBitmap& source, ZPoint sourcePos, ZColor carrier);
using ZPatBltLoop = void (*)(ZBitmap& target, ZRect dst, const ZBitmap& pattern, ZRect tile, ZColor carrier,
                             ZPoint anchor);

// The loop of a mode 1 to 26 but Copy; null for Copy and any other value.
ZBitBltLoop BitBltLoopOf(int32_t mode);
// The loop of a mode 1 to 26; null for any other value.
ZPatBltLoop PatBltLoopOf(int32_t mode);
