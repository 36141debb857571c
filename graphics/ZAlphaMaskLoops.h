// The mask loops, one per draw mode: a colour painted through an 8-bit
// coverage mask into a destination rectangle, as every glyph and every
// monochrome icon reaches a bitmap. Pixel (x, y) takes the coverage m of
// mask pixel (maskX + x - left, maskY + y - top) of the rectangle as
// passed and the colour at A = ((colour alpha + 1) * m) >> 8 by the
// mode's arithmetic; Copy replaces the pixel by the colour with alpha A,
// also where m = 0, so a mask drawn in Copy becomes the target's alpha.
//
// Clipped by ZBitmap::ClipBlit with the mask as the source: the target's
// clip rectangle and the mask's size limit what is drawn, and the mask's
// own clip rectangle is never read. A null mask, an empty one and a mask
// position at or beyond the mask's size draw nothing.
//
// The loops are the instantiations of AlphaMaskInMode over the mode and
// stand for the loops named ZBitmap::AlphaMaskAlphaBlend ...
// ZBitmap::AlphaMaskDarkenByContrast (ZBitmap::AlphaMaskCopy included);
// the glyph loops instantiate the template directly, once per glyph. The
// target's alpha bytes change only in Copy, Overlay and Average; nothing
// marks the target changed. A palette-mode target is left alone.
//
// Cost: one clip computation a call, then one coverage byte and one
// kernel step a pixel (AlphaBlend four a step with SSE2, blank coverage
// skipped); no allocation.
#pragma once

#include <cstdint>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZBlendRows.h"
#include "graphics/ZColor.h"
#include "graphics/ZDrawer.h"

using ZAlphaMaskLoop = void (*)(ZBitmap& target, ZRect dst, const ZAlphaMask* mask, ZPoint maskPos,
                                const ZColor* colour);

// The loop of a mode 1 to 26; null for any other value.
ZAlphaMaskLoop AlphaMaskLoopOf(int32_t mode);

template <int32_t M>
void AlphaMaskInMode(ZBitmap& target, ZRect dst, const ZAlphaMask* mask, ZPoint pos, const ZColor* colour) {
  if (mask == nullptr || mask->Coverage() == nullptr) return;
  if (target.ClipBlit(dst, *mask, pos.x, pos.y)) return;
  uint32_t* pixels = target.Pixels();
  if (pixels == nullptr) return;
  const uint8_t* coverage = mask->Coverage();
  const int64_t toStride = target.Width();
  const int64_t maskStride = mask->Width();
  const int32_t count = dst.right - dst.left + 1;
  const uint32_t word = colour->Word();
  for (int32_t y = dst.top; y <= dst.bottom; ++y)
    zblend::MaskRow<M>(pixels + dst.left + y * toStride, coverage + pos.x + (pos.y + y - dst.top) * maskStride, count,
                       word);
}
