#include "graphics/ZRectangleLoops.h"

#include "graphics/ZBitmap.h"
#include "graphics/ZPixelKernels.h"

namespace {

// Not a draw mode: AlphaBlend of an opaque colour, which writes the
// colour's bytes and keeps the pixel's alpha with no blend arithmetic.
constexpr int32_t kOutlineOpaqueBlend = -1;

template <int32_t M>
inline uint32_t OutlinePixel(uint32_t d, ZColor colour) {
  if constexpr (M == kDrawCopy) {
    return colour.Word();
  } else if constexpr (M == kOutlineOpaqueBlend) {
    return (d & zpixel::kAlphaMask) | (colour.Word() & zpixel::kColourMask);
  } else {
    // At weight 255, A = ((alpha + 1) * 255) >> 8 is alpha itself.
    return zpixel::Blend<M>(d, colour.Word(), colour.Alpha());
  }
}

// Pixels max(x0, clip left) .. min(x1, clip right) of row y, when the row
// lies inside the clip.
template <int32_t M>
void HorizontalSegment(ZBitmap& target, int32_t x0, int32_t y, int32_t x1, ZColor colour) {
  const ZRect& clip = target.GetClip();
  if (y < clip.top || y > clip.bottom) return;
  const int32_t first = x0 > clip.left ? x0 : clip.left;
  const int32_t last = x1 < clip.right ? x1 : clip.right;
  uint32_t* row = target.Pixels() + static_cast<int64_t>(y) * target.Width();
  for (int32_t x = first; x <= last; ++x) row[x] = OutlinePixel<M>(row[x], colour);
}

// Rows max(y0, clip top) .. min(y1, clip bottom) of column x, when the
// column lies inside the clip.
template <int32_t M>
void VerticalSegment(ZBitmap& target, int32_t x, int32_t y0, int32_t y1, ZColor colour) {
  const ZRect& clip = target.GetClip();
  if (x < clip.left || x > clip.right) return;
  const int32_t first = y0 > clip.top ? y0 : clip.top;
  const int32_t last = y1 < clip.bottom ? y1 : clip.bottom;
  if (first > last) return;
  const int64_t stride = target.Width();
  uint32_t* pixel = target.Pixels() + x + first * stride;
  for (int32_t y = first; y <= last; ++y, pixel += stride) *pixel = OutlinePixel<M>(*pixel, colour);
}

template <int32_t M>
void OutlineRuns(ZBitmap& target, ZRect rect, ZColor colour) {
  HorizontalSegment<M>(target, rect.left, rect.top, rect.right, colour);
  HorizontalSegment<M>(target, rect.left, rect.bottom, rect.right, colour);
  // 64 bits: bottom - top of the widest rectangle does not fit 32.
  if (int64_t{rect.bottom} - rect.top < 2) return;
  VerticalSegment<M>(target, rect.left, rect.top + 1, rect.bottom - 1, colour);
  VerticalSegment<M>(target, rect.right, rect.top + 1, rect.bottom - 1, colour);
}

template <int32_t M>
void RectangleInMode(ZBitmap& target, ZRect rect, const ZColor* color) {
  if (target.Pixels() == nullptr) return;
  const ZColor colour = *color;
  if constexpr (M == kDrawAlphaBlend) {
    if (colour.Alpha() == 255) return OutlineRuns<kOutlineOpaqueBlend>(target, rect, colour);
  }
  if constexpr (M != kDrawCopy && M != kDrawOverlay && M != kDrawAverage) {
    if (colour.Alpha() == 0) return;  // A = 0 leaves every pixel in these modes
  }
  OutlineRuns<M>(target, rect, colour);
}

constexpr ZRectangleLoop kRectangleLoops[kDrawModeCount] = {
    nullptr,
    RectangleInMode<kDrawAlphaBlend>,           // ZBitmap::RectangleAlphaBlend
    RectangleInMode<kDrawCombine>,              // ZBitmap::RectangleCombine
    RectangleInMode<kDrawModulate>,             // ZBitmap::RectangleModulate
    RectangleInMode<kDrawScreen>,               // ZBitmap::RectangleScreen
    RectangleInMode<kDrawModulateScreen>,       // ZBitmap::RectangleModulateScreen
    RectangleInMode<kDrawScreenModulate>,       // ZBitmap::RectangleScreenModulate
    RectangleInMode<kDrawColor>,                // ZBitmap::RectangleColor
    RectangleInMode<kDrawColorWithSaturation>,  // ZBitmap::RectangleColorWithSaturation
    RectangleInMode<kDrawColorMulSaturation>,   // ZBitmap::RectangleColorMulSaturation
    RectangleInMode<kDrawCopyS>,                // ZBitmap::RectangleCopyS
    RectangleInMode<kDrawCopyV>,                // ZBitmap::RectangleCopyV
    RectangleInMode<kDrawCopy>,                 // ZBitmap::RectangleCopy
    RectangleInMode<kDrawOverlay>,              // ZBitmap::RectangleOverlay
    RectangleInMode<kDrawInvert>,               // ZBitmap::RectangleInvert
    RectangleInMode<kDrawAdd>,                  // ZBitmap::RectangleAdd
    RectangleInMode<kDrawSubtract>,             // ZBitmap::RectangleSubtract
    RectangleInMode<kDrawAverage>,              // the segment routines of Average
    RectangleInMode<kDrawMin>,                  // ZBitmap::RectangleMin
    RectangleInMode<kDrawMax>,                  // ZBitmap::RectangleMax
    RectangleInMode<kDrawLighten>,              // ZBitmap::RectangleLighten
    RectangleInMode<kDrawDarken>,               // ZBitmap::RectangleDarken
    RectangleInMode<kDrawDifference>,           // ZBitmap::RectangleDifference
    RectangleInMode<kDrawIncContrast>,          // ZBitmap::RectangleIncContrast
    RectangleInMode<kDrawDecContrast>,          // ZBitmap::RectangleDecContrast
    RectangleInMode<kDrawLightenByContrast>,    // ZBitmap::RectangleLightenByContrast
    RectangleInMode<kDrawDarkenByContrast>,     // the segment routines of DarkenByContrast
};

}  // namespace

ZRectangleLoop RectangleLoopOf(int32_t mode) { return IsDrawingMode(mode) ? kRectangleLoops[mode] : nullptr; }

void ZBitmap::RectangleCopy(ZRect rect, const ZColor* colour) {
  RectangleInMode<kDrawCopy>(*this, ZRect::Normalized(rect), colour);
}
