// Vertical captions: the drawers have no rotated text, so a caption is
// rendered once as a coverage mask of the horizontal text, turned a quarter
// turn, and drawn like an icon.
#pragma once

class ZAlphaMask;
class ZFont;
class ZString;

// Target becomes the text (measured over all its lines, its first line
// drawn centred) turned a quarter turn: counter-clockwise it reads from
// bottom to top. An empty text, or a font without instance, gives 0 x 0.
void ZRenderVerticalTextMask(const ZFont& font, const ZString& text, ZAlphaMask& target, bool counterClockwise);
