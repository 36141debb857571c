/*
 * Draws bitmaps stretched or tiled into rectangles, chiefly as nine parts: four corners, four
 * edges and a centre. PaintBitmapLayout settles the corner size, draws the corners itself and
 * hands the edges and the centre to PaintBitmapPart, which picks the drawing call from the fill
 * flags. The other two methods work alone, one placing a whole bitmap about a point, the other
 * scaling it to a rectangle's width. Rectangles include their right and bottom pixels, hence the
 * ones added and subtracted throughout.
 */
#include <cmath>
#include <cstdint>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZBitmapLayout.h"
#include "graphics/ZDrawer.h"
#include "graphics/ZPainterArithmetic.h"

using zpainter::Rect;

namespace {

bool HasPixels(const ZBitmap* bitmap) { return bitmap != nullptr && bitmap->Width() > 0 && bitmap->Height() > 0; }

// Corners of a layout are copied one to one only at this scale.
bool IsUnitScale(double g) { return std::fabs(g - 1.0) < 1e-10; }

}  // namespace

void ZDrawer::PaintBitmapPart(ZRect dst, const ZBitmap* bitmap, ZRect srcRect, ZBitmapFill fill, uint8_t alpha,
                              ZDrawMode mode) {
  // The bit of value 4 suppresses the part whatever other bits are set; tested before the switch,
  // it returns quietly where other unlisted values throw.
  if (!HasPixels(bitmap) || (fill & 4u) != 0) return;
  switch (fill) {
    case kBitmapFillStretch:
      StretchBlt(dst, bitmap, srcRect, alpha, mode);
      return;
    case kBitmapFillHPattern:
      StretchBltV(dst, bitmap, srcRect, alpha, mode);
      return;
    case kBitmapFillVPattern:
      StretchBltH(dst, bitmap, srcRect, alpha, mode);
      return;
    case kBitmapFillPattern:
      PatBlt(dst, bitmap, srcRect, alpha, mode);
      return;
    default:
      throw ZException(ZString("Invalid bitmap layout flags specified for processing."), 0);
  }
}

// Returns the corner scale in effect: 1.0 when no corners were treated apart, else cornerScale,
// lowered if the corners would not fit.
double ZDrawer::PaintBitmapLayout(ZRect dst, const ZBitmap* bitmap, ZRect srcRect, ZPoint cornerSize,
                                  ZBitmapFill centreFill, ZBitmapFill topBottomFill, ZBitmapFill leftRightFill,
                                  uint8_t alpha, ZDrawMode mode, double cornerScale) {
  if (!HasPixels(bitmap)) return 1.0;
  const int64_t dl = dst.left, dt = dst.top, dr = dst.right, db = dst.bottom;
  const int64_t sl = srcRect.left, st = srcRect.top, sr = srcRect.right, sb = srcRect.bottom;
  double g = cornerScale;

  if (dr - dl == sr - sl && db - dt == sb - st && ((cornerSize.x == 0 && cornerSize.y == 0) || IsUnitScale(g))) {
    BitBlt(dst, bitmap, ZPoint{srcRect.left, srcRect.top}, alpha, mode);
    return 1.0;
  }

  // Corners in source pixels: at most half the bitmap (not of srcRect).
  const int64_t q = cornerSize.x < (bitmap->Width() - 1) / 2 ? cornerSize.x : (bitmap->Width() - 1) / 2;
  // Taking one off before halving leaves a middle row when the source is the whole bitmap: height
  // 9 allows 4, leaving 1; height 8 allows 3, leaving 2.
  const int64_t r = cornerSize.y < (bitmap->Height() - 1) / 2 ? cornerSize.y : (bitmap->Height() - 1) / 2;
  if (q <= 0 && r <= 0) {
    PaintBitmapPart(dst, bitmap, srcRect, centreFill, alpha, mode);
    return 1.0;
  }

  // Corners in destination pixels.
  int64_t v = q;
  int64_t u = r;
  const bool copied = dr - dl + 1 >= 2 * q && db - dt + 1 >= 2 * r && IsUnitScale(g);
  // One scale serves both axes, so the tighter limit wins and the corners keep their proportions.
  // The limits use the span, one less than the pixel count, to leave room for the middle: for
  // columns 0 to 9 and q = 8 the limit is 9 / 16, v becomes 4, and columns 4 and 5 remain.
  if (!copied) {
    // fmin: a scale that is not a number gives way to the fitting limit.
    if (q > 0) g = std::fmin(g, static_cast<double>(dr - dl) / static_cast<double>(2 * q));
    if (r > 0) g = std::fmin(g, static_cast<double>(db - dt) / static_cast<double>(2 * r));
    v = zpainter::Truncate(static_cast<double>(q) * g);
    u = zpainter::Truncate(static_cast<double>(r) * g);
  }

  // Truncation can bring u or v to 0. That band is then skipped, yet the source of the remaining
  // parts still starts past the q and r corner pixels.
  if (u >= 1) {
    PaintBitmapPart(Rect(dl + v, dt, dr - v, dt + u - 1), bitmap, Rect(sl + q, st, sr - q, st + r - 1),
                    topBottomFill, alpha, mode);
    PaintBitmapPart(Rect(dl + v, db - u + 1, dr - v, db), bitmap, Rect(sl + q, sb - r + 1, sr - q, sb),
                    topBottomFill, alpha, mode);
    if (v >= 1) {
      const ZRect corners[4] = {Rect(dl, dt, dl + v - 1, dt + u - 1), Rect(dl, db - u + 1, dl + v - 1, db),
                                Rect(dr - v + 1, dt, dr, dt + u - 1), Rect(dr - v + 1, db - u + 1, dr, db)};
      // When copied, v equals q and u equals r, so a source point is enough; otherwise the two
      // sizes can differ and each corner needs its source rectangle.
      if (copied) {
        const ZPoint from[4] = {zpainter::Point(sl, st), zpainter::Point(sl, sb - u + 1),
                                zpainter::Point(sr - v + 1, st), zpainter::Point(sr - v + 1, sb - u + 1)};
        for (int i = 0; i < 4; ++i) BitBlt(corners[i], bitmap, from[i], alpha, mode);
      } else {
        const ZRect from[4] = {Rect(sl, st, sl + q - 1, st + r - 1), Rect(sl, sb - r + 1, sl + q - 1, sb),
                               Rect(sr - q + 1, st, sr, st + r - 1), Rect(sr - q + 1, sb - r + 1, sr, sb)};
        for (int i = 0; i < 4; ++i) StretchBlt(corners[i], bitmap, from[i], alpha, mode);
      }
    }
  }
  if (v >= 1) {
    PaintBitmapPart(Rect(dl, dt + u, dl + v - 1, db - u), bitmap, Rect(sl, st + r, sl + q - 1, sb - r),
                    leftRightFill, alpha, mode);
    PaintBitmapPart(Rect(dr - v + 1, dt + u, dr, db - u), bitmap, Rect(sr - q + 1, st + r, sr, sb - r),
                    leftRightFill, alpha, mode);
  }
  PaintBitmapPart(Rect(dl + v, dt + u, dr - v, db - u), bitmap, Rect(sl + q, st + r, sr - q, sb - r), centreFill,
                  alpha, mode);
  return g;
}

void ZDrawer::StretchBitmapCentered(ZPoint centre, const ZBitmap* bitmap, ZPoint size, uint8_t alpha,
                                    ZDrawMode mode) {
  if (!HasPixels(bitmap)) return;
  // An even size puts the extra pixel before the centre: at x = 100, width 5 covers 98 to 102 and
  // width 4 covers 98 to 101.
  const int64_t left = int64_t{centre.x} - size.x / 2;
  const int64_t top = int64_t{centre.y} - size.y / 2;
  StretchBlt(Rect(left, top, left + size.x - 1, top + size.y - 1), bitmap,
             ZRect{0, 0, bitmap->Width() - 1, bitmap->Height() - 1}, alpha, mode);
}

void ZDrawer::PaintBitmapFitWidth(ZRect rect, const ZBitmap* bitmap, int32_t keptRows, ZColor color, uint8_t alpha,
                                  ZDrawMode mode) {
  if (!HasPixels(bitmap)) return;
  const int64_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  const int64_t bw = bitmap->Width(), bh = bitmap->Height();
  // At most the whole picture is held back; 128-bit products, since a
  // height scaled to any rectangle's width times the rows can pass 2^63.
  const int64_t n = keptRows < bh ? keptRows : bh;
  // A 100 x 50 bitmap in a rectangle of 200 x 150 at the origin gets h = 100. With 10 kept rows, e
  // is 79 and s is 39: source rows 0 to 39 fill rows 0 to 79, and rows 40 to 49 stretch over 80 to
  // 149.
  const int64_t h = static_cast<int64_t>(static_cast<__int128>(bh) * (r - l + 1) / bw);
  int64_t e = t + h - 1;
  int64_t s = bh - 1;
  if (n > 0) {
    e -= static_cast<int64_t>(static_cast<__int128>(h) * n / bh);
    s -= n;
  }
  StretchBlt(Rect(l, t, r, e), bitmap, Rect(0, 0, bw - 1, s), alpha, mode);
  // The stretch above is not cut at rect.bottom; once it reaches that row, nothing is left to
  // fill.
  if (r < l || e >= b) return;
  if (n > 0) {
    StretchBlt(Rect(l, e + 1, r, b), bitmap, Rect(0, s + 1, bw - 1, bh - 1), alpha, mode);
  } else if (color.Alpha() != 0) {
    ZColor faded = color;
    // The added one makes 255 neutral on either side: colour alpha 127 at alpha 255 gives 128 *
    // 255 >> 8 = 127.
    faded.SetAlpha(static_cast<uint8_t>(((color.Alpha() + 1u) * alpha) >> 8));
    FillRectangle(Rect(l, e + 1, r, b), faded, mode);
  }
}
