/*
 * Draws a line segment by walking along it in steps of one unit and spreading each sample over the
 * four pixels around it. AntialiasedSegmentLoopOf hands out the drawer built for one draw mode, so
 * the mode is chosen once and not again for each pixel. The drawer clips the ends, gathers what
 * the pixel writes need in a SplatTarget and picks a walk by the segment's slope. Each sample then
 * goes through Splat, which works out the weights, to SplatPixel, which applies them. Nothing is
 * kept between calls.
 */
#include "graphics/ZAntialiasedLineLoops.h"

#include <cmath>

#include "graphics/ZBitmap.h"
#include "graphics/ZPixelKernels.h"

namespace {

// How far a clipped end may lie outside the clip from rounding in the
// clip's arithmetic. Below 1/255, so a sample there still has fractions of
// 0 or more; far above what the clip's rounding gives for coordinates a
// drawing can mean.
constexpr double kEndSlack = 1.0 / 1024.0;
// The walks' stop tolerance: the single-precision 1.2e-38 widened.
constexpr double kWalkTolerance = static_cast<double>(1.2e-38f);

// The pixels are borrowed from the bitmap for one call. The stride counts pixels, not bytes, and
// is 64-bit so that y * stride is worked out in 64 bits.
struct SplatTarget {
  uint32_t* pixels;
  int64_t stride;
  ZRect clip;
  ZColor colour;
};

template <int32_t M>
inline void SplatPixel(const SplatTarget& t, int32_t x, int32_t y, uint32_t w) {
  // A sample in the last column or row of the clip has neighbours just outside it, so each pixel
  // is tested. Skipping a weight of 0 matters for Copy, which would otherwise overwrite the pixel
  // with alpha 0.
  if (w == 0 || !t.clip.Contains(x, y)) return;
  uint32_t& word = t.pixels[x + y * t.stride];
  if constexpr (M == kDrawCopy) {
    word = (t.colour.Word() & zpixel::kColourMask) | zpixel::Opacity(t.colour.Alpha(), w) << 24;
  } else {
    word = zpixel::BlendSolid<M>(word, t.colour, w);
  }
}

// One sample spread over its 2 x 2 pixels: 257 across x, 255 down y.
template <int32_t M>
inline void Splat(const SplatTarget& t, double x, double y) {
  const int32_t i = static_cast<int32_t>(x), j = static_cast<int32_t>(y);
  const uint32_t fx = static_cast<uint32_t>(static_cast<int32_t>((x - i) * 255.0));
  const uint32_t fy = static_cast<uint32_t>(static_cast<int32_t>((y - j) * 255.0));
  // The four weights share about 255. At x = 2.5, y = 3 the fractions are fx = 127 and fy = 0,
  // giving 128 and 127 on the upper pair and 0 below.
  SplatPixel<M>(t, i, j, ((256 - fx) * (255 - fy)) >> 8);
  SplatPixel<M>(t, i + 1, j, ((fx + 1) * (255 - fy)) >> 8);
  SplatPixel<M>(t, i, j + 1, ((256 - fx) * fy) >> 8);
  SplatPixel<M>(t, i + 1, j + 1, ((fx + 1) * fy) >> 8);
}

bool EndUsable(const ZPointF& p, const ZRectF& r) {
  return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= r.left - kEndSlack && p.x <= r.right + kEndSlack &&
         p.y >= r.top - kEndSlack && p.y <= r.bottom + kEndSlack;
}

template <int32_t M>
void DrawAntialiasedSegmentInMode(ZBitmap& target, ZPointF& from, ZPointF& to, const ZColor& color) {
  uint32_t* pixels = target.Pixels();
  if (pixels == nullptr) return;
  const ZRect& c = target.GetClip();
  const ZRectF clip{static_cast<double>(c.left), static_cast<double>(c.top), static_cast<double>(c.right),
                    static_cast<double>(c.bottom)};
  if (!clip.ClipLine(from, to)) return;
  // Must come before the walks: far-off ends would make them run very long and take Splat's
  // integer conversions out of range.
  if (!EndUsable(from, clip) || !EndUsable(to, clip)) return;
  const SplatTarget t{pixels, target.Width(), c, color};
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double length = std::sqrt(dx * dx + dy * dy);
  // Equal ends get the step (1, 0), so the shallow walk draws one sample and stops instead of
  // dividing by zero.
  const double ux = length == 0.0 ? 1.0 : dx / length;
  const double uy = length == 0.0 ? 0.0 : dy / length;
  // A nearly upright segment hardly moves in x, and an exactly upright one not at all, so the x
  // test could not end its walk; y is used there.
  if (std::fabs(ux) >= 0.001) {
    double px = from.x, py = from.y;
    for (;;) {
      Splat<M>(t, px, py);
      // Relies on the clip having put the left end in from, so that ux is positive. From x = 0 to
      // 2.5 on a level line the samples fall at 0, 1 and 2.
      if (px + ux > to.x + kWalkTolerance) break;
      px += ux;
      py += uy;
    }
  } else {
    // From the upper end down: the step's y is positive.
    const bool down = from.y <= to.y;
    // The ends are ordered by x only, so the upper one may be either. Going from y = 10 to y = 2
    // starts at 2 with the step's signs turned round.
    const ZPointF& start = down ? from : to;
    const double endY = (down ? to : from).y;
    const double sx = down ? ux : -ux, sy = down ? uy : -uy;
    double px = start.x, py = start.y;
    do {
      Splat<M>(t, px, py);
      px += sx;
      py += sy;
    } while (!(py > endY + kWalkTolerance));
  }
}

// Indexed by mode number, so the order must follow the mode constants; the first slot is null
// because mode 0 has no drawer.
constexpr ZAntialiasedSegmentLoop kAntialiasedSegmentLoops[kDrawModeCount] = {
    nullptr,
    DrawAntialiasedSegmentInMode<kDrawAlphaBlend>,
    DrawAntialiasedSegmentInMode<kDrawCombine>,
    DrawAntialiasedSegmentInMode<kDrawModulate>,
    DrawAntialiasedSegmentInMode<kDrawScreen>,
    DrawAntialiasedSegmentInMode<kDrawModulateScreen>,
    DrawAntialiasedSegmentInMode<kDrawScreenModulate>,
    DrawAntialiasedSegmentInMode<kDrawColor>,
    DrawAntialiasedSegmentInMode<kDrawColorWithSaturation>,
    DrawAntialiasedSegmentInMode<kDrawColorMulSaturation>,
    DrawAntialiasedSegmentInMode<kDrawCopyS>,
    DrawAntialiasedSegmentInMode<kDrawCopyV>,
    DrawAntialiasedSegmentInMode<kDrawCopy>,
    DrawAntialiasedSegmentInMode<kDrawOverlay>,
    DrawAntialiasedSegmentInMode<kDrawInvert>,
    DrawAntialiasedSegmentInMode<kDrawAdd>,
    DrawAntialiasedSegmentInMode<kDrawSubtract>,
    DrawAntialiasedSegmentInMode<kDrawAverage>,
    DrawAntialiasedSegmentInMode<kDrawMin>,
    DrawAntialiasedSegmentInMode<kDrawMax>,
    DrawAntialiasedSegmentInMode<kDrawLighten>,
    DrawAntialiasedSegmentInMode<kDrawDarken>,
    DrawAntialiasedSegmentInMode<kDrawDifference>,
    DrawAntialiasedSegmentInMode<kDrawIncContrast>,
    DrawAntialiasedSegmentInMode<kDrawDecContrast>,
    DrawAntialiasedSegmentInMode<kDrawLightenByContrast>,
    DrawAntialiasedSegmentInMode<kDrawDarkenByContrast>,
};

}  // namespace

// The range test comes before the table read, and callers must check for null before calling the
// result.
ZAntialiasedSegmentLoop AntialiasedSegmentLoopOf(int32_t mode) {
  return IsDrawingMode(mode) ? kAntialiasedSegmentLoops[mode] : nullptr;
}
