/*
 * Draws one-pixel-wide antialiased lines into a bitmap, with one compiled loop for each drawing
 * mode. A caller gets the loop for its mode as a function pointer; the loop clips the segment,
 * picks the major axis and an integer width, and walks from one end to the other. Each step splits
 * a coverage of 255 between the pixel nearest the line and its neighbour across the major axis.
 * The walk leaves out the last point, which is plotted separately.
 */
#include "graphics/ZLineLoops.h"

#include "graphics/ZBitmap.h"
#include "graphics/ZPixelKernels.h"

namespace {

// One pixel of a line at coverage w, when it lies inside the clip.
template <int32_t M>
inline void PlotLinePixel(uint32_t* pixels, int64_t stride, const ZRect& clip, int32_t x, int32_t y, ZColor colour,
                          uint32_t w) {
  // Needed even after the segment is clipped, because the neighbour pixel can lie one row or
  // column outside.
  if (!clip.Contains(x, y)) return;
  uint32_t& word = pixels[x + y * stride];
  if constexpr (M == kDrawCopy) {
    // Copy mode discards the old pixel, so coverage survives only as reduced alpha.
    word = (colour.Word() & zpixel::kColourMask) | zpixel::Opacity(colour.Alpha(), w) << 24;
  } else {
    word = zpixel::BlendSolid<M>(word, colour, w);
  }
}

// The walk along the major axis. Major and minor are x and y (kAlongX) or
// y and x; `Wide` is the integer type of the walk's arithmetic. Where f
// is formed, e lies in [-2n, 0), so |256 * (n + e)| stays below 256 * n.
template <int32_t M, bool kAlongX, typename Wide>
void WalkLine(uint32_t* pixels, int64_t stride, const ZRect& clip, ZPoint p0, ZPoint p1, ZColor colour) {
  const int32_t dMajor = kAlongX ? p1.x - p0.x : p1.y - p0.y;
  const int32_t dMinor = kAlongX ? p1.y - p0.y : p1.x - p0.x;
  const Wide n = dMajor < 0 ? -Wide{dMajor} : Wide{dMajor};
  const Wide m = dMinor < 0 ? -Wide{dMinor} : Wide{dMinor};
  const int32_t step = dMajor < 0 ? -1 : 1;
  const int32_t side = dMinor < 0 ? -1 : (dMinor > 0 ? 1 : 0);
  const int32_t end = kAlongX ? p1.x : p1.y;
  int32_t major = kAlongX ? p0.x : p0.y;
  int32_t minor = kAlongX ? p0.y : p0.x;
  // Starting at -n makes f zero, so the first pixel gets full coverage. With n = 4 and m = 1, f
  // runs 0, 64, -128, -64, and minor advances before the third pixel.
  Wide e = -n;
  while (major != end) {
    const int32_t f = static_cast<int32_t>((256 * (n + e)) / (2 * n));
    const int32_t absF = f < 0 ? -f : f;
    const int32_t neighbour = minor + (f < 0 ? -side : side);
    if constexpr (kAlongX) {
      PlotLinePixel<M>(pixels, stride, clip, major, minor, colour, static_cast<uint32_t>(255 - absF));
      // A neighbour of zero coverage must be skipped, since copy mode would overwrite it.
      if (f != 0) PlotLinePixel<M>(pixels, stride, clip, major, neighbour, colour, static_cast<uint32_t>(absF));
    } else {
      PlotLinePixel<M>(pixels, stride, clip, minor, major, colour, static_cast<uint32_t>(255 - absF));
      if (f != 0) PlotLinePixel<M>(pixels, stride, clip, neighbour, major, colour, static_cast<uint32_t>(absF));
    }
    e += 2 * m;
    // One subtraction is enough because m never exceeds n.
    if (e >= 0) {
      e -= 2 * n;
      minor += side;
    }
    major += step;
  }
}

template <int32_t M>
void DrawLineInMode(ZBitmap& target, ZPoint from, ZPoint to, const ZColor* color) {
  uint32_t* pixels = target.Pixels();
  if (pixels == nullptr) return;
  const ZRect clip = target.GetClip();
  // May swap the ends and move them to the clip's edges; from and to are copies, so the caller's
  // points stay unchanged.
  if (!clip.ClipLine(from, to)) return;
  const int64_t stride = target.Width();
  const ZColor colour = *color;
  const int32_t dx = to.x - from.x, dy = to.y - from.y;
  const int32_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
  // 256 * n fits 32 bits below 2^23; only wider bitmaps need 64.
  constexpr int32_t kNarrow = 1 << 23;
  if (adx > ady) {
    if (adx < kNarrow)
      WalkLine<M, true, int32_t>(pixels, stride, clip, from, to, colour);
    else
      WalkLine<M, true, int64_t>(pixels, stride, clip, from, to, colour);
  } else if (ady < kNarrow) {
    // Exact diagonals come here, as does a single point, whose n of 0 is never divided by because
    // the loop does not run.
    WalkLine<M, false, int32_t>(pixels, stride, clip, from, to, colour);
  } else {
    WalkLine<M, false, int64_t>(pixels, stride, clip, from, to, colour);
  }
  PlotLinePixel<M>(pixels, stride, clip, to.x, to.y, colour, 255);
}

// Indexed by mode value, so the order must follow the constants' values.
constexpr ZDrawLineLoop kDrawLineLoops[kDrawModeCount] = {
    nullptr,
    DrawLineInMode<kDrawAlphaBlend>,           DrawLineInMode<kDrawCombine>,
    DrawLineInMode<kDrawModulate>,             DrawLineInMode<kDrawScreen>,
    DrawLineInMode<kDrawModulateScreen>,       DrawLineInMode<kDrawScreenModulate>,
    DrawLineInMode<kDrawColor>,                DrawLineInMode<kDrawColorWithSaturation>,
    DrawLineInMode<kDrawColorMulSaturation>,   DrawLineInMode<kDrawCopyS>,
    DrawLineInMode<kDrawCopyV>,                DrawLineInMode<kDrawCopy>,
    DrawLineInMode<kDrawOverlay>,              DrawLineInMode<kDrawInvert>,
    DrawLineInMode<kDrawAdd>,                  DrawLineInMode<kDrawSubtract>,
    DrawLineInMode<kDrawAverage>,              DrawLineInMode<kDrawMin>,
    DrawLineInMode<kDrawMax>,                  DrawLineInMode<kDrawLighten>,
    DrawLineInMode<kDrawDarken>,               DrawLineInMode<kDrawDifference>,
    DrawLineInMode<kDrawIncContrast>,          DrawLineInMode<kDrawDecContrast>,
    DrawLineInMode<kDrawLightenByContrast>,    DrawLineInMode<kDrawDarkenByContrast>,
};

}  // namespace

// Callers must be ready for null.
ZDrawLineLoop DrawLineLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kDrawLineLoops[mode] : nullptr; }
