/*
 * Paints text boxes and highlight rectangles in shades worked out from the colours given, and
 * hands the adjusted rectangle and text colour back through the reference parameters.
 */
#include "gui/graphedit/ZGraphBoxes.h"

#include <algorithm>
#include <utility>

#include "core/ZString.h"

ZColor GraphContrast(ZColor c) {
  const int32_t m = std::max({c.Red(), c.Green(), c.Blue()});
  // Scales the largest channel to 255 or everything to 0: (64, 32, 0) becomes (255, 127, 0). Pure
  // black would divide by zero and is answered with white.
  const int32_t k = m < 128 ? 255 : 0;
  if (m == 0) return ZColor::FromRGBA(255, 255, 255, 0);
  return ZColor::FromRGBA(static_cast<uint8_t>(c.Red() * k / m), static_cast<uint8_t>(c.Green() * k / m),
                          static_cast<uint8_t>(c.Blue() * k / m), 0);
}

void DrawTextBox(ZDrawer& drawer, const ZString& text, ZColor& textColour, ZColor background, ZFont* font,
                 ZRect& rect) {
  if (textColour.Alpha() == 0) {
    const uint8_t alpha = textColour.Alpha();
    textColour = GraphContrast(drawer.GetColor(1));
    // The alpha stays 0 in the caller's variable, so the next call picks the contrast afresh.
    textColour.SetAlpha(alpha);
  }
  drawer.Rectangle(rect, background, kDrawAlphaBlend);
  rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  ZColor fill = background;
  // About 100/256 of the background's alpha: 255 gives 100.
  fill.SetAlpha(static_cast<uint8_t>((background.Alpha() * 100 + 100) >> 8));
  drawer.FillRectangle(rect, fill, kDrawAlphaBlend);
  rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  drawer.DrawAlignedText(font, rect, text, 0, textColour, kDrawAlphaBlend);
}

void DrawHighlightRect(ZDrawer& drawer, ZRect& rect, int32_t n) {
  ZColor fill = drawer.GetColor(n);
  // A drag may run up or to the left, which leaves the corners reversed.
  if (rect.right < rect.left) std::swap(rect.left, rect.right);
  if (rect.bottom < rect.top) std::swap(rect.top, rect.bottom);
  fill.SetAlpha(static_cast<uint8_t>((fill.Alpha() * 50 + 50) >> 8));
  drawer.FillRectangle(rect, fill, kDrawAlphaBlend);
  const uint32_t u = static_cast<uint32_t>(n);
  drawer.Rectangle(rect, ZColor(0xFF000000u + (u & 0xFF) * 0x10000u + ((u >> 8) & 0xFF) * 0x100u + ((u >> 16) & 0xFF)),
                   kDrawAlphaBlend);
}
