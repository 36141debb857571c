// Boxes the graph editor, its graphs and the spectrum analyzer draw over a
// plot: the text box of the info box and readouts, the translucent
// highlight rectangle of zoom and selection drags, and the contrast colour
// both pick their colours with.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZFont;
class ZString;

// A dark colour becomes the same hue at full brightness, a bright one
// black; the alpha of the answer is 0.
ZColor GraphContrast(ZColor c);

// Outline in the background colour, a translucent fill inside it, the text
// inside that (code 0); the rectangle ends shrunk by 2. A text colour of
// alpha 0 becomes the contrast of the drawer's colour 1 with that alpha.
void DrawTextBox(ZDrawer& drawer, const ZString& text, ZColor& textColour, ZColor background, ZFont* font,
                 ZRect& rect);

// The rectangle, normalised in place, filled with the drawer's colour n at
// about a fifth of its alpha and outlined in a near-black that encodes n.
void DrawHighlightRect(ZDrawer& drawer, ZRect& rect, int32_t n);
