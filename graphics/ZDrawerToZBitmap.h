// The software drawer: implements ZDrawer by writing 32-bit pixels into one
// ZBitmap, the target. It is the window's drawer when no GPU drawer is used
// (ZWindowBitmapDrawer, below), the tool with which bitmaps are composed in
// memory, and, made without a target, the cheap local carrier of a
// control's style queries for measuring and layout.
//
// Making one: start from the defaults and fill the fields. For style
// answers on behalf of a control: style, control, the control's paint state
// flags and the text halo (the style's strength when the control asks for
// a halo). Without a control: control null, state flags 1. For drawing:
// the target; the target's own clip rectangle applies, and it belongs to
// the bitmap, so two drawers on one bitmap share it.
//
// Slots: 1, 2 the target's size; 3 to 10 the style's answers for the
// control and its flags (font -1 is the control's font index, 0 without a
// control); 11, 12 the flags; 13, 14 the target's clip (SetClipRect clamps
// to the bitmap, no other correction); 19 rounds each corner to the
// nearest integer, halves to even, and calls 18 (a corner that is not
// finite or rounds outside int32 draws nothing); 20 and 21 call 17 and 16.
// Every drawing slot checks its arguments, chooses the loop of its draw
// mode once per call (a mode outside 1 to 26 draws nothing), and runs
// inside the drawing-slot guard (ZDrawingSlotGuard.h): nothing raises to
// the caller. Every drawing slot of ZDrawer draws; the argument-less
// LineToF only ends a run of connected segments.
//
// Bad input changes nothing: without a target the size, clip and drawing
// slots answer 0 or the empty rectangle and draw nothing; without a style
// the style slots answer 0 or null.
//
// Owns nothing. One thread at a time; no locks. No drawing slot allocates
// but the polygon fills of more than 32 edges (their edge lists) and the graphs,
// which grow the caller's point array for the call (ZDrawerShapes.cpp):
// they borrow that array, given const by the interface, to append their
// closing points and take them off again, so it must not be a const
// object.
#pragma once

#include <cstdint>

#include "graphics/ZDrawer.h"
#include "graphics/ZStyleQueries.h"

class ZControl;

class ZDrawerToZBitmap : public ZDrawer {
 public:
  ZDrawerToZBitmap() = default;
  explicit ZDrawerToZBitmap(ZBitmap* target) : target_(target) {}

  ZBitmap* Target() const { return target_; }
  void SetTarget(ZBitmap* target) { target_ = target; }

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
  uint8_t GetStateFlags() const override { return stateFlags; }
  void SetStateFlags(uint8_t flags) override { stateFlags = flags; }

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
  void StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2,
                     uint8_t alpha, ZDrawMode mode) override;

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
  void PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color,
                                    ZDrawMode mode, ZPoint origin) override;

  void SetPixel(ZPoint point, ZColor color) override;

  // --- the style-query context (not owned)
  const ZControl* control = nullptr;
  uint8_t stateFlags = 0;
  ZStyleQueries* style = nullptr;
  // Points given to LineTo / LineToF since the run began; 0: the next
  // point only sets the start. The pen positions live in the target.
  int32_t lineRun = 0;

 protected:
  // FillRectangle's work, run inside the slot's guard: corners put in
  // order, the loop of the mode over the clipped pixels.
  virtual void FillRectangleUnguarded(ZRect rect, ZColor color, ZDrawMode mode);

 protected:
  // The work of the line and outline slots, run inside their guards (in
  // ZDrawerLines.cpp). The one-point slots move their pen and count the
  // point only after the segment returns, so a segment that raises leaves
  // the run as it was.
  virtual void LineSegmentUnguarded(ZPoint from, ZPoint to, ZPen pen);
  virtual void AntialiasedSegmentUnguarded(ZPointF from, ZPointF to, ZPen pen);
  virtual void RectangleUnguarded(ZRect rect, ZColor color, ZDrawMode mode);

 private:
  // True for this class and the window's drawer, whose FillRectangle and
  // clip are these: FillRectangleGradient then fills its columns a row at
  // a time (ZDrawerGradient.h) instead of one slot call per column.
  bool FillsItsOwnStrips() const;

  ZBitmap* target_ = nullptr;
};

// The software drawer of a window without GPU drawing: its target is the
// window's bitmap, and its style queries and state flags (slots 3 to 12)
// are those of its forward drawer, which it asks with the same arguments.
// Without a forward drawer they answer 0 or null.
class ZWindowBitmapDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;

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
};
