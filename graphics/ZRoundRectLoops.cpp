/*
 * Draws rounded rectangles, as an outline or filled, straight into a bitmap's pixels, with one
 * function per draw mode held in two constant tables. A caller asks one of the two lookups at the
 * end for its mode's function and then calls that with the target, rectangle, radius and colour.
 * Both routines gather the pixel pointer, clip and colour of the call in a canvas, clamp the
 * radius, paint the straight parts as bands and add the corners last. All pixel writes go through
 * the canvas, which does the clipping.
 */
#include "graphics/ZRoundRectLoops.h"

#include <xmmintrin.h>

#include <cmath>

#include "graphics/ZBitmap.h"
#include "graphics/ZFastSqrt.h"
#include "graphics/ZShapePixel.h"
#include "graphics/ZShapeRun.h"

namespace {

// Plain 64-bit functions rather than templates, so callers can mix 32-bit clip edges with 64-bit
// positions and both arguments widen.
int64_t RoundRectMin(int64_t a, int64_t b) { return a < b ? a : b; }
int64_t RoundRectMax(int64_t a, int64_t b) { return a > b ? a : b; }

// Truncation toward zero and rounding to the nearest, halves to even.
int32_t RoundRectTruncate(float v) { return _mm_cvtt_ss2si(_mm_set_ss(v)); }
// Ties go to even only while the processor is in its default rounding mode, which this conversion
// follows.
int32_t RoundRectRoundEven(float v) { return _mm_cvt_ss2si(_mm_set_ss(v)); }

// The radius of both shapes: min(radius, (right - left) / 2,
// (bottom - top) / 2), in 64 bits.
int64_t RoundRectClamp(const ZRect& rect, int32_t radius) {
  // Widened before subtracting: a rectangle from -2000000000 to 2000000000 has a difference that
  // 32 bits can't hold. The edges are inclusive, so 0 to 9 gives 9 / 2 = 4.
  const int64_t halfWidth = (int64_t{rect.right} - rect.left) / 2;
  const int64_t halfHeight = (int64_t{rect.bottom} - rect.top) / 2;
  // A negative radius passes through unchanged; the fill raises it to 0 and the outline handles it
  // before calling here.
  return RoundRectMin(radius, RoundRectMin(halfWidth, halfHeight));
}

// The pixels and clip of one call: single visits, and runs at coverage 255
// row by row, each cut to the clip first.
template <int32_t M>
struct RoundRectCanvas {
  // Not owned. The clip is the only bound on writes through this pointer, so it has to lie within
  // the bitmap.
  uint32_t* pixels;
  // Counted in pixels, not bytes, and 64 bits wide so that y * stride can't overflow.
  int64_t stride;
  ZRect clip;
  ZColor colour;

  void Plot(int64_t x, int64_t y, uint32_t coverage) const {
    if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
    uint32_t& p = pixels[y * stride + x];
    p = zshape::Plot<M>(p, colour, coverage);
  }

  // Both corners are inclusive. A range whose end comes before its start paints nothing, and
  // callers rely on that: with left 0, right 10 and r 5 the top edge is 5 to 4, which is empty.
  void Band(int64_t x0, int64_t y0, int64_t x1, int64_t y1) const {
    x0 = RoundRectMax(x0, clip.left);
    y0 = RoundRectMax(y0, clip.top);
    x1 = RoundRectMin(x1, clip.right);
    y1 = RoundRectMin(y1, clip.bottom);
    if (x0 > x1 || y0 > y1) return;
    for (int64_t y = y0; y <= y1; ++y) zshape::PaintRun<M>(pixels + y * stride + x0, x1 - x0 + 1, colour);
  }
};

template <int32_t M>
RoundRectCanvas<M> RoundRectCanvasOf(ZBitmap& target, const ZColor* color) {
  return {target.Pixels(), target.Width(), target.GetClip(), *color};
}

// --- the outline

template <int32_t M>
void RoundRectOutlineInMode(ZBitmap& target, ZRect rect, int32_t radius, const ZColor* color) {
  if (target.Pixels() == nullptr) return;
  const RoundRectCanvas<M> canvas = RoundRectCanvasOf<M>(target, color);
  const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  // The two guards keep a rectangle of one row or one column from being blended twice; the side
  // columns come out empty by themselves when no row lies between top and bottom.
  if (radius < 1) {
    canvas.Band(left, top, right, top);
    if (bottom > top) canvas.Band(left, bottom, right, bottom);
    canvas.Band(left, top + 1, left, bottom - 1);
    if (right > left) canvas.Band(right, top + 1, right, bottom - 1);
    target.SetChanged();
    return;
  }
  const int64_t r = RoundRectClamp(rect, radius);
  // Tested before anything is painted, so a refused radius leaves the target untouched, and r * r
  // below fits in 32 bits.
  if (r > kRoundRectMaxRadius) return;
  canvas.Band(left + r, top, right - r - 1, top);
  canvas.Band(left + r, bottom, right - r - 1, bottom);
  canvas.Band(left, top + r, left, bottom - r - 1);
  canvas.Band(right, top + r, right, bottom - r - 1);
  canvas.Plot(right - r, bottom, 255);
  canvas.Plot(right - r, top, 255);
  canvas.Plot(right, bottom - r, 255);
  canvas.Plot(left, bottom - r, 255);
  target.SetChanged();
  if (r == 0) return;

  const int64_t xl = left + r, xr = right - r, yt = top + r, yb = bottom - r;
  // Mirrors one offset from the corner centres into all four corners; a and b count outwards, so
  // neither may be negative.
  const auto corners = [&](int64_t a, int64_t b, uint32_t c) {
    canvas.Plot(xr + a, yb + b, c);
    canvas.Plot(xr + a, yt - b, c);
    canvas.Plot(xl - a, yb + b, c);
    canvas.Plot(xl - a, yt - b, c);
  };
  const auto rr = static_cast<int32_t>(r * r);
  // Starts at 1 because offset 0 is already covered by the straight edges and the four end pixels.
  // It stops at the diagonal, before i * i can exceed rr.
  for (int32_t i = 1;; ++i) {
    const float s = ZFastSqrt(static_cast<float>(rr - i * i));
    const int32_t o = RoundRectTruncate(s + 1.0f);
    // The arc crosses column i between o - 1 and o, and the nearer pixel gets the larger share.
    // For r = 5 and i = 1, s is about 4.899 and o is 5, so the outer pixel gets 229 and the inner
    // one 26.
    const auto c = static_cast<uint32_t>(RoundRectTruncate(255.0f - 255.0f * std::fabs(static_cast<float>(o) - s)));
    // At the diagonal the mirrored pairs would meet, so the last step draws shared pixels once.
    // For r = 2 and i = 1, o is 2: (1, 2) and (2, 1) get the outer share and (1, 1) the inner one.
    if (i + 1 >= o) {
      if (o > i) {
        corners(i, i + 1, c);
        corners(i + 1, i, c);
        corners(i, i, 255u - c);
      } else {
        corners(i, o, c);
      }
      return;
    }
    corners(i, o, c);
    corners(o, i, c);
    corners(i, o - 1, 255u - c);
    corners(o - 1, i, 255u - c);
  }
}

// --- the fill

template <int32_t M>
void RoundRectFillInMode(ZBitmap& target, ZRect rect, int32_t radius, const ZColor* color) {
  if (target.Pixels() == nullptr) return;
  const RoundRectCanvas<M> canvas = RoundRectCanvasOf<M>(target, color);
  const ZRect& clip = canvas.clip;
  const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
  const int64_t r = RoundRectMax(RoundRectClamp(rect, radius), 0);
  if (r > kRoundRectMaxRadius) return;
  target.SetChanged();
  // The bands stop at right - r - 1 because column right - r belongs to the right-hand corners,
  // which count their offsets from 0.
  canvas.Band(left + r, top, right - r - 1, top + r - 1);
  // With no radius the band above is empty and the middle band ends at bottom - 1, so the last row
  // is painted here at full width.
  if (r == 0) {
    canvas.Band(left, bottom, right, bottom);
  } else {
    canvas.Band(left + r, bottom - r, right - r - 1, bottom);
  }
  canvas.Band(left, top + r, right, bottom - r - 1);
  if (r == 0) return;

  const int64_t xl = left + r, xr = right - r, yt = top + r, yb = bottom - r;
  const float rf = static_cast<float>(r);
  const auto t = static_cast<float>(static_cast<int32_t>(r * r));
  // Measures at the row's edge nearer the centre, hence the half pixel, and adding 0.99 keeps a
  // column that is only partly reached. For r = 5 and d = 4, sqrt(25 - 12.25) is about 3.57,
  // giving 4.
  const auto halfExtent = [&](int64_t d) {
    float e = static_cast<float>(d) - 0.5f;
    e = e * e;
    return int64_t{RoundRectTruncate(ZFastSqrt(t - e) + 0.99f)};
  };
  const auto coverage = [&](int64_t a, int64_t b) {
    const float s = ZFastSqrt(static_cast<float>(static_cast<int32_t>(a * a + b * b)));
    // Full up to distance r, fading to 0 at r + 1. For r = 5 and offset (1, 5) the distance is
    // about 5.099, so v is 0.901 and the coverage 230.
    float v = (rf - s) + 1.0f;
    v = v < 1.0f ? v : 1.0f;
    v = v > 0.0f ? v : 0.0f;
    return static_cast<uint32_t>(RoundRectRoundEven(v * 255.0f));
  };
  const auto endRow = [&](int64_t y) {
    if (y < clip.top || y > clip.bottom) return;
    const int64_t n = halfExtent(r);
    // The left half stops at -1 and the right half starts at 0, so when xl equals xr the centre
    // column is still visited once.
    for (int64_t a = RoundRectMax(-n, clip.left - xl); a <= RoundRectMin(-1, clip.right - xl); ++a)
      canvas.Plot(xl + a, y, coverage(a, r));
    for (int64_t a = RoundRectMax(0, clip.left - xr); a <= RoundRectMin(n, clip.right - xr); ++a)
      canvas.Plot(xr + a, y, coverage(a, r));
  };
  const auto cornerRows = [&](int64_t first, int64_t last, int64_t centreRow) {
    for (int64_t y = RoundRectMax(first, clip.top); y <= RoundRectMin(last, clip.bottom); ++y) {
      const int64_t b = y - centreRow;
      const int64_t d = halfExtent(b < 0 ? -b : b);
      const uint32_t c = coverage(d, b);
      canvas.Plot(xl - d, y, c);
      canvas.Band(xl - d + 1, y, xl - 1, y);
      canvas.Band(xr, y, xr + d - 1, y);
      canvas.Plot(xr + d, y, c);
    }
  };
  endRow(top);
  cornerRows(top + 1, top + r - 1, yt);
  cornerRows(bottom - r, bottom - 1, yb);
  endRow(bottom);
}

// An entry's position is its mode's value, since the tables are indexed by mode; slot 0 is no
// mode. Reordering entries would make a mode draw with another's arithmetic.
#define SOLMERION_ROUND_RECT_LOOPS(routine)                                                                      \
  {                                                                                                              \
    nullptr, routine<kDrawAlphaBlend>, routine<kDrawCombine>, routine<kDrawModulate>, routine<kDrawScreen>,      \
        routine<kDrawModulateScreen>, routine<kDrawScreenModulate>, routine<kDrawColor>,                         \
        routine<kDrawColorWithSaturation>, routine<kDrawColorMulSaturation>, routine<kDrawCopyS>,                \
        routine<kDrawCopyV>, routine<kDrawCopy>, routine<kDrawOverlay>, routine<kDrawInvert>, routine<kDrawAdd>, \
        routine<kDrawSubtract>, routine<kDrawAverage>, routine<kDrawMin>, routine<kDrawMax>,                     \
        routine<kDrawLighten>, routine<kDrawDarken>, routine<kDrawDifference>, routine<kDrawIncContrast>,        \
        routine<kDrawDecContrast>, routine<kDrawLightenByContrast>, routine<kDrawDarkenByContrast>               \
  }

// ZBitmap::RoundRectangle<mode> and ZBitmap::FillRoundRectangle<mode> of the
// modes 1 to 26.
constexpr ZRoundRectLoop kRoundRectOutlineLoops[kDrawModeCount] = SOLMERION_ROUND_RECT_LOOPS(RoundRectOutlineInMode);
constexpr ZRoundRectLoop kRoundRectFillLoops[kDrawModeCount] = SOLMERION_ROUND_RECT_LOOPS(RoundRectFillInMode);

#undef SOLMERION_ROUND_RECT_LOOPS

}  // namespace

// The mode is tested before it is used as an index, and callers must check for null before calling
// the result.
ZRoundRectLoop RoundRectOutlineLoopOf(int32_t mode) {
  return IsDrawingMode(mode) ? kRoundRectOutlineLoops[mode] : nullptr;
}
ZRoundRectLoop RoundRectFillLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kRoundRectFillLoops[mode] : nullptr; }
