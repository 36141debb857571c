/*
 * Draws antialiased circle outlines and filled discs into a bitmap's 32-bit pixels, one template
 * instance per draw mode. A mode number selects a function from two constant tables, and the
 * caller runs it on the target. Each loop first turns away unusable input and circles whose box
 * misses the clip, then finds a coverage per pixel and has zshape::Plot combine it with the pixel
 * there. The outline tests each pixel against the clip in CircleCanvas, while the fill cuts its
 * rows and columns beforehand.
 */
#include "graphics/ZCircleLoops.h"

#include <xmmintrin.h>

#include <cmath>

#include "graphics/ZBitmap.h"
#include "graphics/ZFastSqrt.h"
#include "graphics/ZShapePixel.h"
#include "graphics/ZShapeRun.h"

namespace {

// Truncation toward zero as the processor does it: not-a-number and
// values out of range give -2^31.
int32_t CircleTruncate(float v) { return _mm_cvtt_ss2si(_mm_set_ss(v)); }

// Rounding to the nearest, halves to even (the default rounding mode).
int32_t CircleRoundEven(float v) { return _mm_cvt_ss2si(_mm_set_ss(v)); }

// The pixels and clip of one call, and the visit of one pixel.
template <int32_t M>
struct CircleCanvas {
  uint32_t* pixels;
  int64_t stride;
  ZRect clip;
  ZColor colour;

  // Visits (x, y), given wrapped to 32 bits, when it lies in the clip.
  void Plot(uint32_t x, uint32_t y, uint32_t coverage) const {
    // A column of -1 arrives as 0xFFFFFFFF and is -1 again here. This test is the sole bound on
    // the index below, so the clip has to lie inside the bitmap.
    const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
    if (px < clip.left || px > clip.right || py < clip.top || py > clip.bottom) return;
    uint32_t& p = pixels[py * stride + px];
    p = zshape::Plot<M>(p, colour, coverage);
  }
};

// --- the outline

template <int32_t M>
void CircleOutlineInMode(ZBitmap& target, ZPoint centre, int32_t radius, const ZColor* color) {
  uint32_t* pixels = target.Pixels();
  if (pixels == nullptr || radius > kCircleMaxRadius || radius < -kCircleMaxRadius) return;
  const CircleCanvas<M> canvas{pixels, target.Width(), target.GetClip(), *color};
  const ZRect& clip = canvas.clip;
  // In 64 bits, centre plus or minus radius cannot overflow when the centre lies near the 32-bit
  // limits.
  const int64_t cx = centre.x, cy = centre.y, r64 = radius;
  if (cx - r64 > clip.right || cx + r64 < clip.left || cy - r64 > clip.bottom || cy + r64 < clip.top) return;

  const auto x = static_cast<uint32_t>(centre.x), y = static_cast<uint32_t>(centre.y);
  const auto r = static_cast<uint32_t>(radius);
  canvas.Plot(x, y + r, 255);
  canvas.Plot(x, y - r, 255);
  canvas.Plot(x + r, y, 255);
  canvas.Plot(x - r, y, 255);

  const int32_t rr = radius * radius;
  for (int32_t i = 1;; ++i) {
    const float s = ZFastSqrt(static_cast<float>(rr - i * i));
    // Radius 5, i = 1: s is about 4.90 and m = 5, so the outer pixel gets 229 and the inner one
    // 26, together 255. With an exact root, i = 3 has s = 4 and m = 5: outer 0, inner 255.
    const int32_t m = CircleTruncate(s + 1.0f);
    const auto c = static_cast<uint32_t>(CircleTruncate(255.0f - std::fabs(static_cast<float>(m) - s) * 255.0f));
    const uint32_t inner = 255u - c;
    const auto u = static_cast<uint32_t>(i), o = static_cast<uint32_t>(m);
    // Radius 4 closes at i = 3, m = 3, the outer pixel on the diagonal; radius 2 closes at i = 1,
    // m = 2, the inner one there. A diagonal pixel is its own mirror, so eight plots would blend
    // it twice.
    if (i + 1 >= m) {
      canvas.Plot(x + u, y + o, c);
      canvas.Plot(x + u, y - o, c);
      canvas.Plot(x - u, y + o, c);
      canvas.Plot(x - u, y - o, c);
      if (i < m) {
        canvas.Plot(x + o, y + u, c);
        canvas.Plot(x + o, y - u, c);
        canvas.Plot(x - o, y + u, c);
        canvas.Plot(x - o, y - u, c);
        canvas.Plot(x + u, y + o - 1, inner);
        canvas.Plot(x + u, y - o + 1, inner);
        canvas.Plot(x - u, y + o - 1, inner);
        canvas.Plot(x - u, y - o + 1, inner);
      }
      break;
    }
    canvas.Plot(x + u, y + o, c);
    canvas.Plot(x + u, y - o, c);
    canvas.Plot(x - u, y + o, c);
    canvas.Plot(x - u, y - o, c);
    canvas.Plot(x + o, y + u, c);
    canvas.Plot(x + o, y - u, c);
    canvas.Plot(x - o, y + u, c);
    canvas.Plot(x - o, y - u, c);
    canvas.Plot(x + u, y + o - 1, inner);
    canvas.Plot(x + u, y - o + 1, inner);
    canvas.Plot(x - u, y + o - 1, inner);
    canvas.Plot(x - u, y - o + 1, inner);
    canvas.Plot(x + o - 1, y + u, inner);
    canvas.Plot(x + o - 1, y - u, inner);
    canvas.Plot(x - o + 1, y + u, inner);
    canvas.Plot(x - o + 1, y - u, inner);
  }
  target.SetChanged();
}

// --- the fill

// The coverage of the pixel (j, i) from the centre of a disc of radius r.
uint32_t CircleFillCoverage(int64_t i, int64_t j, float r) {
  const float d = ZFastSqrt(static_cast<float>(i * i + j * j));
  // Full up to the circle, fading to 0 one pixel beyond it: for r = 5, (3, 4) at distance 5 gives
  // 255 and (5, 2) at about 5.39 gives 157.
  float v = (r - d) + 1.0f;
  v = v < 1.0f ? v : 1.0f;
  v = v > 0.0f ? v : 0.0f;
  return static_cast<uint32_t>(CircleRoundEven(v * 255.0f));
}

template <int32_t M>
void CircleFillInMode(ZBitmap& target, ZPoint centre, int32_t radius, const ZColor* color) {
  uint32_t* pixels = target.Pixels();
  if (pixels == nullptr || radius < 1 || radius > kCircleMaxRadius) return;
  const ZRect clip = target.GetClip();
  const int64_t cx = centre.x, cy = centre.y, r = radius;
  if (cx - r > clip.right || cx + r < clip.left || cy - r > clip.bottom || cy + r < clip.top) return;
  const int64_t i0 = clip.top - cy > -r ? clip.top - cy : -r;
  const int64_t i1 = clip.bottom - cy < r ? clip.bottom - cy : r;
  if (i0 > i1) return;

  const ZColor colour = *color;
  const int64_t stride = target.Width();
  const float rf = static_cast<float>(radius);
  const double rr = static_cast<double>(r * r);
  const auto visit = [&](int64_t i, int64_t j) {
    uint32_t& p = pixels[(cy + i) * stride + cx + j];
    p = zshape::Plot<M>(p, colour, CircleFillCoverage(i, j, rf));
  };
  for (int64_t i = i0; i <= i1; ++i) {
    // Rows stay within r of the centre, so e is at most r - 0.5 and the root's argument at least r
    // - 0.25, never negative.
    const double e = static_cast<double>(i < 0 ? -i : i) - 0.5;
    const float h = ZFastSqrt(static_cast<float>(rr - e * e));
    const int64_t g = CircleTruncate(h + 0.5f);
    const int64_t jL = clip.left - cx > -g ? clip.left - cx : -g;
    const int64_t jR = clip.right - cx < g ? clip.right - cx : g;
    if (jL > jR) continue;
    // The outermost row can be partial beyond its two ends: with r = 5, row 5 has g = 2 and
    // coverages 157, 230, 255, 230, 157.
    if (i == i1 || (i == i0 && i0 < 0)) {
      for (int64_t j = jL; j <= jR; ++j) visit(i, j);
      continue;
    }
    visit(i, jL);
    // Both ends are visited on their own, so a run needs a pixel between them; when jL equals jR
    // the single pixel is blended once.
    if (jR - jL >= 2) zshape::PaintRun<M>(pixels + (cy + i) * stride + cx + jL + 1, jR - jL - 1, colour);
    if (jR > jL) visit(i, jR);
  }
  target.SetChanged();
}

// A mode's number is its index here, so the order has to follow the mode constants; a swapped pair
// would still compile.
#define SOLMERION_CIRCLE_LOOPS(routine)                                                                          \
  {                                                                                                              \
    nullptr, routine<kDrawAlphaBlend>, routine<kDrawCombine>, routine<kDrawModulate>, routine<kDrawScreen>,      \
        routine<kDrawModulateScreen>, routine<kDrawScreenModulate>, routine<kDrawColor>,                         \
        routine<kDrawColorWithSaturation>, routine<kDrawColorMulSaturation>, routine<kDrawCopyS>,                \
        routine<kDrawCopyV>, routine<kDrawCopy>, routine<kDrawOverlay>, routine<kDrawInvert>, routine<kDrawAdd>, \
        routine<kDrawSubtract>, routine<kDrawAverage>, routine<kDrawMin>, routine<kDrawMax>,                     \
        routine<kDrawLighten>, routine<kDrawDarken>, routine<kDrawDifference>, routine<kDrawIncContrast>,        \
        routine<kDrawDecContrast>, routine<kDrawLightenByContrast>, routine<kDrawDarkenByContrast>               \
  }

// ZBitmap::CircleOutline and ZBitmap::CircleFill of the modes 1 to 26.
constexpr ZCircleLoop kCircleOutlineLoops[kDrawModeCount] = SOLMERION_CIRCLE_LOOPS(CircleOutlineInMode);
constexpr ZCircleLoop kCircleFillLoops[kDrawModeCount] = SOLMERION_CIRCLE_LOOPS(CircleFillInMode);

#undef SOLMERION_CIRCLE_LOOPS

}  // namespace

ZCircleLoop CircleOutlineLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kCircleOutlineLoops[mode] : nullptr; }
ZCircleLoop CircleFillLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kCircleFillLoops[mode] : nullptr; }
