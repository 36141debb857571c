/*
 * Draws aligned text in a draw mode chosen at run time. The mode is a template argument, so each
 * text loop calls the mask loop of its own mode directly, and a constant table maps a mode number
 * to its loop. A text loop wraps text and font in a source and gives that to the layout, from
 * which the glyph loop pulls items until none is left.
 */
#include "graphics/ZTextLoops.h"

#include <array>
#include <utility>

#include "core/ZString.h"
#include "graphics/ZAlphaMaskLoops.h"
#include "graphics/ZFont.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"

namespace {

template <int32_t M>
void DrawGlyphsInMode(ZBitmap& target, ZTextLayout layout, const ZColor* colour) {
  ZTextLayoutItem item;
  while (layout.NextGlyph(item)) {
    if (item.mask == nullptr) continue;  // blanks, tabs, characters the face lacks
    // The box's edges are inclusive: a mask 8 wide at x = 10 covers 10 to 17.
    const ZRect box{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1, item.maskY + item.mask->Height() - 1};
    AlphaMaskInMode<M>(target, box, item.mask, ZPoint{0, 0}, colour);
  }
}

template <int32_t M>
void AlignedTextOutInMode(ZBitmap& target, ZRect rect, const ZString& text, const ZFont* font, uint8_t flags,
                          const ZColor* colour) {
  if (font == nullptr || font->Instance() == nullptr) return;
  ZStringTextSource source(text, font);
  const int32_t corners[4] = {rect.left, rect.top, rect.right, rect.bottom};
  DrawGlyphsInMode<M>(target, ZTextLayout(corners, source, flags), colour);
}

template <size_t... I>
constexpr std::array<ZTextLoop, kDrawModeCount> TextTable(std::index_sequence<I...>) {
  // Null fills index 0, so I = 0 gives mode 1 and a mode is its own index.
  return {nullptr, AlignedTextOutInMode<static_cast<int32_t>(I + 1)>...};
}

constexpr auto kTextLoops = TextTable(std::make_index_sequence<kDrawModeCount - 1>());

}  // namespace

ZTextLoop TextLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kTextLoops[mode] : nullptr; }

void AlignedTextOutCopy(ZBitmap& target, ZRect rect, const ZString& text, const ZFont* font, uint8_t flags,
                        const ZColor* colour) {
  AlignedTextOutInMode<kDrawCopy>(target, rect, text, font, flags, colour);
}
