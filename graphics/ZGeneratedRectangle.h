// A style element drawn from numbers alone (ZDrawer::PaintGeneratedRectangle):
// a plain or gradient fill, a border of some width and one of eleven corner
// shapes. A plain record filled by the caller. Style documents write the
// gradient and corner types by the texts of kGradientTypeNames and
// kCornerTypeNames.
#pragma once

#include <cstdint>

#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

enum ZGradientType : int32_t {
  kGradientVertical = 0,                  // fill colour at the top to the second at the bottom
  kGradientVerticalInverted = 1,          // second colour at the top
  kGradientVerticalDouble = 2,            // top half to the second colour, bottom half back
  kGradientVerticalDoubleInverted = 3,    // the same with the colours exchanged
  kGradientHorizontal = 4,                // fill colour at the left to the second at the right
  kGradientHorizontalInverted = 5,        // second colour at the left
  kGradientHorizontalDouble = 6,          // left half to the second colour, right half back
  kGradientHorizontalDoubleInverted = 7,  // the same with the colours exchanged
};
inline constexpr int32_t kGradientTypeCount = 8;  // any other value fills nothing
inline constexpr const char* kGradientTypeNames[kGradientTypeCount] = {
    "Vertical",   "Vertical inverted",   "Vertical double",   "Vertical double inverted",
    "Horizontal", "Horizontal inverted", "Horizontal double", "Horizontal double inverted"};

enum ZCornerType : int32_t {
  kCornerNormal = 0,              // square, border of the line width
  kCornerRound = 1,               // rounded by the corner size, one-pixel outline
  kCornerRoundExterior = 2,       // square inside, outer corners rounded by the line width
  kCornerRoundLeftLine = 3,       // fill and a left border line only
  kCornerRoundRightLine = 4,      // fill and a right border line only
  kCornerRoundLeftRightLine = 5,  // fill and left and right border lines
  kCornerRoundTopLine = 6,        // fill and a top border line only
  kCornerRoundBottomLine = 7,     // fill and a bottom border line only
  kCornerRoundTopBottomLine = 8,  // fill and top and bottom border lines
  kCornerTriangle = 9,            // octagon: corners cut at 45 degrees by the corner size
  kCornerTriangleExterior = 10,   // square inside, outer corners bevelled over the line width
};
inline constexpr int32_t kCornerTypeCount = 11;
inline constexpr const char* kCornerTypeNames[kCornerTypeCount] = {"Normal",
                                                                   "Round",
                                                                   "Round exterior",
                                                                   "Round left line",
                                                                   "Round right line",
                                                                   "Round left & right line",
                                                                   "Round top line",
                                                                   "Round bottom line",
                                                                   "Round top & bottom line",
                                                                   "Triangle",
                                                                   "Triangle exterior"};

struct ZGeneratedRectangle {
  ZRect rect;                              // the whole element, inclusive
  ZDrawMode borderMode = kDrawAlphaBlend;  // of everything in the border colour
  ZDrawMode fillMode = kDrawAlphaBlend;
  int32_t lineWidth = 1;                   // border width in pixels
  int32_t cornerSize = 0;                  // radius of "Round", cut of "Triangle"
  ZColor borderColor;                      // alpha 0: no border
  ZColor fillColor;                        // alpha 0: no fill; a gradient's first colour
  ZColor fillColor2;                       // a gradient's second; the fill colour for a plain fill
  int32_t gradientType = kGradientVertical;  // a ZGradientType
  int32_t cornerType = kCornerNormal;        // a ZCornerType
};
