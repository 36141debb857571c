// A drawer that paints on another drawer in moved coordinates: it adds its
// origin to every position it is given and forwards the call to the inner
// drawer (the forward field), and reports size and clip in its own
// coordinates. A part of the GUI that paints content with its own origin
// wraps the drawer it received in one, on the stack.
//
//   1, 2     the size override when not 0, else the inner size less origin
//   3 - 12   the inner drawer's answers (ZControlDrawer answers these itself)
//   13       the inner clip less the origin; 14 the rectangle plus origin
//   15 - 47  destination rectangles, points and the origin argument of the
//            point-list slots moved by the origin (as doubles for the
//            fractional ones); sources, source positions and rectangles,
//            radii, angles, colours, pens, alphas and modes never; point
//            arrays are never rewritten
//   20, 21   call this drawer's 17 and 16, so the origin is added once
//   26       unchanged: the text helper has moved the rectangle already
//
// The caller's values are never changed (all are copies). Sums saturate at
// the int32 limits. Without an inner drawer every slot answers 0, null or
// the empty rectangle and draws nothing.
//
// Owns nothing. A handful of additions and one virtual call a slot; no
// allocation. The thread that paints.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"

class ZOffsetDrawer : public ZDrawer {
 public:
  ZOffsetDrawer() = default;
  ZOffsetDrawer(ZDrawer* inner, ZPoint offset) {
    forward = inner;
    origin = offset;
  }

  int32_t GetWidth() const override;
  int32_t GetHeight() const override;

  ZAlphaMask* GetIcon(int32_t index) override;
  ZBitmap* GetStyleBitmap(int32_t index) override;
  ZFont* GetFont(int32_t index) override;
  ZColor GetColor(int32_t index) override;
  ZColor AdjustColor(ZColor color) override;
  int32_t GetMetric(int32_t index) override;
  int32_t ScaleX(int32_t length) override;
  int32_t ScaleY(int32_t length) override;
  uint8_t GetStateFlags() const override;
  void SetStateFlags(uint8_t flags) override;

  ZRect GetClipRect() const override;
  void SetClipRect(ZRect rect) override;

  void PatBlt(ZRect dst, const ZBitmap* pattern, ZRect patternRect, uint8_t alpha, ZDrawMode mode) override;
  void BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) override;
  void AlphaMask(ZRect dst, const ZAlphaMask* mask, ZPoint maskPos, ZColor color, ZDrawMode mode) override;
  void StretchBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override;
  void StretchBlt(ZRectF dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override;
  void AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color, ZDrawMode mode) override;
  void BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) override;
  void StretchBltH(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override;
  void StretchBltV(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override;
  void RotatedBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, float angle, uint8_t alpha,
                  ZDrawMode mode) override;
  void StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2, uint8_t alpha,
                     ZDrawMode mode) override;

  void AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                      ZDrawMode mode) override;

  void LineTo(ZPoint to, ZPen pen) override;
  void Line(ZPoint from, ZPoint to, ZPen pen) override;
  void LineToF(ZPointF to, ZPen pen) override;
  void LineToF(ZPointF from, ZPointF to, ZPen pen) override;
  void LineToF() override;

  void Rectangle(ZRect rect, ZColor color, ZDrawMode mode) override;
  void FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) override;
  void FillRectangleGradient(ZRect rect, ZColor color1, ZColor color2, int32_t direction, ZDrawMode mode) override;
  void RoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) override;
  void FillRoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) override;
  void Circle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) override;
  void FillCircle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) override;
  void FillTriangle(ZPoint a, ZPoint b, ZPoint c, ZColor color, ZDrawMode mode) override;

  void PolyLine(const ZPointArray& points, ZPen pen, ZPoint origin) override;
  void PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint origin) override;
  void FillPolygon(const ZPointArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override;
  void FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override;
  void PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) override;
  void PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2, ZDrawMode mode,
                            ZPoint origin) override;
  void PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color, ZDrawMode mode,
                                    ZPoint origin) override;

  void SetPixel(ZPoint point, ZColor color) override;

 protected:
  // A position moved by the origin (saturating).
  int32_t MovedX(int32_t x) const;
  int32_t MovedY(int32_t y) const;
  ZPoint Moved(ZPoint p) const { return {MovedX(p.x), MovedY(p.y)}; }
  ZRect Moved(ZRect r) const { return {MovedX(r.left), MovedY(r.top), MovedX(r.right), MovedY(r.bottom)}; }
  ZPointF Moved(ZPointF p) const { return {p.x + origin.x, p.y + origin.y}; }
  ZRectF Moved(ZRectF r) const {
    return {r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
  }
};
