// The scaled blits: stretched, stretched with tiling, rotated about the
// centre, and the circular sector of a stretched bitmap.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <cstdint>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/opengl/ZDrawerOpenGL.h"
#include "graphics/opengl/ZGLEntryPoints.h"
#include "graphics/opengl/ZGLTexture.h"

namespace {

// Tiling argument of StretchTextured. Any value other than this one asks ZGLTexture::Get for a
// repeating texture.
constexpr int32_t kStretchBoth = 0;
constexpr int32_t kStretchAcross = 1;  // rows repeat
constexpr int32_t kStretchDown = 2;    // columns repeat

// A destination whose sides fit 24 bits: larger ones lie far outside any
// window, and their differences must not overflow.
bool WorkableDestination(const ZRect& r) {
  // The sides are measured in 64 bits, so the test itself cannot overflow. Once it passes, 32-bit
  // differences such as dst.bottom - dst.top are in range.
  return !r.IsEmpty() && r.Width64() <= (1 << 24) && r.Height64() <= (1 << 24);
}

// A source rectangle that lies inside the bitmap and holds pixels.
bool UsableSourceRect(const ZBitmap* source, const ZRect& rect) {
  // Right and bottom are inclusive, hence the strict comparison: in a bitmap 64 pixels wide, right
  // may be at most 63.
  return source != nullptr && !source->IsEmpty() && !rect.IsEmpty() && rect.left >= 0 && rect.top >= 0 &&
         rect.right < source->Width() && rect.bottom < source->Height();
}

// A direction of the sector moved onto the unit square (step 3 of the
// sector): its fractions across and down the rectangle.
void SectorPoint(double angle, double& fx, double& fy) {
  // Angle 0 points down and growing angles run clockwise on screen: 0 gives (0.5, 1), pi/2 gives
  // (0, 0.5) on the left side, pi gives (0.5, 0) at the top.
  double s = std::sin(angle);
  double c = std::cos(angle);
  // Near a diagonal both components snap to 1 or -1, so the point lands exactly on a corner: pi/4
  // gives (0, 1), the bottom left.
  if (std::fabs(std::fabs(s) - std::fabs(c)) < 1e-8) {
    s = s > 0.0 ? 1.0 : (s < 0.0 ? -1.0 : 0.0);
    c = c > 0.0 ? 1.0 : (c < 0.0 ? -1.0 : 0.0);
  } else if (std::fabs(s) >= std::fabs(c)) {
    // Only the smaller component is projected onto the square's side. The larger one stays
    // unscaled, which does no harm because edgePoint replaces that axis with the side itself.
    c /= std::max(std::fabs(s), 1e-10);
  } else {
    s /= std::max(std::fabs(c), 1e-10);
  }
  fx = 0.5 - 0.5 * s;
  fy = 0.5 + 0.5 * c;
}

int32_t OctantOf(double angle) {
  // Clamped while still a double, as converting an out-of-range double to an integer is undefined.
  // A full turn, 2 pi, gives 8 and becomes octant 7; negative angles become octant 0.
  const double k = std::floor(angle * 4.0 / std::numbers::pi);
  return k < 0.0 ? 0 : (k > 7.0 ? 7 : static_cast<int32_t>(k));
}

// The fractions and pixel-edge offsets of the corner between octants i
// and i + 1.
struct ZSectorCorner {
  double fx, fy, dx, dy;
};
// Runs clockwise from the bottom left; the odd entries are middles of sides. The half-pixel
// offsets push outwards to the outer edge of the border pixels: a rectangle from 10 to 19 is
// covered from 9.5 to 19.5.
constexpr ZSectorCorner kSectorCorners[7] = {{0, 1, -0.5, 0.5}, {0, 0.5, -0.5, 0},  {0, 0, -0.5, -0.5},
                                             {0.5, 0, 0, -0.5}, {1, 0, 0.5, -0.5},  {1, 0.5, 0.5, 0},
                                             {1, 1, 0.5, 0.5}};

}  // namespace

void ZDrawerOpenGL::StretchTextured(const ZRect& dst, const ZBitmap* source, const ZRect& sourceRect,
                                    uint8_t alpha, ZDrawMode mode, int32_t tiling) {
  if (context_ == nullptr || !IsDrawingMode(mode) || !WorkableDestination(dst) || !UsableSourceRect(source, sourceRect)) return;
  // Get attaches the texture to the bitmap and clears its changed mark, so it needs a non-const
  // bitmap although the pixels stay as they are.
  ZBitmap& bitmap = const_cast<ZBitmap&>(*source);
  ZRect region = sourceRect;
  const ZGLTexture* texture = ZGLTexture::Get(bitmap, region, tiling != kStretchBoth);
  // The region may now exceed the texture, and the excess wraps. With 8 source rows and 40
  // destination rows its bottom is 39, which RegionCoordinates turns into v = 40 / 8 = 5, five
  // repeats. It starts at 0 because a repeating texture of a partial source holds that part alone.
  if (tiling == kStretchAcross) region = {0, 0, sourceRect.right - sourceRect.left, dst.bottom - dst.top};
  if (tiling == kStretchDown) region = {0, 0, dst.right - dst.left, sourceRect.bottom - sourceRect.top};
  glColor4ub(255, 255, 255, alpha);
  PaintGLTexture(dst, region, texture, mode);
}

void ZDrawerOpenGL::StretchBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::StretchBlt",
                 [&] { StretchTextured(dst, source, sourceRect, alpha, mode, kStretchBoth); });
}

void ZDrawerOpenGL::StretchBlt(ZRectF dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::StretchBlt", [&] {
    if (context_ == nullptr || !IsDrawingMode(mode) || !UsableSourceRect(source, sourceRect)) return;
    // The finiteness tests are needed besides the order tests, since comparisons with NaN are
    // false and would let it through. A destination of zero width or height passes.
    if (!std::isfinite(dst.left) || !std::isfinite(dst.top) || !std::isfinite(dst.right) ||
        !std::isfinite(dst.bottom) || dst.right < dst.left || dst.bottom < dst.top) {
      return;
    }
    ZBitmap& bitmap = const_cast<ZBitmap&>(*source);
    ZRect region = sourceRect;
    const ZGLTexture* texture = ZGLTexture::Get(bitmap, region, false);
    glColor4ub(255, 255, 255, alpha);
    PaintGLTexture(dst, region, texture, mode);
  });
}

// The source's width is stretched to the destination while its rows keep their size and repeat
// downwards.
void ZDrawerOpenGL::StretchBltH(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::StretchBltH",
                 [&] { StretchTextured(dst, source, sourceRect, alpha, mode, kStretchAcross); });
}

// The counterpart of StretchBltH: the height is stretched and the columns repeat across.
void ZDrawerOpenGL::StretchBltV(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::StretchBltV",
                 [&] { StretchTextured(dst, source, sourceRect, alpha, mode, kStretchDown); });
}

void ZDrawerOpenGL::RotatedBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, float angle, uint8_t alpha,
                               ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::RotatedBlt", [&] {
    if (context_ == nullptr || !IsDrawingMode(mode) || !WorkableDestination(dst) || !UsableSourceRect(source, sourceRect)) return;
    if (!std::isfinite(angle)) return;
    ZBitmap& bitmap = const_cast<ZBitmap&>(*source);
    ZRect region = sourceRect;
    // Get may rebase region to a texture that holds just this part, so the code below must use
    // region and no longer sourceRect.
    const ZGLTexture* texture = ZGLTexture::Get(bitmap, region, false);
    if (texture == nullptr) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    glColor4ub(255, 255, 255, alpha);
    // The flag is true only when both sides grow; 100 x 100 drawn at 200 x 100 does not count.
    BindFiltered(texture, region.Width64() < dst.Width64() && region.Height64() < dst.Height64());
    double uL = 0.0;
    double vT = 0.0;
    double uR = 0.0;
    double vB = 0.0;
    texture->RegionCoordinates(region, uL, vT, uR, vB);
    const double cx = (static_cast<double>(dst.left) + dst.right) / 2.0;
    const double cy = (static_cast<double>(dst.top) + dst.bottom) / 2.0;
    // The extra 1 accounts for the inclusive right side: 10 to 19 has centre 14.5 and half width
    // 5, so the quad spans 9.5 to 19.5.
    const double hw = (static_cast<double>(dst.right) - dst.left + 1.0) / 2.0;
    const double hh = (static_cast<double>(dst.bottom) - dst.top + 1.0) / 2.0;
    const double s = std::sin(static_cast<double>(angle));
    const double c = std::cos(static_cast<double>(angle));
    const double corners[4][4] = {{-hw, -hh, uL, vT}, {hw, -hh, uR, vT}, {hw, hh, uR, vB}, {-hw, hh, uL, vB}};
    glBegin(GL_QUADS);
    for (const auto& k : corners) {
      glTexCoord2d(k[2], k[3]);
      // With y growing downwards a positive angle turns the picture counter-clockwise. At pi/2 the
      // top right corner (hw, -hh) moves to (cx - hh, cy - hw), the upper left. The turned corners
      // may lie outside dst.
      glVertex2d(cx + k[0] * c + k[1] * s, cy - k[0] * s + k[1] * c);
    }
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
  });
}

void ZDrawerOpenGL::StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2,
                                  uint8_t alpha, ZDrawMode mode) {
  RunDrawingSlot("ZDrawerOpenGL::StretchBltArc", [&] {
    if (context_ == nullptr || !IsDrawingMode(mode) || !WorkableDestination(dst) || !UsableSourceRect(source, sourceRect)) return;
    if (!std::isfinite(angle1) || !std::isfinite(angle2)) return;
    ZBitmap& bitmap = const_cast<ZBitmap&>(*source);
    ZRect region = sourceRect;
    const ZGLTexture* texture = ZGLTexture::Get(bitmap, region, false);
    if (texture == nullptr) return;
    ApplyClip();
    if (!SetBlendMode(mode)) return;
    // Sorting makes the order of the angles irrelevant. A sector across angle 0 therefore cannot
    // be had by swapping them: 7 pi/4 and pi/4 give the large part through the top.
    const double a0 = std::min(angle1, angle2);
    const double a1 = std::max(angle1, angle2);
    if (std::fabs(a0 - a1) < 1e-10) return;
    glColor4ub(255, 255, 255, alpha);
    BindFiltered(texture, region.Width64() < dst.Width64() && region.Height64() < dst.Height64());
    double uL = 0.0;
    double vT = 0.0;
    double uR = 0.0;
    double vB = 0.0;
    texture->RegionCoordinates(region, uL, vT, uR, vB);
    // One less than the width in pixels; the half-pixel offsets of the vertices make up the
    // difference.
    const double w = static_cast<double>(dst.right) - dst.left;
    const double h = static_cast<double>(dst.bottom) - dst.top;
    const auto vertex = [&](double fx, double fy, double x, double y) {
      glTexCoord2d(uL + fx * (uR - uL), vT + fy * (vB - vT));
      glVertex2d(x, y);
    };
    // A direction's point on the edge of its octant.
    const auto edgePoint = [&](double angle) {
      double fx = 0.0;
      double fy = 0.0;
      SectorPoint(angle, fx, fy);
      // The octant picks the side: 0 and 7 the bottom, 1 and 2 the left, 3 and 4 the top, 5 and 6
      // the right. The coordinate across that side is pinned to it, and only the one along it
      // comes from SectorPoint.
      const int32_t k = OctantOf(angle);
      if (k == 0 || k == 7) {
        glTexCoord2d(uL + fx * (uR - uL), vB);
        glVertex2d(dst.left + fx * w + 0.5, dst.bottom + 0.5);
      } else if (k <= 2) {
        glTexCoord2d(uL, vT + fy * (vB - vT));
        glVertex2d(dst.left - 0.5, dst.top + fy * h + 0.5);
      } else if (k <= 4) {
        glTexCoord2d(uL + fx * (uR - uL), vT);
        glVertex2d(dst.left + fx * w - 0.5, dst.top - 0.5);
      } else {
        glTexCoord2d(uR, vT + fy * (vB - vT));
        glVertex2d(dst.right + 0.5, dst.top + fy * h - 0.5);
      }
    };
    const int32_t k0 = OctantOf(a0);
    const int32_t k1 = OctantOf(a1);
    glBegin(GL_TRIANGLE_FAN);
    vertex(0.5, 0.5, dst.left + w / 2.0, dst.top + h / 2.0);
    edgePoint(a0);
    // Without these points the fan would cut straight across the rectangle's corners. From 0 to pi
    // the octants are 0 and 4, so entries 0 to 3 are added: bottom left, left middle, top left,
    // top middle.
    for (int32_t i = k0; i < k1 && i < 7; ++i) {
      const ZSectorCorner& c = kSectorCorners[i];
      vertex(c.fx, c.fy, dst.left + c.fx * w + c.dx, dst.top + c.fy * h + c.dy);
    }
    edgePoint(a1);
    glEnd();
    glBindTexture(GL_TEXTURE_2D, 0);
  });
}
