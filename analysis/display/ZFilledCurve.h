// The filled curve of the displays' graphs: the area between the points
// and a base row, then the line through them. Each layer takes the
// colour's alpha times its opacity (at most 255) and is skipped at an
// opacity of 1e-10 or less; a line width of 2 or more follows the
// drawer's scale, 1 stays one pixel.
#pragma once

#include <algorithm>
#include <cstdint>

#include "graphics/ZDrawer.h"

inline uint8_t FilledCurveAlpha(float opacity, uint8_t alpha) {
  return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, opacity * alpha)));
}

inline void PaintFilledCurve(ZDrawer& drawer, const ZPointFArray& points, int32_t baseRow, ZColor colour,
                             float fillOpacity, float lineOpacity, int32_t lineWidth) {
  constexpr float kSkipped = 1e-10f;
  if (fillOpacity > kSkipped) {
    ZColor fill = colour;
    fill.SetAlpha(FilledCurveAlpha(fillOpacity, colour.Alpha()));
    drawer.PaintHorizontalGraph(points, baseRow, fill, fill, kDrawAlphaBlend, ZPoint{});
  }
  if (lineOpacity > kSkipped) {
    ZPen pen;
    pen.color = colour;
    pen.color.SetAlpha(FilledCurveAlpha(lineOpacity, colour.Alpha()));
    pen.width = lineWidth >= 2 ? drawer.ScaleX(lineWidth) : lineWidth;
    drawer.PaintHorizontalPolyLine(points, pen, ZPoint{});
  }
}
