// The strips of FillRectangleGradient: their positions and colours, and
// the software drawer's fill of the vertical strips (direction 1) a row at
// a time.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

class ZBitmap;

namespace zgradient {

// t of strip i of the span first..last (0 to 255); 64 bits, so any
// corners work.
uint32_t StripPosition(int32_t i, int32_t first, int32_t last);

// The strip colour at t: color1 at 0, color2 at 255, else every byte
// (alpha too) (c2 * t + c1 * (255 - t)) >> 8.
ZColor StripColour(ZColor color1, ZColor color2, uint32_t t);

// Exactly what one FillRectangle of the target's own fill loop per column
// of rect (in order) inside the clip draws, in mode 1 to 26, but a row at
// a time over all the columns: the strips' colours are worked out once
// and serve every row. Copy copies the row of colours; AlphaBlend mixes
// four pixels a step (SSE2), each with its column's factors (an opaque
// column written whole, a transparent one left); the other modes combine
// each pixel by the mode's solid form with its column's colour. Marks the
// target changed when a strip would have. No allocation; a palette-mode
// target is left alone.
void FillColumns(ZBitmap& target, ZRect rect, ZColor color1, ZColor color2, int32_t mode);

}  // namespace zgradient
