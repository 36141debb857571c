// The software drawer's text slot (26): the rectangle as given (the origin
// and the halo are the text helper's, ZDrawer::DrawAlignedText), laid out
// and drawn by the text loop of the mode.
#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZFont.h"
#include "graphics/ZTextLoops.h"

void ZDrawerToZBitmap::AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                                      ZDrawMode mode) {
  if (font == nullptr || font->Instance() == nullptr || target_ == nullptr) return;
  const ZTextLoop loop = TextLoopOf(mode);
  if (loop == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::AlignedTextOut", [&] { loop(*target_, rect, text, font, flags, &color); });
}
