/*
 * Answers the size, clip and style queries of the software drawer, adapts the alternative blit
 * signatures to the main ones, and fills plain and gradient rectangles. Style queries go to the
 * style object together with the control and its state flags, while the window's variant sends
 * them to its forward drawer instead. The adapters convert their arguments and call the sibling
 * overload, which does the checking and drawing. Fills pick a loop by draw mode and run it on the
 * target inside the drawing-slot guard. A gradient either writes its columns directly or goes out
 * as strips, depending on the exact class of the drawer.
 */
#include "graphics/ZDrawerToZBitmap.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerGradient.h"
#include "graphics/ZDrawingSlotGuard.h"
#include "graphics/ZFillRectLoops.h"

namespace {

// A corner to the nearest integer, halves to even (the default rounding
// mode); false for a value that is not finite or rounds outside int32.
bool RoundCorner(double v, int32_t& out) {
  // This has to come first: a NaN compares false with both limits below and would reach the cast,
  // which is undefined for it.
  if (!std::isfinite(v)) return false;
  const double r = std::nearbyint(v);
  // The range is tested after rounding, and a double holds both limits exactly. So 2147483647.4
  // rounds to 2147483647 and passes, while 2147483647.5 rounds to 2147483648 and is refused.
  if (r < INT32_MIN || r > INT32_MAX) return false;
  out = static_cast<int32_t>(r);
  return true;
}

}  // namespace

// --- surface and clip

int32_t ZDrawerToZBitmap::GetWidth() const { return target_ != nullptr ? target_->Width() : 0; }
int32_t ZDrawerToZBitmap::GetHeight() const { return target_ != nullptr ? target_->Height() : 0; }

ZRect ZDrawerToZBitmap::GetClipRect() const { return target_ != nullptr ? target_->GetClip() : ZRect(); }

void ZDrawerToZBitmap::SetClipRect(ZRect rect) {
  if (target_ != nullptr) target_->SetClipRect(rect);
}

// --- style queries

ZAlphaMask* ZDrawerToZBitmap::GetIcon(int32_t index) {
  return style != nullptr ? style->GetIcon(index, control, stateFlags) : nullptr;
}

ZBitmap* ZDrawerToZBitmap::GetStyleBitmap(int32_t index) {
  return style != nullptr ? style->GetBitmap(index, control, stateFlags) : nullptr;
}

ZFont* ZDrawerToZBitmap::GetFont(int32_t index) {
  if (style == nullptr) return nullptr;
  // Only -1 is replaced, and before the style is asked; other negative indices reach GetFont as
  // they are.
  if (index == -1) index = control != nullptr ? style->FontIndexOf(control) : 0;
  return style->GetFont(index, control, stateFlags);
}

ZColor ZDrawerToZBitmap::GetColor(int32_t index) {
  return style != nullptr ? style->GetColor(index, control, stateFlags) : ZColor();
}

ZColor ZDrawerToZBitmap::AdjustColor(ZColor color) {
  // Without a style the caller gets the default colour, not its own colour back.
  return style != nullptr ? style->AdjustColor(color, control, stateFlags) : ZColor();
}

int32_t ZDrawerToZBitmap::GetMetric(int32_t index) { return style != nullptr ? style->GetMetric(index) : 0; }
// Without a style a length becomes 0 rather than staying unscaled, so a layout measured that way
// collapses.
int32_t ZDrawerToZBitmap::ScaleX(int32_t length) { return style != nullptr ? style->ScaleX(length) : 0; }
int32_t ZDrawerToZBitmap::ScaleY(int32_t length) { return style != nullptr ? style->ScaleY(length) : 0; }

// --- the adapters

void ZDrawerToZBitmap::StretchBlt(ZRectF dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  ZRect rounded;
  // Each corner is rounded by itself, so the size can change: left 1.5 and right 2.5 both become
  // 2, which leaves no width. The first refused corner ends the call, and the partly filled
  // rectangle is dropped.
  if (!RoundCorner(dst.left, rounded.left) || !RoundCorner(dst.top, rounded.top) ||
      !RoundCorner(dst.right, rounded.right) || !RoundCorner(dst.bottom, rounded.bottom))
    return;
  StretchBlt(rounded, source, sourceRect, alpha, mode);
}

void ZDrawerToZBitmap::AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color,
                                 ZDrawMode mode) {
  // The address of the mask selects the pointer overload; passing the mask itself would call this
  // adapter again without end.
  AlphaMask(ZRect(dst), &mask, maskPos, color, mode);
}

void ZDrawerToZBitmap::BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha,
                              ZDrawMode mode) {
  BitBlt(ZRect(dst), &source, sourcePos, alpha, mode);
}

// --- the window's drawer: style queries from the forward drawer

ZAlphaMask* ZWindowBitmapDrawer::GetIcon(int32_t index) {
  // The inherited style, control and stateFlags fields play no part in these overrides, so setting
  // them on a window's drawer does not change its answers.
  return forward != nullptr ? forward->GetIcon(index) : nullptr;
}
ZBitmap* ZWindowBitmapDrawer::GetStyleBitmap(int32_t index) {
  return forward != nullptr ? forward->GetStyleBitmap(index) : nullptr;
}
ZFont* ZWindowBitmapDrawer::GetFont(int32_t index) { return forward != nullptr ? forward->GetFont(index) : nullptr; }
ZColor ZWindowBitmapDrawer::GetColor(int32_t index) { return forward != nullptr ? forward->GetColor(index) : ZColor(); }
ZColor ZWindowBitmapDrawer::AdjustColor(ZColor color) {
  return forward != nullptr ? forward->AdjustColor(color) : ZColor();
}
int32_t ZWindowBitmapDrawer::GetMetric(int32_t index) { return forward != nullptr ? forward->GetMetric(index) : 0; }
int32_t ZWindowBitmapDrawer::ScaleX(int32_t length) { return forward != nullptr ? forward->ScaleX(length) : 0; }
int32_t ZWindowBitmapDrawer::ScaleY(int32_t length) { return forward != nullptr ? forward->ScaleY(length) : 0; }
uint8_t ZWindowBitmapDrawer::GetStateFlags() const { return forward != nullptr ? forward->GetStateFlags() : 0; }
void ZWindowBitmapDrawer::SetStateFlags(uint8_t flags) {
  // The flags are stored in the forward drawer alone; without one they are dropped, and
  // GetStateFlags goes on answering 0.
  if (forward != nullptr) forward->SetStateFlags(flags);
}

// --- rectangles

void ZDrawerToZBitmap::FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) {
  // No test stands here because the helper makes its own, inside the guard.
  RunDrawingSlot("ZDrawerToZBitmap::FillRectangle", [&] { FillRectangleUnguarded(rect, color, mode); });
}

void ZDrawerToZBitmap::FillRectangleUnguarded(ZRect rect, ZColor color, ZDrawMode mode) {
  const ZFillRectLoop loop = FillRectLoopOf(mode);
  if (loop == nullptr || target_ == nullptr) return;
  loop(*target_, ZRect::Normalized(rect), color);
}

void ZDrawerToZBitmap::FillRectangleGradient(ZRect rect, ZColor color1, ZColor color2, int32_t direction,
                                             ZDrawMode mode) {
  if (!IsDrawingMode(mode) || target_ == nullptr) return;
  RunDrawingSlot("ZDrawerToZBitmap::FillRectangleGradient", [&] {
    // The corners are ordered once, ahead of the choice, so both ways of filling work on the same
    // rectangle.
    const ZRect ordered = ZRect::Normalized(rect);
    if (direction == 1 && FillsItsOwnStrips())
      zgradient::FillColumns(*target_, ordered, color1, color2, mode);
    else
      FillGradientStrips(ordered, color1, color2, direction, mode);
  });
}

// The columns a row at a time draw what one FillRectangle per column
// draws only where FillRectangle is this drawer's own: a drawer derived
// further may reroute it, so it gets its strips through its slots. Rows
// (any other direction) are single-colour spans already.
bool ZDrawerToZBitmap::FillsItsOwnStrips() const {
  // typeid compares the exact dynamic class, where a dynamic_cast would also accept classes
  // derived further. A new subclass therefore gets the strips until it is named here.
  return typeid(*this) == typeid(ZDrawerToZBitmap) || typeid(*this) == typeid(ZWindowBitmapDrawer);
}
