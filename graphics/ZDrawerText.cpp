// The text helper of every drawer: origin, halo, then slot 26.
#include <cstdint>

#include "core/ZString.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZFont.h"

namespace {

// Line heights below this draw no halo: on small text the shifted copy
// would blur the strokes rather than lift them off the background.
constexpr int32_t kHaloMinLineHeight = 11;

}  // namespace

void ZDrawer::DrawAlignedText(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                              ZDrawMode mode) {
  if (color.Alpha() == 0 || font == nullptr || font->Instance() == nullptr) return;
  RunDrawingSlot("ZDrawer::DrawAlignedText", [&] {
    rect.left += origin.x;
    rect.right += origin.x;
    rect.top += origin.y;
    rect.bottom += origin.y;
    const uint32_t strength = (uint32_t{color.Alpha()} + 1) * textHalo >> 8;
    if (strength != 0 && font->Instance()->LineHeight() >= kHaloMinLineHeight) {
      // The inverse colour one pixel right and down, under the text.
      const ZRect shifted{rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
      const ZColor halo(strength << 24 | (~color.Word() & 0x00FFFFFFu));
      AlignedTextOut(font, shifted, text, flags, halo, mode);
    }
    AlignedTextOut(font, rect, text, flags, color, mode);
  });
}
