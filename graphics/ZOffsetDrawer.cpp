/*
 * Shifts drawing calls by a fixed origin and hands them to the inner drawer behind forward.
 * Positions going in get the origin added by the Moved helpers, while size and clip coming out get
 * it subtracted, so a caller works entirely in its own coordinates. Lookups, scaling and state
 * flags pass straight through. A slot tests forward before using it, except the two reference
 * overloads, which leave the test to the pointer overloads they call. No clip, pen position or
 * flags are kept here, so what a call changes lives in the inner drawer.
 */
#include "graphics/ZOffsetDrawer.h"

#include <cstdint>

namespace {

// b is 64-bit so that callers can negate an origin after widening it: the negative of -2147483648
// does not fit int32 but does fit here. With b no larger than that, the sum cannot overflow int64.
int32_t SaturatedSum(int32_t a, int64_t b) {
  const int64_t sum = a + b;
  // The limit replaces wrap-around: 2147483640 + 10 gives 2147483647, not a large negative
  // position that would land on the opposite side.
  return sum < INT32_MIN ? INT32_MIN : (sum > INT32_MAX ? INT32_MAX : static_cast<int32_t>(sum));
}

}  // namespace

// Each coordinate saturates on its own, so a rectangle pushed against the limit shrinks instead of
// keeping its size: left 2147483640 and right 2147483645 moved by 10 both become 2147483647.
int32_t ZOffsetDrawer::MovedX(int32_t x) const { return SaturatedSum(x, origin.x); }
int32_t ZOffsetDrawer::MovedY(int32_t y) const { return SaturatedSum(y, origin.y); }

// --- surface and clip

int32_t ZOffsetDrawer::GetWidth() const {
  // A nonzero override is returned as it stands, without subtracting the origin and even when
  // there is no inner drawer; 0 means that none is set.
  if (overrideWidth != 0) return overrideWidth;
  // This is what remains to the right of the origin: an inner width of 800 gives 750 for origin 50
  // and 850 for origin -50. An origin beyond the inner width gives a negative result, as nothing
  // clamps at 0.
  return forward != nullptr ? SaturatedSum(forward->GetWidth(), -int64_t{origin.x}) : 0;
}

int32_t ZOffsetDrawer::GetHeight() const {
  if (overrideHeight != 0) return overrideHeight;
  return forward != nullptr ? SaturatedSum(forward->GetHeight(), -int64_t{origin.y}) : 0;
}

// The inverse of Moved: an inner left edge of 100 reads as 70 under an origin of 30. Passing the
// result back to SetClipRect hands the inner drawer its own rectangle again, provided neither
// shift saturated.
ZRect ZOffsetDrawer::GetClipRect() const {
  if (forward == nullptr) return ZRect();
  const ZRect r = forward->GetClipRect();
  return {SaturatedSum(r.left, -int64_t{origin.x}), SaturatedSum(r.top, -int64_t{origin.y}),
          SaturatedSum(r.right, -int64_t{origin.x}), SaturatedSum(r.bottom, -int64_t{origin.y})};
}

void ZOffsetDrawer::SetClipRect(ZRect rect) {
  // The clip belongs to the inner drawer and no copy is kept here, so this wrapper's end does not
  // undo the change. Code that narrows the clip for a while has to put the old one back itself.
  if (forward != nullptr) forward->SetClipRect(Moved(rect));
}

// --- style queries and state flags: the inner drawer's

ZAlphaMask* ZOffsetDrawer::GetIcon(int32_t index) { return forward != nullptr ? forward->GetIcon(index) : nullptr; }
ZBitmap* ZOffsetDrawer::GetStyleBitmap(int32_t index) {
  return forward != nullptr ? forward->GetStyleBitmap(index) : nullptr;
}
ZFont* ZOffsetDrawer::GetFont(int32_t index) { return forward != nullptr ? forward->GetFont(index) : nullptr; }
ZColor ZOffsetDrawer::GetColor(int32_t index) { return forward != nullptr ? forward->GetColor(index) : ZColor(); }
ZColor ZOffsetDrawer::AdjustColor(ZColor color) { return forward != nullptr ? forward->AdjustColor(color) : ZColor(); }
int32_t ZOffsetDrawer::GetMetric(int32_t index) { return forward != nullptr ? forward->GetMetric(index) : 0; }
// Takes a length, not a position, so the origin must stay out of it; the same holds for ScaleY.
int32_t ZOffsetDrawer::ScaleX(int32_t length) { return forward != nullptr ? forward->ScaleX(length) : 0; }
int32_t ZOffsetDrawer::ScaleY(int32_t length) { return forward != nullptr ? forward->ScaleY(length) : 0; }
uint8_t ZOffsetDrawer::GetStateFlags() const { return forward != nullptr ? forward->GetStateFlags() : 0; }
void ZOffsetDrawer::SetStateFlags(uint8_t flags) {
  // Writes through to the inner drawer, so the flags are shared with whoever else paints on it.
  if (forward != nullptr) forward->SetStateFlags(flags);
}

// --- blits and masks

void ZOffsetDrawer::PatBlt(ZRect dst, const ZBitmap* pattern, ZRect patternRect, uint8_t alpha, ZDrawMode mode) {
  // Only the destination lies in this drawer's coordinates. Moving patternRect as well would
  // select another part of the pattern instead of shifting the result.
  if (forward != nullptr) forward->PatBlt(Moved(dst), pattern, patternRect, alpha, mode);
}
void ZOffsetDrawer::BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) {
  if (forward != nullptr) forward->BitBlt(Moved(dst), source, sourcePos, alpha, mode);
}
void ZOffsetDrawer::AlphaMask(ZRect dst, const ZAlphaMask* mask, ZPoint maskPos, ZColor color, ZDrawMode mode) {
  if (forward != nullptr) forward->AlphaMask(Moved(dst), mask, maskPos, color, mode);
}
void ZOffsetDrawer::StretchBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  if (forward != nullptr) forward->StretchBlt(Moved(dst), source, sourceRect, alpha, mode);
}
void ZOffsetDrawer::StretchBlt(ZRectF dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  // The fractional overload adds the origin without rounding or saturation, so 10.25 with origin 5
  // becomes 15.25 and subpixel placement survives.
  if (forward != nullptr) forward->StretchBlt(Moved(dst), source, sourceRect, alpha, mode);
}
void ZOffsetDrawer::AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color, ZDrawMode mode) {
  // Passing the mask's address selects the pointer overload, which moves dst and tests forward.
  // Moving dst here too would turn left 10 with origin 5 into 20 instead of 15. The call is
  // virtual, so a derived class that overrides the pointer form is reached from here as well.
  AlphaMask(ZRect(dst), &mask, maskPos, color, mode);
}
void ZOffsetDrawer::BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) {
  BitBlt(ZRect(dst), &source, sourcePos, alpha, mode);
}
void ZOffsetDrawer::StretchBltH(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  if (forward != nullptr) forward->StretchBltH(Moved(dst), source, sourceRect, alpha, mode);
}
void ZOffsetDrawer::StretchBltV(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) {
  if (forward != nullptr) forward->StretchBltV(Moved(dst), source, sourceRect, alpha, mode);
}
void ZOffsetDrawer::RotatedBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, float angle, uint8_t alpha,
                               ZDrawMode mode) {
  if (forward != nullptr) forward->RotatedBlt(Moved(dst), source, sourceRect, angle, alpha, mode);
}
void ZOffsetDrawer::StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2,
                                  uint8_t alpha, ZDrawMode mode) {
  if (forward != nullptr) forward->StretchBltArc(Moved(dst), source, sourceRect, angle1, angle2, alpha, mode);
}

// --- text: the helper that callers use has applied the origin

void ZOffsetDrawer::AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                                   ZDrawMode mode) {
  // rect must already be in the inner drawer's coordinates; code that calls this slot directly has
  // to add the origin first.
  if (forward != nullptr) forward->AlignedTextOut(font, rect, text, flags, color, mode);
}

// --- lines

void ZOffsetDrawer::LineTo(ZPoint to, ZPen pen) {
  // Only the end point arrives, and no start point is stored here, so where the line begins is up
  // to the inner drawer.
  if (forward != nullptr) forward->LineTo(Moved(to), pen);
}
void ZOffsetDrawer::Line(ZPoint from, ZPoint to, ZPen pen) {
  if (forward != nullptr) forward->Line(Moved(from), Moved(to), pen);
}
void ZOffsetDrawer::LineToF(ZPointF to, ZPen pen) {
  if (forward != nullptr) forward->LineToF(Moved(to), pen);
}
void ZOffsetDrawer::LineToF(ZPointF from, ZPointF to, ZPen pen) {
  if (forward != nullptr) forward->LineToF(Moved(from), Moved(to), pen);
}
void ZOffsetDrawer::LineToF() {
  // There is no position to move, so the call passes on as it is.
  if (forward != nullptr) forward->LineToF();
}

// --- rectangles and shapes

void ZOffsetDrawer::Rectangle(ZRect rect, ZColor color, ZDrawMode mode) {
  if (forward != nullptr) forward->Rectangle(Moved(rect), color, mode);
}
void ZOffsetDrawer::FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) {
  if (forward != nullptr) forward->FillRectangle(Moved(rect), color, mode);
}
void ZOffsetDrawer::FillRectangleGradient(ZRect rect, ZColor color1, ZColor color2, int32_t direction, ZDrawMode mode) {
  if (forward != nullptr) forward->FillRectangleGradient(Moved(rect), color1, color2, direction, mode);
}
void ZOffsetDrawer::RoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) {
  if (forward != nullptr) forward->RoundRectangle(Moved(rect), radius, color, mode);
}
void ZOffsetDrawer::FillRoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) {
  if (forward != nullptr) forward->FillRoundRectangle(Moved(rect), radius, color, mode);
}
void ZOffsetDrawer::Circle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) {
  // The radius is a length and stays the same; shifting the centre moves the whole circle.
  if (forward != nullptr) forward->Circle(Moved(centre), radius, color, mode);
}
void ZOffsetDrawer::FillCircle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) {
  if (forward != nullptr) forward->FillCircle(Moved(centre), radius, color, mode);
}
void ZOffsetDrawer::FillTriangle(ZPoint a, ZPoint b, ZPoint c, ZColor color, ZDrawMode mode) {
  // All three corners take the same shift, which keeps the triangle's shape as long as none of
  // them saturates.
  if (forward != nullptr) forward->FillTriangle(Moved(a), Moved(b), Moved(c), color, mode);
}

// --- point lists: the origin argument moves, the points do not

void ZOffsetDrawer::PolyLine(const ZPointArray& points, ZPen pen, ZPoint at) {
  // The array is const and passed by reference, so it is neither copied nor rewritten; an at.x of
  // 10 with origin 5 goes on as 15 and carries the whole shift. Since the parameter is called at,
  // the name origin still means the field in this body.
  if (forward != nullptr) forward->PolyLine(points, pen, Moved(at));
}
void ZOffsetDrawer::PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint at) {
  if (forward != nullptr) forward->PolyLineF(points, pen, Moved(at));
}
void ZOffsetDrawer::FillPolygon(const ZPointArray& points, ZColor color, ZDrawMode mode, ZPoint at) {
  if (forward != nullptr) forward->FillPolygon(points, color, mode, Moved(at));
}
void ZOffsetDrawer::FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint at) {
  if (forward != nullptr) forward->FillPolygon(points, color, mode, Moved(at));
}
void ZOffsetDrawer::PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint at) {
  if (forward != nullptr) forward->PaintHorizontalPolyLine(points, pen, Moved(at));
}
void ZOffsetDrawer::PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2,
                                         ZDrawMode mode, ZPoint at) {
  // baseY goes on unchanged, as the points do; at is the one argument that carries the shift.
  if (forward != nullptr) forward->PaintHorizontalGraph(points, baseY, color1, color2, mode, Moved(at));
}
void ZOffsetDrawer::PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color,
                                                 ZDrawMode mode, ZPoint at) {
  if (forward != nullptr) forward->PaintHorizontalIntervalGraph(first, second, color, mode, Moved(at));
}

void ZOffsetDrawer::SetPixel(ZPoint point, ZColor color) {
  if (forward != nullptr) forward->SetPixel(Moved(point), color);
}
