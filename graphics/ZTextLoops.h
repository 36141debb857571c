// The text loops, one per draw mode: a text laid out by ZTextLayout in a
// rectangle (with the layout's flags) and each glyph's coverage mask drawn
// in the colour through the mask loop of the same mode, at the place the
// layout gives it. A text loop copies the text into a ZStringTextSource
// (inline when short, shared by reference count when long), lays it out
// and runs the glyph loop of its mode; the glyph loop draws every glyph
// that has an image with its whole mask at its top-left position.
//
// Glyphs are clipped by the target's clip rectangle alone, never by the
// text rectangle: a line wider than the rectangle runs past it, and the
// lower part of a last line may reach below it; the layout itself starts
// no line whose top lies below the rectangle (the first always). In Copy
// each glyph's box replaces what is there, the later glyph winning where
// boxes overlap; the other modes blend overlapping glyphs in turn.
//
// The loops stand for ZBitmap::AlignedTextOutAlphaBlend ...
// ZBitmap::AlignedTextOutDarkenByContrast and ZBitmap::DrawGlyphsAlphaBlend
// ... ZBitmap::DrawGlyphsDarkenByContrast; the Copy text loop, which other
// code draws with directly, is AlignedTextOutCopy below.
//
// A font without a loaded instance draws nothing. Glyph images come from
// the font instance's cache, which loads a glyph on first use. Cost: the
// layout and one mask loop per glyph; the text copy is the only
// allocation, and only for a long text.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;
class ZFont;
class ZString;

using ZTextLoop = void (*)(ZBitmap& target, ZRect rect, const ZString& text, const ZFont* font, uint8_t flags,
                           const ZColor* colour);

// The loop of a mode 1 to 26; null for any other value.
ZTextLoop TextLoopOf(int32_t mode);

// The Copy text loop (ZBitmap::AlignedTextOutCopy): every glyph box in the
// rectangle's layout becomes the colour with the glyph's coverage scaled
// by the colour's alpha as its alpha.
void AlignedTextOutCopy(ZBitmap& target, ZRect rect, const ZString& text, const ZFont* font, uint8_t flags,
                        const ZColor* colour);
