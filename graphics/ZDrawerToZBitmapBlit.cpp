// The software drawer's one-to-one slots: PatBlt (15), BitBlt (16) and
// AlphaMask (17). Each checks its arguments, chooses the loop of its mode
// once and runs it inside the drawing-slot guard; the global alpha goes
// to the loops as the carrier colour, white with that alpha.
#include <cstdint>

#include "graphics/ZAlphaMaskLoops.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZBlitLoops.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"

namespace {

constexpr ZColor CarrierOf(uint8_t alpha) { return ZColor(uint32_t{alpha} << 24 | 0x00FFFFFFu); }

}  // namespace

void ZDrawerToZBitmap::PatBlt(ZRect dst, const ZBitmap* pattern, ZRect patternRect, uint8_t alpha, ZDrawMode mode) {
  if (pattern == nullptr || pattern->IsEmpty() || target_ == nullptr) return;
  const ZPatBltLoop loop = PatBltLoopOf(mode);
  if (loop == nullptr) return;
  // The repetition starts at the corner as passed, before any clipping.
  const ZPoint anchor{dst.left, dst.top};
  RunDrawingSlot("ZDrawerToZBitmap::PatBlt",
                 [&] { loop(*target_, dst, *pattern, patternRect, CarrierOf(alpha), anchor); });
}

void ZDrawerToZBitmap::BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) {
  if (source == nullptr || source->IsEmpty() || target_ == nullptr || !IsDrawingMode(mode)) return;
  RunDrawingSlot("ZDrawerToZBitmap::BitBlt", [&] {
    if (mode == kDrawCopy) {
      // The pixels whole, alpha included; the global alpha takes no part.
      target_->CopyRect(dst, *source, sourcePos.x, sourcePos.y);
      return;
    }
    BitBltLoopOf(mode)(*target_, dst, *source, sourcePos, CarrierOf(alpha));
  });
}

void ZDrawerToZBitmap::AlphaMask(ZRect dst, const ZAlphaMask* mask, ZPoint maskPos, ZColor color, ZDrawMode mode) {
  if (mask == nullptr || target_ == nullptr) return;
  const ZAlphaMaskLoop loop = AlphaMaskLoopOf(mode);
  if (loop == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::AlphaMask", [&] { loop(*target_, dst, mask, maskPos, &color); });
}
