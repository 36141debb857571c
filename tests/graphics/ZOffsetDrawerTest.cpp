// The offset and control drawers: positions moved by the origin on their
// way to the inner drawer, size and clip read back in the drawer's own
// coordinates, and a control drawer's style answers from its own style.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/ZString.h"
#include "graphics/ZAlphaMask.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZOffsetDrawer.h"
#include "tests/support/ZNullDrawer.h"
#include "tests/support/ZScriptedStyle.h"

namespace ZOffsetDrawerTest {

// Draws through offset and control drawers and checks what reaches the drawer beneath, or what a
// scripted style answers. One group of tests uses a recording inner drawer: its Log turns each
// argument into a short word through the Text overloads and joins them into one line per call,
// which is compared with an expected string. The clip and fill tests use real bitmaps, since there
// clamping and pixels matter. The last test gives the control drawer a style, first with no inner
// drawer and then over a recording one.
std::string Text(ZRect r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}
// Streamed rather than passed to std::to_string, which would pad to six decimals: 3.5 and 13 print
// as "3.5" and "13", the form the expected strings use.
std::string Text(ZRectF r) {
  std::ostringstream s;
  s << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  return s.str();
}
std::string Text(ZPoint p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }
std::string Text(ZPointF p) {
  std::ostringstream s;
  s << "(" << p.x << "," << p.y << ")";
  return s.str();
}
// Hex without leading zeros, so 0x80112233 prints as "#80112233" but a word of 1 would print as
// "#1".
std::string Text(ZColor c) {
  std::ostringstream s;
  s << "#" << std::hex << c.Word();
  return s.str();
}
// The pen's own mode goes out as a bare number, unlike a ZDrawMode argument, which gets an "m":
// colour 0x80112233, width 2 and kDrawScreen give "pen#80112233/2/4".
std::string Text(ZPen p) {
  return "pen" + Text(p.color) + "/" + std::to_string(p.width) + "/" + std::to_string(p.mode);
}
std::string Text(int32_t v) { return std::to_string(v); }
// The letter keeps a mode apart from the plain integers beside it in a log line.
std::string Text(ZDrawMode v) { return "m" + std::to_string(static_cast<int32_t>(v)); }
// Applies to every uint8_t argument, so the flags of AlignedTextOut also carry the "a": 5 is
// logged as "a5".
std::string Text(uint8_t v) { return "a" + std::to_string(v); }
// Fixed six decimals here, so an angle of 0.5f must be expected as "0.500000".
std::string Text(float v) { return std::to_string(v); }
std::string Text(double v) { return std::to_string(v); }
// Takes pointers to any object type and tells only null from non-null, because an address would
// differ from run to run and could not stand in an expected string.
std::string Text(const void* p) { return p != nullptr ? "ptr" : "null"; }
std::string Text(const ZString&) { return "text"; }
// The "&" separates the reference overloads from the pointer ones, which log "ptr". The table test
// needs this to see which form of the inner drawer was called.
std::string Text(const ZAlphaMask&) { return "mask&"; }
std::string Text(const ZBitmap&) { return "bitmap&"; }
// Only the count is logged, so a log line cannot show whether the points themselves were changed.
// The suffixes "pts" and "ptsF" tell the integer and floating arrays apart.
std::string Text(const ZPointArray& a) { return std::to_string(a.Count()) + "pts"; }
std::string Text(const ZPointFArray& a) { return std::to_string(a.Count()) + "ptsF"; }

// Logs every drawing slot as its name and arguments, and keeps the clip
// it is given.
class RecordingInner : public ZNullDrawer {
 public:
  // The Text overloads have to stay above this template. Lookup by argument type finds nothing for
  // built-in types such as int32_t or const void*, so an overload for them declared further down
  // would not be seen here.
  template <typename... Args>
  void Log(const char* name, const Args&... args) {
    // The fold runs from left to right, so the words keep the argument order. With no arguments it
    // does nothing and the line is the bare name, as for LineToF().
    std::string line = name;
    ((line += " " + Text(args)), ...);
    log.push_back(line);
  }

  // The size test derives its figures from 100 by 50, so changing either one means changing its
  // table too.
  int32_t GetWidth() const override { return 100; }
  int32_t GetHeight() const override { return 50; }
  ZRect GetClipRect() const override { return clip; }
  // Stored as given, with no clamping to the size. A test that depends on clamping needs a real
  // bitmap drawer instead.
  void SetClipRect(ZRect rect) override { clip = rect; }
  // The index comes back in the low bits under an opaque alpha, so 7 gives 0xFF000007 and the
  // answer itself proves which index arrived.
  ZColor GetColor(int32_t index) override { return ZColor(0xFF000000u | static_cast<uint32_t>(index)); }
  uint8_t GetStateFlags() const override { return flags; }
  void SetStateFlags(uint8_t f) override { flags = f; }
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
  // Logs the same name as the integer overload. Only a fractional coordinate, such as the 3.5 in
  // "3.5,5.25,13,24", shows that this one was called.
  void StretchBlt(ZRectF dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override {
    Log("StretchBlt", dst, source, sourceRect, alpha, mode);
  }
  // Logs "mask&" where the pointer overload logs "ptr", so a call that arrives by this form fails
  // a row that expects the pointer form.
  void AlphaMask(const ZRect& dst, const ZAlphaMask& mask, ZPoint maskPos, ZColor color, ZDrawMode mode) override {
    Log("AlphaMask", dst, mask, maskPos, color, mode);
  }
  void BitBlt(const ZRect& dst, const ZBitmap& source, ZPoint sourcePos, uint8_t alpha, ZDrawMode mode) override {
    Log("BitBlt", dst, source, sourcePos, alpha, mode);
  }
  void StretchBltH(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override {
    Log("StretchBltH", dst, source, sourceRect, alpha, mode);
  }
  void StretchBltV(ZRect dst, const ZBitmap* source, ZRect sourceRect, uint8_t alpha, ZDrawMode mode) override {
    Log("StretchBltV", dst, source, sourceRect, alpha, mode);
  }
  void RotatedBlt(ZRect dst, const ZBitmap* source, ZRect sourceRect, float angle, uint8_t alpha,
                  ZDrawMode mode) override {
    Log("RotatedBlt", dst, source, sourceRect, angle, alpha, mode);
  }
  void StretchBltArc(ZRect dst, const ZBitmap* source, ZRect sourceRect, double angle1, double angle2, uint8_t alpha,
                     ZDrawMode mode) override {
    Log("StretchBltArc", dst, source, sourceRect, angle1, angle2, alpha, mode);
  }
  // The parameter flags hides the member of the same name, so the line shows the caller's value
  // and not the stored state flags.
  void AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                      ZDrawMode mode) override {
    Log("AlignedTextOut", font, rect, text, flags, color, mode);
  }
  void LineTo(ZPoint to, ZPen pen) override { Log("LineTo", to, pen); }
  void Line(ZPoint from, ZPoint to, ZPen pen) override { Log("Line", from, to, pen); }
  // The three LineToF overloads share one name in the log and are told apart by their arguments: a
  // point and a pen, two points and a pen, or nothing.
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
  // The origin is logged last, after the count and the pen, and is the one place where a move of
  // the whole line shows up.
  void PolyLine(const ZPointArray& points, ZPen pen, ZPoint origin) override { Log("PolyLine", points, pen, origin); }
  void PolyLineF(const ZPointFArray& points, ZPen pen, ZPoint origin) override {
    Log("PolyLineF", points, pen, origin);
  }
  void FillPolygon(const ZPointArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override {
    Log("FillPolygon", points, color, mode, origin);
  }
  void FillPolygon(const ZPointFArray& points, ZColor color, ZDrawMode mode, ZPoint origin) override {
    Log("FillPolygon", points, color, mode, origin);
  }
  void PaintHorizontalPolyLine(const ZPointFArray& points, ZPen pen, ZPoint origin) override {
    Log("PaintHorizontalPolyLine", points, pen, origin);
  }
  void PaintHorizontalGraph(const ZPointFArray& points, int32_t baseY, ZColor color1, ZColor color2, ZDrawMode mode,
                            ZPoint origin) override {
    Log("PaintHorizontalGraph", points, baseY, color1, color2, mode, origin);
  }
  void PaintHorizontalIntervalGraph(const ZPointFArray& first, const ZPointFArray& second, ZColor color, ZDrawMode mode,
                                    ZPoint origin) override {
    Log("PaintHorizontalIntervalGraph", first, second, color, mode, origin);
  }
  void SetPixel(ZPoint point, ZColor color) override { Log("SetPixel", point, color); }

  std::vector<std::string> log;
  // Right and bottom are inclusive, so this is the full 100 by 50 area.
  ZRect clip{0, 0, 99, 49};
  // Starts at a value other than 0, so a drawer that answers with a default of its own is not
  // mistaken for one that asks this drawer.
  uint8_t flags = 3;
};

TEST(ZOffsetDrawerTest, SizeComesFromTheOverrideOrTheInnerSizeLessTheOrigin) {
  RecordingInner inner;
  struct Case {
    ZPoint origin;
    int32_t overrideWidth, overrideHeight;
    int32_t width, height;
  };
  // An override of 0 means none, and each axis is decided by itself. Origin (10,20) with overrides
  // 40 and 0 gives the width 40 as set and the height 50 - 20 = 30. A negative origin enlarges the
  // size: 100 - (-5) = 105.
  const Case cases[] = {
      {{0, 0}, 0, 0, 100, 50},
      {{10, 20}, 0, 0, 90, 30},
      {{10, 20}, 40, 0, 40, 30},
      {{-5, 0}, 0, 7, 105, 7},
  };
  for (const Case& c : cases) {
    ZOffsetDrawer drawer(&inner, c.origin);
    drawer.overrideWidth = c.overrideWidth;
    drawer.overrideHeight = c.overrideHeight;
    EXPECT_EQ(drawer.GetWidth(), c.width);
    EXPECT_EQ(drawer.GetHeight(), c.height);
  }
}

TEST(ZOffsetDrawerTest, ClipIsSetMovedAndReadBackInTheDrawersOwnCoordinates) {
  ZBitmap bitmap(100, 50);
  // A real bitmap drawer, because the second half of the test relies on the clip being cut to the
  // bitmap.
  ZDrawerToZBitmap inner(&bitmap);
  ZOffsetDrawer drawer(&inner, ZPoint{5, 5});
  // Moved by (5,5) on the way in, so {0,0,9,9} is held by the bitmap as {5,5,14,14}, and moved
  // back by the same amount on reading.
  drawer.SetClipRect(ZRect{0, 0, 9, 9});
  EXPECT_EQ(bitmap.GetClip(), (ZRect{5, 5, 14, 14}));
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{0, 0, 9, 9}));
  // Clamped by the inner drawer, read back through the origin.
  drawer.SetClipRect(ZRect{-20, -20, 200, 200});
  // The request arrives as {-15,-15,205,205} and is cut to the bitmap. Taking 5 off each edge then
  // gives {-5,-5,94,44}, so the drawer reads back less than it asked for.
  EXPECT_EQ(bitmap.GetClip(), (ZRect{0, 0, 99, 49}));
  EXPECT_EQ(drawer.GetClipRect(), (ZRect{-5, -5, 94, 44}));
  // With origin (0, 0) the inner drawer's own.
  ZOffsetDrawer plain(&inner, ZPoint{0, 0});
  // The clip lives in the bitmap, so this second drawer sees what the first one set last.
  EXPECT_EQ(plain.GetClipRect(), bitmap.GetClip());
}

TEST(ZOffsetDrawerTest, FillsLandMovedOnTheInnerDrawersPixels) {
  ZBitmap bitmap(20, 20), direct(20, 20);
  // Both bitmaps must start out identical, because the blend modes read what is already there and
  // the comparison covers all pixels, not just the filled ones.
  bitmap.Fill(ZColor(0xFF000000u));
  direct.Fill(ZColor(0xFF000000u));
  ZDrawerToZBitmap inner(&bitmap), reference(&direct);
  // The negative x pushes part of the fill over the left edge: {0,0,3,3} becomes {-2,7,1,10}, of
  // which columns 0 and 1 remain visible.
  ZOffsetDrawer drawer(&inner, ZPoint{-2, 7});
  const ZRect rect{0, 0, 3, 3};
  drawer.FillRectangle(rect, ZColor(0x80FF0000u), kDrawAdd);
  EXPECT_EQ(rect, (ZRect{0, 0, 3, 3}));
  reference.FillRectangle(ZRect{-2, 7, 1, 10}, ZColor(0x80FF0000u), kDrawAdd);
  // Without this check, two bitmaps left black would agree in the loop below and the test would
  // pass with nothing drawn.
  EXPECT_TRUE(bitmap.Pixel(0, 7) != 0xFF000000u);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(bitmap.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
  // The gradient's strips go through the inner drawer, placed as there.
  drawer.FillRectangleGradient(ZRect{2, 0, 9, 5}, ZColor(0xFF0000FFu), ZColor(0xFFFF0000u), 1, kDrawCopy);
  // The same rectangle after the move: {2,0,9,5} by (-2,7) is {0,7,7,12}.
  reference.FillRectangleGradient(ZRect{0, 7, 7, 12}, ZColor(0xFF0000FFu), ZColor(0xFFFF0000u), 1, kDrawCopy);
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(bitmap.Pixel(x, y), direct.Pixel(x, y)) << x << "," << y;
}

// Every drawing slot: which arguments move by the origin (3, 4) and which
// pass unchanged.
TEST(ZOffsetDrawerTest, EveryDrawingSlotMovesItsPositionsAndNothingElse) {
  RecordingInner inner;
  ZOffsetDrawer drawer(&inner, ZPoint{3, 4});
  ZBitmap source(4, 4);
  ZAlphaMask mask;
  // Moved by (3,4) this reads 4,6,13,24, the rectangle found in most rows below.
  const ZRect r{1, 2, 10, 20};
  // A rectangle within the source bitmap, which has to arrive as 0,1,2,3 because the origin
  // applies to the destination only.
  const ZRect sr{0, 1, 2, 3};
  const ZColor c(0x80112233u);
  const ZPen pen{c, 2, kDrawScreen};
  ZPointArray points;
  // One integer point against two floating ones, so the counts differ as well as the suffixes.
  points.Add(ZPoint{1, 1});
  ZPointFArray pointsF;
  pointsF.Add(ZPointF{1.5, 1.5});
  pointsF.Add(ZPointF{2.5, 1.5});
  // The calls are stored and run later in the loop. They capture by reference, so the drawer and
  // the arguments above must outlive the table.
  struct Case {
    std::string expected;
    std::function<void()> call;
  };
  // Each row pairs the line the inner drawer should log with the call that causes it. Destinations
  // move; source rectangles and positions, radii, angles, colours and modes do not. The
  // AlignedTextOut row is the exception among the destinations: its rectangle is expected as
  // passed, 1,2,10,20. A new drawing slot needs a row here and a logging override in
  // RecordingInner.
  const Case cases[] = {
      {"PatBlt 4,6,13,24 ptr 0,1,2,3 a9 m4", [&] { drawer.PatBlt(r, &source, sr, 9, kDrawScreen); }},
      {"BitBlt 4,6,13,24 ptr (5,6) a9 m4",
       [&] {
         drawer.BitBlt(r, &source, ZPoint{5, 6}, 9, kDrawScreen);
       }},
      {"AlphaMask 4,6,13,24 ptr (5,6) #80112233 m4",
       [&] {
         drawer.AlphaMask(r, &mask, ZPoint{5, 6}, c, kDrawScreen);
       }},
      {"StretchBlt 4,6,13,24 ptr 0,1,2,3 a9 m4", [&] { drawer.StretchBlt(r, &source, sr, 9, kDrawScreen); }},
      {"StretchBlt 3.5,5.25,13,24 ptr 0,1,2,3 a9 m4",
       [&] {
         // The fractions survive the move: 0.5 + 3 = 3.5 and 1.25 + 4 = 5.25, while 10 and 20
         // become 13 and 24.
         drawer.StretchBlt(ZRectF{0.5, 1.25, 10.0, 20.0}, &source, sr, 9, kDrawScreen);
       }},
      // The reference forms reach the inner drawer's pointer forms, moved once.
      {"AlphaMask 4,6,13,24 ptr (5,6) #80112233 m4",
       [&] {
         // If both the reference form and the pointer form behind it added the origin, the
         // rectangle would read 7,10,16,28.
         drawer.AlphaMask(r, mask, ZPoint{5, 6}, c, kDrawScreen);
       }},
      {"BitBlt 4,6,13,24 ptr (5,6) a9 m4",
       [&] {
         drawer.BitBlt(r, source, ZPoint{5, 6}, 9, kDrawScreen);
       }},
      {"StretchBltH 4,6,13,24 ptr 0,1,2,3 a9 m4", [&] { drawer.StretchBltH(r, &source, sr, 9, kDrawScreen); }},
      {"StretchBltV 4,6,13,24 ptr 0,1,2,3 a9 m4", [&] { drawer.StretchBltV(r, &source, sr, 9, kDrawScreen); }},
      {"RotatedBlt 4,6,13,24 ptr 0,1,2,3 0.500000 a9 m4",
       [&] { drawer.RotatedBlt(r, &source, sr, 0.5f, 9, kDrawScreen); }},
      {"StretchBltArc 4,6,13,24 ptr 0,1,2,3 0.250000 1.500000 a9 m4",
       [&] { drawer.StretchBltArc(r, &source, sr, 0.25, 1.5, 9, kDrawScreen); }},
      {"AlignedTextOut null 1,2,10,20 text a5 #80112233 m4",
       [&] { drawer.AlignedTextOut(nullptr, r, ZString("x"), 5, c, kDrawScreen); }},
      {"LineTo (4,6) pen#80112233/2/4",
       [&] {
         drawer.LineTo(ZPoint{1, 2}, pen);
       }},
      {"Line (4,6) (13,24) pen#80112233/2/4",
       [&] {
         drawer.Line(ZPoint{1, 2}, ZPoint{10, 20}, pen);
       }},
      {"LineToF (3.5,6.25) pen#80112233/2/4",
       [&] {
         drawer.LineToF(ZPointF{0.5, 2.25}, pen);
       }},
      {"LineToF (3.5,6.25) (4,5) pen#80112233/2/4",
       [&] {
         // Both ends move. The second, (1,1), becomes (4,5) and prints without decimals because
         // the stream drops them.
         drawer.LineToF(ZPointF{0.5, 2.25}, ZPointF{1.0, 1.0}, pen);
       }},
      {"LineToF", [&] { drawer.LineToF(); }},
      {"Rectangle 4,6,13,24 #80112233 m4", [&] { drawer.Rectangle(r, c, kDrawScreen); }},
      {"FillRectangle 4,6,13,24 #80112233 m4", [&] { drawer.FillRectangle(r, c, kDrawScreen); }},
      {"FillRectangleGradient 4,6,13,24 #80112233 #ff000000 1 m4",
       [&] { drawer.FillRectangleGradient(r, c, ZColor(0xFF000000u), 1, kDrawScreen); }},
      {"RoundRectangle 4,6,13,24 5 #80112233 m4", [&] { drawer.RoundRectangle(r, 5, c, kDrawScreen); }},
      {"FillRoundRectangle 4,6,13,24 5 #80112233 m4", [&] { drawer.FillRoundRectangle(r, 5, c, kDrawScreen); }},
      {"Circle (4,6) 5 #80112233 m4",
       [&] {
         drawer.Circle(ZPoint{1, 2}, 5, c, kDrawScreen);
       }},
      {"FillCircle (4,6) 5 #80112233 m4",
       [&] {
         drawer.FillCircle(ZPoint{1, 2}, 5, c, kDrawScreen);
       }},
      {"FillTriangle (4,6) (5,5) (6,7) #80112233 m4",
       [&] {
         // All three corners move: (1,2), (2,1) and (3,3) become (4,6), (5,5) and (6,7).
         drawer.FillTriangle(ZPoint{1, 2}, ZPoint{2, 1}, ZPoint{3, 3}, c, kDrawScreen);
       }},
      {"PolyLine 1pts pen#80112233/2/4 (4,5)",
       [&] {
         // For point arrays the drawer's origin is added to the origin argument, (1,1) + (3,4) =
         // (4,5), and the points are handed on as they are.
         drawer.PolyLine(points, pen, ZPoint{1, 1});
       }},
      {"PolyLineF 2ptsF pen#80112233/2/4 (4,5)",
       [&] {
         drawer.PolyLineF(pointsF, pen, ZPoint{1, 1});
       }},
      {"FillPolygon 1pts #80112233 m4 (4,5)",
       [&] {
         drawer.FillPolygon(points, c, kDrawScreen, ZPoint{1, 1});
       }},
      {"FillPolygon 2ptsF #80112233 m4 (4,5)",
       [&] {
         drawer.FillPolygon(pointsF, c, kDrawScreen, ZPoint{1, 1});
       }},
      {"PaintHorizontalPolyLine 2ptsF pen#80112233/2/4 (3,4)",
       [&] {
         drawer.PaintHorizontalPolyLine(pointsF, pen, ZPoint{0, 0});
       }},
      {"PaintHorizontalGraph 2ptsF 30 #80112233 #ff000000 m4 (3,4)",
       [&] {
         // The base line stays at 30 although it is a y value, as only the origin argument takes
         // the move.
         drawer.PaintHorizontalGraph(pointsF, 30, c, ZColor(0xFF000000u), kDrawScreen, ZPoint{0, 0});
       }},
      {"PaintHorizontalIntervalGraph 2ptsF 2ptsF #80112233 m4 (3,4)",
       [&] {
         drawer.PaintHorizontalIntervalGraph(pointsF, pointsF, c, kDrawScreen, ZPoint{0, 0});
       }},
      {"SetPixel (4,6) #80112233",
       [&] {
         drawer.SetPixel(ZPoint{1, 2}, c);
       }},
  };
  for (const Case& k : cases) {
    // Cleared for each row, so that the size check counts the calls of this row alone.
    inner.log.clear();
    k.call();
    // Must be an ASSERT, since log[0] below would read past the end of an empty log. It also
    // catches a slot that forwards twice.
    ASSERT_EQ(inner.log.size(), 1u) << k.expected;
    EXPECT_EQ(inner.log[0], k.expected);
  }
  // The point arrays are never rewritten.
  EXPECT_EQ(points[0], (ZPoint{1, 1}));
  EXPECT_EQ(pointsF[0], (ZPointF{1.5, 1.5}));
}

TEST(ZOffsetDrawerTest, StyleQueriesAndFlagsAreTheInnerDrawers) {
  RecordingInner inner;
  ZOffsetDrawer drawer(&inner, ZPoint{3, 4});
  // The 7 in the low bits shows that the index was passed on unchanged.
  EXPECT_EQ(drawer.GetColor(7), ZColor(0xFF000007u));
  EXPECT_EQ(drawer.GetStateFlags(), 3);
  drawer.SetStateFlags(8);
  // Read from the inner drawer itself, to show that the flags were written through and not kept in
  // the offset drawer.
  EXPECT_EQ(inner.flags, 8);

  // Without an inner drawer nothing is answered or drawn.
  ZOffsetDrawer alone(nullptr, ZPoint{3, 4});
  // Plain 0, not 0 - 3 = -3: the origin is not subtracted when there is no inner drawer.
  EXPECT_EQ(alone.GetWidth(), 0);
  EXPECT_TRUE(alone.GetClipRect().IsEmpty());
  EXPECT_EQ(alone.GetColor(7), ZColor());
  // Nothing is expected of these two calls except that they return with a null inner drawer.
  alone.FillRectangle(ZRect{0, 0, 5, 5}, ZColor(0xFFFFFFFFu), kDrawCopy);
  alone.SetClipRect(ZRect{0, 0, 5, 5});
}

TEST(ZOffsetDrawerTest, ControlDrawerAnswersFromItsStyleWithoutAnInnerDrawer) {
  ZScriptedStyle style;
  ZAlphaMask icon;
  style.icon = &icon;
  ZControlDrawer drawer;  // no inner drawer: style queries only
  drawer.style = &style;
  // An invented address that serves as an identity to compare. It points at no object, so nothing
  // in this test may dereference it.
  const auto* control = reinterpret_cast<const ZControl*>(uintptr_t{0x2000});
  drawer.control = control;
  drawer.stateFlags = 5;

  // Each query is checked twice: by its answer, and by what the style recorded in last, which
  // shows that the drawer's control and flags went along with it.
  EXPECT_EQ(drawer.GetIcon(2), &icon);
  EXPECT_EQ(style.last.control, control);
  EXPECT_EQ(style.last.flags, 5);
  // The script sets no bitmap, so null is the answer. The recorded query name proves that the
  // style was asked.
  EXPECT_EQ(drawer.GetStyleBitmap(3), nullptr);
  EXPECT_EQ(style.last.query, "bitmap");
  // The expected colour holds the index in its second lowest byte and the flags in its lowest, so
  // 0x12 with flags 5 gives 0xFF001205 and a loss of either would show.
  EXPECT_EQ(drawer.GetColor(0x12), ZColor(0xFF001205u));
  EXPECT_EQ(drawer.AdjustColor(ZColor(0xFF0000FFu)), ZColor(0xFFFFFF00u));
  EXPECT_EQ(drawer.GetMetric(4), 40);
  // The two axes have different factors, 2 and 3, so a mix-up of ScaleX and ScaleY cannot pass.
  EXPECT_EQ(drawer.ScaleX(3), 6);
  EXPECT_EQ(drawer.ScaleY(3), 9);
  // The font returned is not used. What matters is that index -1 reaches the style as 4.
  drawer.GetFont(-1);
  EXPECT_EQ(style.last.index, 4);
  drawer.SetStateFlags(1);
  EXPECT_EQ(drawer.GetStateFlags(), 1);
  // Called for its record only: the flags set just before must be the ones that the next query
  // carries.
  drawer.GetColor(0);
  EXPECT_EQ(style.last.flags, 1);

  // Over a window's drawer, the style stays its own and drawing moves.
  RecordingInner window;
  ZControlDrawer painting(&window, ZPoint{10, 10});
  painting.style = &style;
  // The style's answer for index 1 with flags 0. The window's own GetColor would give 0xFF000001,
  // so the two sources cannot be confused.
  EXPECT_EQ(painting.GetColor(1), ZColor(0xFF000100u));
  // The control drawer's own flags, still 0, where the window's drawer holds 3.
  EXPECT_EQ(painting.GetStateFlags(), 0);
  painting.FillRectangle(ZRect{0, 0, 1, 1}, ZColor(0xFF000000u), kDrawCopy);
  ASSERT_EQ(window.log.size(), 1u);
  // The rectangle has moved by (10,10), so drawing still goes to the window while the queries
  // above did not. The m12 is kDrawCopy.
  EXPECT_EQ(window.log[0], "FillRectangle 10,10,11,11 #ff000000 m12");
}

}  // namespace ZOffsetDrawerTest
