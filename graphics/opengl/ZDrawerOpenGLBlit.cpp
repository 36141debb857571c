// Blend factors, the textured quad, the one-to-one blits, masks, text and
// single pixels.

#include <algorithm>
#include <cstdint>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZFont.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "graphics/opengl/ZGLTexture.h"

// Draws bitmaps, patterns, masks, text and single pixels as OpenGL quads in immediate mode. The
// drawing calls run inside RunDrawingSlot and return early without a context; the textured ones
// then obtain a ZGLTexture, set the current colour and hand over to PaintGLTexture, which decides
// whether the picture is enlarged and passes on to PaintQuad. PaintQuad applies the clip and the
// blend factors itself, but the colour has to be in place before it runs. Integer rectangles
// include their right and bottom pixels.
bool ZDrawerOpenGL::SetBlendMode(ZDrawMode mode) {
  switch (mode) {
    case kDrawModulate:
      // Destination times source colour: white leaves the picture as it is, black turns it black,
      // and source alpha takes no part.
      glBlendFunc(GL_ZERO, GL_SRC_COLOR);
      return true;
    case kDrawCopy:
      glBlendFunc(GL_ONE, GL_ZERO);
      return true;
    case kDrawInvert:
      // The source is weighted by what the destination lacks: white over 0.25 gives 0.75, while a
      // black source gives black.
      glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
      return true;
    case kDrawAdd:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      return true;
    case kDrawSubtract:
      // A scaling, not a difference: the destination is multiplied by one minus the source, so 0.5
      // over 0.5 leaves 0.25.
      glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      return true;
    default:
      // The remaining modes have no blend factors of their own.
      if (!IsDrawingMode(mode)) return false;
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      return true;
  }
}

// Filters are stored in the texture object, so they are set again on each bind: the same texture
// may be enlarged in one call and reduced in the next. Hard texel edges are kept only for a sharp
// texture that grows; otherwise neighbours are blended. Neither filter needs mipmaps.
void ZDrawerOpenGL::BindFiltered(const ZGLTexture* texture, bool enlarged) {
  glBindTexture(GL_TEXTURE_2D, texture->Name());
  const GLint filter = texture->IsSharp() && enlarged ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void ZDrawerOpenGL::PaintQuad(double left, double top, double right, double bottom, bool enlarged,
                              const ZRect& region, const ZGLTexture* texture, ZDrawMode mode) {
  // Callers pass on the result of ZGLTexture::Get unchecked; a null one ends here and draws
  // nothing.
  if (texture == nullptr) return;
  ApplyClip();
  if (!SetBlendMode(mode)) return;
  BindFiltered(texture, enlarged);
  double uL = 0.0;
  double vT = 0.0;
  double uR = 0.0;
  double vB = 0.0;
  texture->RegionCoordinates(region, uL, vT, uR, vB);
  // The corners go round the outline, from top left to bottom left. Swapping two of them would
  // fold the quad over itself. Clip, blend and filter are set beforehand because OpenGL rejects
  // such state changes between glBegin and glEnd.
  glBegin(GL_QUADS);
  glTexCoord2d(uL, vT);
  glVertex2d(left, top);
  glTexCoord2d(uR, vT);
  glVertex2d(right, top);
  glTexCoord2d(uR, vB);
  glVertex2d(right, bottom);
  glTexCoord2d(uL, vB);
  glVertex2d(left, bottom);
  glEnd();
  // Without this, SetPixel, which binds no texture of its own, could be coloured by the last one
  // drawn.
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ZDrawerOpenGL::PaintGLTexture(const ZRect& dst, const ZRect& region, const ZGLTexture* texture,
                                   ZDrawMode mode) {
  // Both sides must grow: a region of 10 x 10 drawn at 20 x 10 does not count as enlarged and is
  // filtered linearly.
  const bool enlarged = region.Width64() < dst.Width64() && region.Height64() < dst.Height64();
  // Whole coordinates are pixel centres, so the quad reaches half a pixel beyond them: 10 to 12
  // becomes 9.5 to 12.5, which covers three pixels.
  PaintQuad(dst.left - 0.5, dst.top - 0.5, dst.right + 0.5, dst.bottom + 0.5, enlarged, region, texture, mode);
}

void ZDrawerOpenGL::PaintGLTexture(const ZRectF& dst, const ZRect& region, const ZGLTexture* texture,
                                   ZDrawMode mode) {
  const bool enlarged = dst.right - dst.left > region.Width64() && dst.bottom - dst.top > region.Height64();
  PaintQuad(dst.left - 0.5, dst.top - 0.5, dst.right + 0.5, dst.bottom + 0.5, enlarged, region, texture, mode);
}

void ZDrawerOpenGL::PatBlt(ZRect dst, const ZBitmap* pattern, ZRect patternRect, uint8_t alpha, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::PatBlt", [&] {
    if (context_ == nullptr || pattern == nullptr || pattern->IsEmpty() || !IsDrawingMode(mode)) return;
    // Sides beyond 24 bits lie far outside any window (and their
    // differences must not overflow).
    if (dst.IsEmpty() || patternRect.IsEmpty() || dst.Width64() > (1 << 24) || dst.Height64() > (1 << 24)) return;
    // The tile must lie inside the pattern: a texture of texels outside it
    // would repeat undefined ones.
    if (patternRect.left < 0 || patternRect.top < 0 || patternRect.right >= pattern->Width() ||
        patternRect.bottom >= pattern->Height()) {
      return;
    }
    ZBitmap& bitmap = const_cast<ZBitmap&>(*pattern);
    const ZGLTexture* texture = ZGLTexture::Get(bitmap, patternRect, true);
    glColor4ub(255, 255, 255, alpha);
    // The region has the size of the destination, not of the tile, and starts at 0, so the pattern
    // is anchored to the destination's corner. A destination from 100 to 119 gives 0 to 19, which
    // an 8-texel tile fills two and a half times.
    PaintGLTexture(dst, ZRect{0, 0, dst.right - dst.left, dst.bottom - dst.top}, texture, mode);
  });
}

namespace {

// D cut to what a source of width x height offers from the source point:
// a negative source point moves D's corner instead, and D ends where the
// source does. False when nothing is left.
bool ClipToSourceForGL(ZRect& dst, int32_t width, int32_t height, ZPoint& sourcePos) {
  if (dst.IsEmpty()) return false;
  if (sourcePos.x < 0) {
    // With a source x of -3, a left edge of 10 moves to 13 and the source starts at 0. The sum is
    // made in 64 bits and capped, as it may exceed the 32-bit range.
    dst.left = static_cast<int32_t>(std::min<int64_t>(int64_t{dst.left} - sourcePos.x, INT32_MAX));
    sourcePos.x = 0;
  }
  if (sourcePos.y < 0) {
    dst.top = static_cast<int32_t>(std::min<int64_t>(int64_t{dst.top} - sourcePos.y, INT32_MAX));
    sourcePos.y = 0;
  }
  // The last pixel the source can fill: a left edge of 13, a width of 8 and a source x of 0 give
  // 20. The edges below are only ever pulled in, so a destination smaller than the source keeps
  // its size.
  const int64_t right = int64_t{dst.left} + width - 1 - sourcePos.x;
  const int64_t bottom = int64_t{dst.top} + height - 1 - sourcePos.y;
  if (right < dst.right) dst.right = static_cast<int32_t>(right);
  if (bottom < dst.bottom) dst.bottom = static_cast<int32_t>(bottom);
  // A source point at or past the source's edge leaves nothing.
  return !dst.IsEmpty();
}

}  // namespace

void ZDrawerOpenGL::BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::BitBlt", [&] {
    if (context_ == nullptr || source == nullptr || source->IsEmpty() || !IsDrawingMode(mode)) return;
    // Works on this method's own copies of the rectangle and the point, so the caller's values
    // stay as they were.
    if (!ClipToSourceForGL(dst, source->Width(), source->Height(), sourcePos)) return;
    // Built from the clipped rectangle, so it lies inside the source and has the destination's
    // size: 13 to 20 from source x 0 reads texels 0 to 7, one for each pixel.
    ZRect region{sourcePos.x, sourcePos.y, sourcePos.x + dst.right - dst.left, sourcePos.y + dst.bottom - dst.top};
    // Textures are a cache of the bitmap, not a change of its pixels.
    ZBitmap& bitmap = const_cast<ZBitmap&>(*source);
    const ZGLTexture* texture = ZGLTexture::Get(bitmap, region, false);
    // White keeps the bitmap's own colours; only the alpha changes how strongly they are drawn.
    glColor4ub(255, 255, 255, alpha);
    PaintGLTexture(dst, region, texture, mode);
  });
}

void ZDrawerOpenGL::AlphaMask(ZRect dst, const ZAlphaMask* mask, ZPoint maskPos, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::AlphaMask", [&] {
    if (context_ == nullptr || mask == nullptr || mask->IsEmpty() || !IsDrawingMode(mode)) return;
    // Tested before a texture is fetched, so a mask wholly outside the clip costs none. Edges are
    // inclusive: against a clip starting at 10, a mask ending at 9 is dropped and one ending at 10
    // is drawn.
    if (std::min(dst.right, clip_.right) < std::max(dst.left, clip_.left) ||
        std::min(dst.bottom, clip_.bottom) < std::max(dst.top, clip_.top)) {
      return;
    }
    if (!ClipToSourceForGL(dst, mask->Width(), mask->Height(), maskPos)) return;
    const ZRect region{maskPos.x, maskPos.y, maskPos.x + dst.right - dst.left, maskPos.y + dst.bottom - dst.top};
    const ZGLTexture* texture = ZGLTexture::Get(const_cast<ZAlphaMask&>(*mask));
    glColor4ub(color.Red(), color.Green(), color.Blue(), color.Alpha());
    PaintGLTexture(dst, region, texture, mode);
  });
}

void ZDrawerOpenGL::AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                                   ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::AlignedTextOut", [&] {
    if (context_ == nullptr || font == nullptr || font->Instance() == nullptr || !IsDrawingMode(mode)) return;
    ZStringTextSource source(text, font);
    const int32_t corners[4] = {rect.left, rect.top, rect.right, rect.bottom};
    ZTextLayout layout(corners, source, flags);
    ZTextLayoutItem item;
    while (layout.NextGlyph(item)) {
      // A glyph with nothing to draw is passed over without ending the text.
      if (item.mask == nullptr || item.mask->IsEmpty()) continue;
      // Edges are inclusive, hence the -1: a mask 8 wide at 20 spans 20 to 27.
      const ZRect d{item.maskX, item.maskY, item.maskX + item.mask->Width() - 1,
                    item.maskY + item.mask->Height() - 1};
      AlphaMask(d, item.mask, ZPoint{0, 0}, color, mode);
    }
  });
}

void ZDrawerOpenGL::SetPixel(ZPoint point, ZColor color) {
  RunDrawingSlot("ZDrawerOpenGL::SetPixel", [&] {
    if (context_ == nullptr) return;
    ApplyClip();
    glColor4ub(color.Red(), color.Green(), color.Blue(), color.Alpha());
    // Any mode: one pixel always blends by alpha. The pixel's own square,
    // not a smoothed point, which Mesa spreads onto the row below.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Pixel 3 covers 2.5 to 3.5, the same half-pixel margin PaintGLTexture uses.
    const double x = point.x;
    const double y = point.y;
    glBegin(GL_QUADS);
    glVertex2d(x - 0.5, y - 0.5);
    glVertex2d(x + 0.5, y - 0.5);
    glVertex2d(x + 0.5, y + 0.5);
    glVertex2d(x - 0.5, y + 0.5);
    glEnd();
  });
}

void ZDrawerOpenGL::BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha,
                           ZDrawMode mode) {
  // The copy and the pointer select the other overload, which does the work.
  BitBlt(ZRect(dst), &source, sourcePos, alpha, mode);
}

void ZDrawerOpenGL::AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color,
                              ZDrawMode mode) {
  AlphaMask(ZRect(dst), &mask, maskPos, color, mode);
}
