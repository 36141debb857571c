// Blend factors, the textured quad and the blits built so far.
#include <GL/glew.h>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLTexture.h"

bool ZDrawerOpenGL::SetBlendMode(ZDrawMode mode) {
  switch (mode) {
    case kDrawModulate:
      glBlendFunc(GL_ZERO, GL_SRC_COLOR);
      return true;
    case kDrawCopy:
      glBlendFunc(GL_ONE, GL_ZERO);
      return true;
    case kDrawInvert:
      glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
      return true;
    case kDrawAdd:
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      return true;
    case kDrawSubtract:
      glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
      return true;
    default:
      // The remaining modes have no blend factors of their own.
      if (!IsDrawingMode(mode)) return false;
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      return true;
  }
}

void ZDrawerOpenGL::PaintGLTexture(const ZRect& dst, const ZRect& region, const ZGLTexture* texture,
                                   ZDrawMode mode) {
  if (texture == nullptr) return;
  ApplyClip();
  if (!SetBlendMode(mode)) return;
  glBindTexture(GL_TEXTURE_2D, texture->Name());
  const bool enlarged = region.Width64() < dst.Width64() && region.Height64() < dst.Height64();
  const GLint filter = texture->IsSharp() && enlarged ? GL_NEAREST : GL_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  double uL = 0.0;
  double vT = 0.0;
  double uR = 0.0;
  double vB = 0.0;
  texture->RegionCoordinates(region, uL, vT, uR, vB);
  const double left = dst.left - 0.5;
  const double top = dst.top - 0.5;
  const double right = dst.right + 0.5;
  const double bottom = dst.bottom + 0.5;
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
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ZDrawerOpenGL::BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::BitBlt", [&] {
    if (context_ == nullptr || source == nullptr || source->IsEmpty() || !IsDrawingMode(mode)) return;
    const int64_t right = int64_t{dst.left} + source->Width() - 1 - sourcePos.x;
    const int64_t bottom = int64_t{dst.top} + source->Height() - 1 - sourcePos.y;
    if (right < dst.right) dst.right = static_cast<int32_t>(right);
    if (bottom < dst.bottom) dst.bottom = static_cast<int32_t>(bottom);
    // A source point at or past the image's edge leaves nothing to copy.
    if (dst.IsEmpty() || sourcePos.x < 0 || sourcePos.y < 0) return;
    ZRect region{sourcePos.x, sourcePos.y, sourcePos.x + dst.right - dst.left, sourcePos.y + dst.bottom - dst.top};
    // Textures are a cache of the bitmap, not a change of its pixels.
    ZBitmap& bitmap = const_cast<ZBitmap&>(*source);
    const ZGLTexture* texture = ZGLTexture::Get(bitmap, region, false);
    glColor4ub(255, 255, 255, alpha);
    PaintGLTexture(dst, region, texture, mode);
  });
}

void ZDrawerOpenGL::BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha,
                           ZDrawMode mode) {
  BitBlt(ZRect(dst), &source, sourcePos, alpha, mode);
}

void ZDrawerOpenGL::AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color,
                              ZDrawMode mode) {
  AlphaMask(ZRect(dst), &mask, maskPos, color, mode);
}

void ZDrawerOpenGL::FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::FillRectangle", [&] {
    if (context_ == nullptr) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    glColor4ub(color.Red(), color.Green(), color.Blue(), color.Alpha());
    rect = ZRect::Normalized(rect);
    const double left = rect.left - 0.5;
    const double top = rect.top - 0.5;
    const double right = rect.right + 0.5;
    const double bottom = rect.bottom + 0.5;
    glBegin(GL_QUADS);
    glVertex2d(left, top);
    glVertex2d(right, top);
    glVertex2d(right, bottom);
    glVertex2d(left, bottom);
    glEnd();
  });
}
