// A drawer that writes every drawing slot call and every SetClipRect as one
// line of text: the slot's name and its arguments, so a test compares the
// exact call sequence of a painter with a list of expected lines. Pointers
// print as the names the test gave them (Name), else "ptr" or "null";
// point lists print every point. GetClipRect answers the clip last set
// (the whole 200 x 200 surface at first). Tests override a slot to make it
// throw or to look closer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "graphics/ZDrawer.h"
#include "tests/support/ZNullDrawer.h"

// Each slot override hands its label and arguments to Log, which picks a Text overload by each
// argument's type, joins the results with spaces and appends the line to log. Nothing is painted
// and no argument is kept, so a line holds the values as they were during the call. A pointer
// therefore needs its Name before the call that uses it. SetClipRect is the one override that also
// changes state, which GetClipRect then reports.
class ZRecordingDrawer : public ZNullDrawer {
 public:
  // Only the address is stored and it is never followed. Naming the same address again replaces
  // the earlier name for later lines; lines already logged keep the old one.
  void Name(const void* pointer, const std::string& name) { names_[pointer] = name; }

  int32_t GetWidth() const override { return 200; }
  int32_t GetHeight() const override { return 200; }
  ZRect GetClipRect() const override { return clip; }
  // The new clip replaces the old one as given: it is not intersected with the previous clip or
  // cut to the surface.
  void SetClipRect(ZRect rect) override {
    Log("SetClipRect", rect);
    clip = rect;
  }
  void PatBlt(ZRect dst, const ZBitmap* pattern, ZRect patternRect, uint8_t alpha, ZDrawMode mode) override {
    Log("PatBlt", dst, pattern, patternRect, alpha, mode);
  }
  void BitBlt(ZRect dst, const ZBitmap* source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) override {
    Log("BitBlt", dst, source, sourcePos, alpha, mode);
  }
  void AlphaMask(ZRect dst, const ZAlphaMask* mask, ZPoint maskPos, ZColor color, ZDrawMode mode) override {
    Log("AlphaMask", dst, mask, maskPos, color, mode);
  }
  void StretchBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override {
    Log("StretchBlt", dst, source, sourceRect, alpha, mode);
  }
  // The label needs its F: whole fractional coordinates print without decimals, so a rectangle
  // 0,0,9,3 reads "(0,0,9,3)" in both overloads.
  void StretchBlt(ZRectF dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override {
    Log("StretchBltF", dst, source, sourceRect, alpha, mode);
  }
  // Takes the mask's address so that a name given to it is found, as in the pointer overload; the
  // Ref label shows which overload the painter called.
  void AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color, ZDrawMode mode) override {
    Log("AlphaMaskRef", dst, &mask, maskPos, color, mode);
  }
  void BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) override {
    Log("BitBltRef", dst, &source, sourcePos, alpha, mode);
  }
  void StretchBltH(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override {
    Log("StretchBltH", dst, source, sourceRect, alpha, mode);
  }
  void StretchBltV(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override {
    Log("StretchBltV", dst, source, sourceRect, alpha, mode);
  }
  void RotatedBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, float angle, uint8_t alpha,
                  ZDrawMode mode) override {
    Log("RotatedBlt", dst, source, sourceRect, static_cast<double>(angle), alpha, mode);
  }
  void StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2, uint8_t alpha,
                     ZDrawMode mode) override {
    Log("StretchBltArc", dst, source, sourceRect, angle1, angle2, alpha, mode);
  }
  // The text itself is not logged, so calls that differ only in their string give equal lines.
  void AlignedTextOut(ZFont* font, ZRect rect, const ZString& /*text*/, uint8_t flags, ZColor color,
                      ZDrawMode mode) override {
    // Without the cast the flags would choose the uint8_t overload and print like an alpha: 5
    // would read "a5" instead of "5".
    Log("AlignedTextOut", font, rect, static_cast<int32_t>(flags), color, mode);
  }
  void LineTo(ZPoint to, ZPen pen) override { Log("LineTo", to, pen); }
  void Line(ZPoint from, ZPoint to, ZPen pen) override { Log("Line", from, to, pen); }
  // The LineToF overloads share one label and are told apart by their arguments: two points and a
  // pen, one point and a pen, or the bare label.
  void LineToF(ZPointF to, ZPen pen) override { Log("LineToF", to, pen); }
  void LineToF(ZPointF from, ZPointF to, ZPen pen) override { Log("LineToF", from, to, pen); }
  void LineToF() override { Log("LineToF"); }
  void Rectangle(ZRect rect, ZColor color, ZDrawMode mode) override { Log("Rectangle", rect, color, mode); }
  void FillRectangle(ZRect rect, ZColor color, ZDrawMode mode) override { Log("FillRectangle", rect, color, mode); }
  void FillRectangleGradient(ZRect rect, ZColor color1, ZColor color2, int32_t direction, ZDrawMode mode) override {
    Log("FillRectangleGradient", rect, color1, color2, direction, mode);
  }
  void RoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) override {
    Log("RoundRectangle", rect, radius, color, mode);
  }
  void FillRoundRectangle(ZRect rect, int32_t radius, ZColor color, ZDrawMode mode) override {
    Log("FillRoundRectangle", rect, radius, color, mode);
  }
  void Circle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) override {
    Log("Circle", centre, radius, color, mode);
  }
  void FillCircle(ZPoint centre, int32_t radius, ZColor color, ZDrawMode mode) override {
    Log("FillCircle", centre, radius, color, mode);
  }
  void FillTriangle(ZPoint a, ZPoint b, ZPoint c, ZColor color, ZDrawMode mode) override {
    Log("FillTriangle", a, b, c, color, mode);
  }
  void PolyLine(const ZPointArray& points, ZPen pen, ZPoint origin) override { Log("PolyLine", points, pen, origin); }
  void PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint origin) override {
    Log("PolyLineF", points, pen, origin);
  }
  void FillPolygon(const ZPointArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override {
    Log("FillPolygon", points, color, mode, origin);
  }
  void FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override {
    Log("FillPolygonF", points, color, mode, origin);
  }
  void PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) override {
    Log("PaintHorizontalPolyLine", points, pen, origin);
  }
  void PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2, ZDrawMode mode,
                            ZPoint origin) override {
    Log("PaintHorizontalGraph", points, baseY, color1, color2, mode, origin);
  }
  // Each list prints in its own brackets, so the border between the two stays visible, as in
  // "[(0,0)(4,0)] [(0,2)(4,2)]".
  void PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color, ZDrawMode mode,
                                    ZPoint origin) override {
    Log("PaintHorizontalIntervalGraph", first, second, color, mode, origin);
  }
  void SetPixel(ZPoint point, ZColor color) override { Log("SetPixel", point, color); }

  // The calls so far, one line each, e.g. "FillRectangle (0,0,9,3) #ff102030 m1".
  std::vector<std::string> log;
  // The corners are inclusive, so 0 to 199 spans the 200 pixels GetWidth and GetHeight report;
  // keep the three in step.
  ZRect clip{0, 0, 199, 199};

  static std::string Text(ZRect r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
  }
  static std::string Text(ZPoint p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
  static std::string Text(ZColor c) {
    char text[16];
    // Pads to eight hex digits, so a word of 0x00102030 keeps its leading zeros as "#00102030".
    std::snprintf(text, sizeof text, "#%08x", static_cast<unsigned>(c.Word()));
    return text;
  }

 private:
  static std::string Text(double v) {
    char text[32];
    // Six significant digits without trailing zeros: 2.0 gives "2", 0.5 gives "0.5" and 1234567
    // gives "1.23457e+06". Values that differ only beyond the sixth digit print alike.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  static std::string Text(ZRectF r) {
    return "(" + Text(r.left) + "," + Text(r.top) + "," + Text(r.right) + "," + Text(r.bottom) + ")";
  }
  static std::string Text(ZPointF p) { return "(" + Text(p.x) + "," + Text(p.y) + ")"; }
  static std::string Text(ZPen p) { return "pen" + Text(p.color) + "/" + std::to_string(p.width) + "/m" + std::to_string(p.mode); }
  static std::string Text(int32_t v) { return std::to_string(v); }
  static std::string Text(ZDrawMode v) { return "m" + std::to_string(static_cast<int32_t>(v)); }
  // The prefix keeps an alpha apart from a plain integer: 128 reads "a128" here and "128" as an
  // int32_t.
  static std::string Text(uint8_t v) { return "a" + std::to_string(v); }
  // Points follow each other without a separator, as in "[(1,2)(3,4)]"; an empty list gives "[]".
  static std::string Text(const ZPointArray& a) {
    std::string text = "[";
    for (const ZPoint& p : a) text += Text(p);
    return text + "]";
  }
  static std::string Text(const ZPointFArray& a) {
    std::string text = "[";
    for (const ZPointF& p : a) text += Text(p);
    return text + "]";
  }
  // Bitmap, mask and font pointers all convert to this overload. Null is tested before the lookup,
  // so a name given to a null pointer never shows. It reads names_, hence it is not static like
  // the others.
  std::string Text(const void* p) const {
    if (p == nullptr) return "null";
    const auto named = names_.find(p);
    return named != names_.end() ? named->second : "ptr";
  }

  template <typename... Args>
  void Log(const char* name, const Args&... args) {
    // The fold below runs from left to right, so arguments appear in the order passed, each after
    // one space; with none, the line is the label alone.
    std::string line = name;
    ((line += " " + Text(args)), ...);
    log.push_back(line);
  }

  // Entries stay for the drawer's lifetime, so a new object at the address of a destroyed one
  // prints under the old name until it is named again.
  std::map<const void*, std::string> names_;
};
