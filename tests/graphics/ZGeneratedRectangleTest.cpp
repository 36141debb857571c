// Generated rectangles: the slot calls of every corner type and path, the
// gradient helpers, the clip given back by "Round exterior" (also when a
// slot throws), pixels where the slots are built, and no allocation.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZGeneratedRectangle.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZRecordingDrawer.h"

namespace ZGeneratedRectangleTest {

using Lines = std::vector<std::string>;

// The top byte is the alpha: the border is opaque, the two fills are about half transparent.
constexpr ZColor kBorder(0xFF0000AAu);  // "B" in the expected lines
constexpr ZColor kFill(0x80336699u);    // "F"
constexpr ZColor kFill2(0x80112233u);   // "G"

// The values are bits, so kBoth is kWithBorder and kWithFill together.
enum Parts { kNone = 0, kWithBorder = 1, kWithFill = 2, kBoth = 3 };

// A part that is left out keeps its colour and loses only its alpha, so the painter must go by the
// alpha and not by a zero colour word. Border and fill get different draw modes, which the
// expected lines show as m1 and m15; a call that used the wrong mode would stand out. Without a
// gradient both fill colours are equal, which the painter treats as a plain fill whatever the
// gradient type says.
ZGeneratedRectangle Make(ZRect rect, int32_t type, int32_t w, int32_t k, int parts, bool gradient = false,
                         int32_t gradientType = kGradientVertical) {
  ZGeneratedRectangle r;
  r.rect = rect;
  r.borderMode = kDrawAlphaBlend;
  r.fillMode = kDrawAdd;
  r.lineWidth = w;
  r.cornerSize = k;
  r.borderColor = (parts & kWithBorder) ? kBorder : ZColor(0x000000AAu);
  r.fillColor = (parts & kWithFill) ? kFill : ZColor(0x00336699u);
  r.fillColor2 = gradient ? kFill2 : r.fillColor;
  r.gradientType = gradientType;
  r.cornerType = type;
  return r;
}

// The recorded lines with the colours written as B, F and G.
Lines Shorten(const Lines& log) {
  Lines out;
  // The line is taken by value because it is edited. Each colour is replaced until none is left,
  // and since a single letter never contains the colour word, the inner loop ends.
  for (std::string line : log) {
    for (const auto& [word, letter] : {std::pair{"#ff0000aa", "B"}, {"#80336699", "F"}, {"#80112233", "G"}})
      for (size_t at = line.find(word); at != std::string::npos; at = line.find(word))
        line.replace(at, std::string(word).size(), letter);
    out.push_back(line);
  }
  return out;
}

// An empty list of calls means that the shape must draw nothing at all.
struct Case {
  const char* name;
  ZGeneratedRectangle r;
  Lines calls;
};

// Comparing the whole log pins the order and the number of the calls as well as their arguments.
// Every case gets a new drawer, so no lines carry over.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  ZRecordingDrawer drawer;
  drawer.PaintGeneratedRectangle(c.r);
  EXPECT_EQ(Shorten(drawer.log), c.calls);
}

// Corners are inclusive: this rectangle is 20 pixels wide and 10 high.
const ZRect kWide{0, 0, 19, 9};

TEST(ZGeneratedRectangleTest, PlainPath) {
  // With w = 3 the side bars cover x 0 to 2 and 17 to 19 over the full height, and the top and
  // bottom bars take only x 3 to 16, so the corners are painted once. The fill comes before the
  // border and is inset by w: (3,3,16,6). With w = 6 that inset would give rows 6 to 3, which is
  // empty, so only the bars remain. For the extreme corners the same sums must stay within int32:
  // INT32_MIN + 3 is -2147483645.
  const Case cases[] = {
      {"nothing without border and fill", Make(kWide, kCornerNormal, 3, 0, kNone), {}},
      {"nothing without border and fill, shaped", Make(kWide, kCornerRound, 3, 6, kNone), {}},
      {"Normal w = 1: one outline", Make(kWide, kCornerNormal, 1, 0, kWithBorder), {"Rectangle (0,0,19,9) B m1"}},
      {"Normal w = 0 still outlines", Make(kWide, kCornerNormal, 0, 0, kWithBorder), {"Rectangle (0,0,19,9) B m1"}},
      {"Normal w = 3: full-height sides, bars between",
       Make(kWide, kCornerNormal, 3, 0, kWithBorder),
       {"FillRectangle (0,0,2,9) B m1", "FillRectangle (17,0,19,9) B m1", "FillRectangle (3,0,16,2) B m1",
        "FillRectangle (3,7,16,9) B m1"}},
      {"fill inside the border, plain colour: one FillRectangle",
       Make(kWide, kCornerNormal, 3, 0, kBoth, false, kGradientHorizontalDouble),
       {"FillRectangle (3,3,16,6) F m15", "FillRectangle (0,0,2,9) B m1", "FillRectangle (17,0,19,9) B m1",
        "FillRectangle (3,0,16,2) B m1", "FillRectangle (3,7,16,9) B m1"}},
      {"fill without a border takes the whole rectangle", Make(kWide, kCornerNormal, 3, 0, kWithFill),
       {"FillRectangle (0,0,19,9) F m15"}},
      {"gradient fill", Make(kWide, kCornerNormal, 1, 0, kBoth, true, kGradientVerticalInverted),
       {"FillRectangleGradient (1,1,18,8) G F 2 m15", "Rectangle (0,0,19,9) B m1"}},
      {"gradient type 8 fills nothing, the border stays", Make(kWide, kCornerNormal, 1, 0, kBoth, true, 8),
       {"Rectangle (0,0,19,9) B m1"}},
      {"Round with k = 0 takes the plain path", Make(kWide, kCornerRound, 1, 0, kWithBorder),
       {"Rectangle (0,0,19,9) B m1"}},
      {"Round exterior with w = 1 takes the plain path", Make(kWide, kCornerRoundExterior, 1, 0, kWithBorder),
       {"Rectangle (0,0,19,9) B m1"}},
      {"left line, w = 1", Make(kWide, kCornerRoundLeftLine, 1, 0, kBoth),
       {"FillRectangle (1,1,18,8) F m15", "FillRectangle (0,1,0,8) B m1"}},
      // A border of width 0 is no bar: FillRectangle would draw (l - 1, l).
      {"left line, w = 0", Make(kWide, kCornerRoundLeftLine, 0, 0, kBoth), {"FillRectangle (0,0,19,9) F m15"}},
      // A border wider than half the rectangle leaves no room for the fill.
      {"Normal w = 6 on a 10-high rectangle",
       Make(kWide, kCornerNormal, 6, 0, kBoth),
       {"FillRectangle (0,0,5,9) B m1", "FillRectangle (14,0,19,9) B m1", "FillRectangle (6,0,13,5) B m1",
        "FillRectangle (6,4,13,9) B m1"}},
      {"any int32 corners",
       Make(ZRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, kCornerNormal, 3, 0, kBoth),
       {"FillRectangle (-2147483645,-2147483645,2147483644,2147483644) F m15",
        "FillRectangle (-2147483648,-2147483648,-2147483646,2147483647) B m1",
        "FillRectangle (2147483645,-2147483648,2147483647,2147483647) B m1",
        "FillRectangle (-2147483645,-2147483648,2147483644,-2147483646) B m1",
        "FillRectangle (-2147483645,2147483645,2147483644,2147483647) B m1"}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(ZGeneratedRectangleTest, LineTypesDrawOnlyTheirLines) {
  struct LineCase {
    int32_t type;
    Lines bars;
  };
  // The bars run between the insets: with w = 2 the left one covers x 0 to 1 but only y 2 to 7.
  // The 2 by 2 squares at the corners stay undrawn.
  const std::string left = "FillRectangle (0,2,1,7) B m1", right = "FillRectangle (18,2,19,7) B m1",
                    top = "FillRectangle (2,0,17,1) B m1", bottom = "FillRectangle (2,8,17,9) B m1";
  const LineCase cases[] = {{kCornerRoundLeftLine, {left}},      {kCornerRoundRightLine, {right}},
                            {kCornerRoundLeftRightLine, {left, right}}, {kCornerRoundTopLine, {top}},
                            {kCornerRoundBottomLine, {bottom}},  {kCornerRoundTopBottomLine, {top, bottom}}};
  for (const LineCase& c : cases) {
    // The fill is inset by w on all four sides for each of these types, also on sides that have no
    // line.
    Lines expected{"FillRectangle (2,2,17,7) F m15"};
    expected.insert(expected.end(), c.bars.begin(), c.bars.end());
    Check({kCornerTypeNames[c.type], Make(kWide, c.type, 2, 0, kBoth), expected});
  }
}

TEST(ZGeneratedRectangleTest, ShapedPath) {
  // The outlined octagon repeats its first point (0,4) to close the line, which the filled one
  // does not need. For the wider triangle border the side bars run from k + 1 = 5 down to 19 - 5 =
  // 14; on the low rectangle that would be 5 to 4, so they are left out. Round is given a gradient
  // here and is still filled with the first colour alone. In the triangle exterior, row i of the
  // bevel runs from x = 2 - i to 16 + i, drawn in pairs from the top and the bottom edge inwards.
  const Case cases[] = {
      {"Round k = 6: one rounded fill and outline whatever w",
       Make(kWide, kCornerRound, 3, 6, kBoth, true),
       {"FillRoundRectangle (0,0,19,9) 6 F m15", "RoundRectangle (0,0,19,9) 6 B m1"}},
      {"Triangle w = 1, k = 4: the octagon, closed for the outline",
       Make(kWide, kCornerTriangle, 1, 4, kBoth),
       {"FillPolygon [(0,4)(0,5)(4,9)(15,9)(19,5)(19,4)(15,0)(4,0)] F m15 (0,0)",
        "PolyLine [(0,4)(0,5)(4,9)(15,9)(19,5)(19,4)(15,0)(4,0)(0,4)] penB/1/m1 (0,0)"}},
      {"Triangle w = 2, k = 4: inner octagon, corner quadrilaterals, bars",
       Make(ZRect{0, 0, 19, 19}, kCornerTriangle, 2, 4, kBoth),
       {"FillPolygon [(2,4)(2,15)(4,17)(15,17)(18,15)(18,4)(15,1)(4,1)] F m15 (0,0)",
        "FillPolygon [(0,4)(2,4)(5,2)(5,0)] B m1 (0,0)", "FillPolygon [(0,14)(2,14)(5,17)(5,19)] B m1 (0,0)",
        "FillPolygon [(19,14)(17,14)(15,17)(15,19)] B m1 (0,0)", "FillPolygon [(19,4)(17,4)(15,2)(15,0)] B m1 (0,0)",
        "FillRectangle (0,5,1,14) B m1", "FillRectangle (18,5,19,14) B m1", "FillRectangle (5,0,14,1) B m1",
        "FillRectangle (5,18,14,19) B m1"}},
      // On a rectangle 10 high the cuts meet: no side bars are left.
      {"Triangle w = 2, k = 4, low",
       Make(kWide, kCornerTriangle, 2, 4, kWithBorder),
       {"FillPolygon [(0,4)(2,4)(5,2)(5,0)] B m1 (0,0)", "FillPolygon [(0,4)(2,4)(5,7)(5,9)] B m1 (0,0)",
        "FillPolygon [(19,4)(17,4)(15,7)(15,9)] B m1 (0,0)", "FillPolygon [(19,4)(17,4)(15,2)(15,0)] B m1 (0,0)",
        "FillRectangle (5,0,14,1) B m1", "FillRectangle (5,8,14,9) B m1"}},
      {"Triangle w >= k: the inset fill and no border", Make(kWide, kCornerTriangle, 4, 3, kBoth),
       {"FillRectangle (4,4,15,5) F m15"}},
      {"Triangle exterior w = 3",
       Make(kWide, kCornerTriangleExterior, 3, 0, kWithBorder),
       {"FillRectangle (2,0,16,0) B m1", "FillRectangle (2,9,16,9) B m1", "FillRectangle (1,1,17,1) B m1",
        "FillRectangle (1,8,17,8) B m1", "FillRectangle (0,2,18,2) B m1", "FillRectangle (0,7,18,7) B m1",
        "FillRectangle (0,3,2,6) B m1", "FillRectangle (17,3,19,6) B m1"}},
      {"Round exterior w = 3: four clipped quarter discs, the clip back, the bars",
       Make(kWide, kCornerRoundExterior, 3, 0, kBoth),
       {"FillRectangle (3,3,16,6) F m15", "SetClipRect (0,0,2,2)", "FillCircle (3,3) 3 B m1",
        "SetClipRect (0,7,2,9)", "FillCircle (3,6) 3 B m1", "SetClipRect (17,7,19,9)", "FillCircle (16,6) 3 B m1",
        "SetClipRect (17,0,19,2)", "FillCircle (16,3) 3 B m1", "SetClipRect (0,0,199,199)",
        "FillRectangle (0,3,2,6) B m1", "FillRectangle (17,3,19,6) B m1", "FillRectangle (3,0,16,2) B m1",
        "FillRectangle (3,7,16,9) B m1"}},
      {"shaped types above 10 draw their fill only", Make(kWide, 11, 3, 0, kBoth), {"FillRectangle (3,3,16,6) F m15"}},
  };
  // For the round exterior, each clip keeps just the corner square of a full circle: (0,0,2,2)
  // around a disc centred on (3,3) leaves its upper left quarter. The clip has to be given back
  // before the bars, which lie outside those squares.
  for (const Case& c : cases) Check(c);
}

// Rows of the bevelled bars that lie beyond the clip are not walked: a
// border of any width is a bounded number of calls. (Side bars inset by
// more than half the height are empty and left out.)
TEST(ZGeneratedRectangleTest, TriangleExteriorWalksOnlyRowsTheClipCanShow) {
  ZRecordingDrawer drawer;
  drawer.clip = ZRect{0, 0, 49, 49};
  drawer.PaintGeneratedRectangle(Make(kWide, kCornerTriangleExterior, INT32_MAX, 0, kWithBorder));
  // Rows t + i reach the clip's bottom at i = 49, rows b - i its top at i = 9.
  ASSERT_EQ(drawer.log.size(), 2u * 50u);
  // Each step logs a top row and a bottom row, so entry 98 is the top row of step 49. Its ends are
  // w - 1 - 49 = 2147483597 and 19 - (w - 49) = -2147483579, recorded in ascending order; neither
  // may overflow on the way.
  EXPECT_EQ(drawer.log[98], "FillRectangle (-2147483579,49,2147483597,49) #ff0000aa m1");

  ZRecordingDrawer unseen;
  // The right and bottom edges lie before the left and top ones, so the clip is empty and none of
  // the 5000 rows may be drawn.
  unseen.clip = ZRect{0, 0, -1, -1};
  unseen.PaintGeneratedRectangle(Make(kWide, kCornerTriangleExterior, 5000, 0, kWithBorder));
  EXPECT_TRUE(unseen.log.empty());
}

TEST(ZGeneratedRectangleTest, RoundExteriorSkipsCornersOutsideTheClip) {
  ZRecordingDrawer drawer;
  // The clip begins at x = 10, so both left corner squares, x 0 to 2, are left out together with
  // their clip changes. The bars are not filtered this way: the left one is still called, although
  // it lies outside the clip.
  drawer.clip = ZRect{10, 0, 199, 199};
  drawer.PaintGeneratedRectangle(Make(kWide, kCornerRoundExterior, 3, 0, kWithBorder));
  EXPECT_EQ(Shorten(drawer.log),
            (Lines{"SetClipRect (17,7,19,9)", "FillCircle (16,6) 3 B m1", "SetClipRect (17,0,19,2)",
                   "FillCircle (16,3) 3 B m1", "SetClipRect (10,0,199,199)", "FillRectangle (0,3,2,6) B m1",
                   "FillRectangle (17,3,19,6) B m1", "FillRectangle (3,0,16,2) B m1",
                   "FillRectangle (3,7,16,9) B m1"}));
}

TEST(ZGeneratedRectangleTest, RoundExteriorGivesTheClipBackWhenASlotThrows) {
  struct Throwing : ZRecordingDrawer {
    // The override throws without recording, so the log below holds only the clip changes around
    // the failed call.
    void FillCircle(ZPoint, int32_t, ZColor, ZDrawMode) override { throw std::runtime_error("slot failed"); }
  };
  Throwing drawer;
  // A clip other than the recorder's usual one shows that the previous value is restored and not
  // some default.
  drawer.clip = ZRect{1, 1, 150, 150};
  EXPECT_THROW(drawer.PaintGeneratedRectangle(Make(ZRect{5, 5, 40, 30}, kCornerRoundExterior, 4, 0, kWithBorder)),
               std::runtime_error);
  // The clip itself proves the restoration; the log adds that no further corner or bar was drawn
  // after the failure.
  EXPECT_EQ(drawer.clip, (ZRect{1, 1, 150, 150}));
  EXPECT_EQ(drawer.log, (Lines{"SetClipRect (5,5,8,8)", "SetClipRect (1,1,150,150)"}));
}

TEST(ZGeneratedRectangleTest, GradientTypesByName) {
  struct GradientCase {
    int32_t type;
    ZRect rect;
    Lines calls;
  };
  // Six rows and ten columns split evenly. The vertical double types meet at row (0 + 5) / 2 = 2
  // and go on from row 3, the horizontal ones end their first half at column 4. Every odd type is
  // the even one before it with the two colours swapped.
  const ZRect r{0, 0, 9, 5};
  const GradientCase cases[] = {
      {0, r, {"FillRectangleGradient (0,0,9,5) F G 2 m15"}},
      {1, r, {"FillRectangleGradient (0,0,9,5) G F 2 m15"}},
      {2, r, {"FillRectangleGradient (0,0,9,2) F G 2 m15", "FillRectangleGradient (0,3,9,5) G F 2 m15"}},
      {3, r, {"FillRectangleGradient (0,0,9,2) G F 2 m15", "FillRectangleGradient (0,3,9,5) F G 2 m15"}},
      {4, r, {"FillRectangleGradient (0,0,9,5) F G 1 m15"}},
      {5, r, {"FillRectangleGradient (0,0,9,5) G F 1 m15"}},
      {6, r, {"FillRectangleGradient (0,0,4,5) F G 1 m15", "FillRectangleGradient (5,0,9,5) G F 1 m15"}},
      {7, r, {"FillRectangleGradient (0,0,4,5) G F 1 m15", "FillRectangleGradient (5,0,9,5) F G 1 m15"}},
      {8, r, {}},
      {-1, r, {}},
      // The middle row truncates toward zero.
      {2, {-9, -5, 0, 0}, {"FillRectangleGradient (-9,-5,0,-2) F G 2 m15", "FillRectangleGradient (-9,-1,0,0) G F 2 m15"}},
      // One row: the second half is empty and not drawn swapped over the first.
      {2, {0, 3, 9, 3}, {"FillRectangleGradient (0,3,9,3) F G 2 m15"}},
      {0, {9, 0, 0, 5}, {}},
  };
  for (const GradientCase& c : cases) {
    // Types outside the known range have no entry in the name table, so they must not be used as
    // an index.
    SCOPED_TRACE(c.type < 0 || c.type >= kGradientTypeCount ? "unknown" : kGradientTypeNames[c.type]);
    ZRecordingDrawer drawer;
    drawer.FillRectangleGradientByType(c.rect, kFill, kFill2, static_cast<ZGradientType>(c.type), kDrawAdd);
    EXPECT_EQ(Shorten(drawer.log), c.calls);
  }
}

TEST(ZGeneratedRectangleTest, MirroredGradientCalls) {
  struct MirrorCase {
    int32_t direction;
    Lines calls;
  };
  // Direction 2 splits the height; 1 and 0 both split the width. The direction is handed on
  // unchanged to both halves, and the second half swaps the colours so that they meet in the
  // middle.
  const MirrorCase cases[] = {
      {2, {"FillRectangleGradient (0,0,9,2) F G 2 m15", "FillRectangleGradient (0,3,9,5) G F 2 m15"}},
      {1, {"FillRectangleGradient (0,0,4,5) F G 1 m15", "FillRectangleGradient (5,0,9,5) G F 1 m15"}},
      {0, {"FillRectangleGradient (0,0,4,5) F G 0 m15", "FillRectangleGradient (5,0,9,5) G F 0 m15"}},
  };
  for (const MirrorCase& c : cases) {
    SCOPED_TRACE(c.direction);
    ZRecordingDrawer drawer;
    drawer.FillRectangleMirroredGradient(ZRect{0, 0, 9, 5}, kFill, kFill2, c.direction, kDrawAdd);
    EXPECT_EQ(Shorten(drawer.log), c.calls);
  }
}

TEST(ZGeneratedRectangleTest, MirroredGradientPixelsRunFromTheEdgeToTheMiddleAndBack) {
  ZBitmap target(6, 11);
  ZDrawerToZBitmap drawer(&target);
  const ZColor edge(0xFF000000u), middle(0xFFFFFFFFu);
  // The middle row is (0 + 10) / 2 = 5, so the halves have six and five rows. Each half reaches
  // its end colours exactly, which is why rows 5 and 6 are both the middle colour.
  drawer.FillRectangleMirroredGradient(ZRect{0, 0, 5, 10}, edge, middle, 2, kDrawCopy);
  // Rows 0..5 run edge to middle, rows 6..10 middle back to edge.
  EXPECT_EQ(target.Pixel(3, 0), edge.Word());
  EXPECT_EQ(target.Pixel(3, 5), middle.Word());
  EXPECT_EQ(target.Pixel(3, 6), middle.Word());
  EXPECT_EQ(target.Pixel(3, 10), edge.Word());
  for (int32_t y = 1; y <= 10; ++y) {
    // Both colours are greys, so one channel is enough to compare brightness.
    const uint32_t above = target.Pixel(0, y - 1) & 0xFFu, here = target.Pixel(0, y) & 0xFFu;
    // Row 6 falls in neither comparison because it equals row 5.
    if (y <= 5) {
      EXPECT_GT(here, above) << y;
    }
    if (y >= 7) {
      EXPECT_LT(here, above) << y;
    }
    // The colour changes along y only, so each row must be uniform.
    for (int32_t x = 1; x < 6; ++x) EXPECT_EQ(target.Pixel(x, y), target.Pixel(0, y));
  }
}

// Pixels of the shapes whose slots the software drawer has: '#' border,
// 'o' fill, '.' untouched.
void ExpectPicture(const ZGeneratedRectangle& r, const std::vector<std::string>& picture) {
  // The picture sets the size of the bitmap. It needs at least one row, and all its rows must have
  // the same length.
  const int32_t h = static_cast<int32_t>(picture.size()), w = static_cast<int32_t>(picture[0].size());
  ZBitmap target(w, h);
  target.Fill(ZColor(0xFF000000u));
  ZDrawerToZBitmap drawer(&target);
  // Both modes become a plain copy, so the half-transparent fill arrives as its exact colour word
  // and can be recognised. Blended with the background it would match none of the known colours.
  ZGeneratedRectangle copy = r;
  copy.borderMode = copy.fillMode = kDrawCopy;
  drawer.PaintGeneratedRectangle(copy);
  std::vector<std::string> shown(h, std::string(w, '?'));
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = target.Pixel(x, y);
      // Any other colour shows as '?', which no expected picture contains, so a stray blend fails
      // the comparison and is visible in the printed rows.
      shown[y][x] = p == r.borderColor.Word() ? '#' : p == r.fillColor.Word() ? 'o' : p == 0xFF000000u ? '.' : '?';
    }
  EXPECT_EQ(shown, picture);
}

TEST(ZGeneratedRectangleTest, SoftwarePixelsOfTheRectangularShapes) {
  SCOPED_TRACE("Triangle exterior: (19, 2) stays undrawn while (0, 2) is drawn");
  ExpectPicture(Make(kWide, kCornerTriangleExterior, 3, 0, kBoth),
                {"..###############...", ".#################..", "###################.",
                 "###oooooooooooooo###", "###oooooooooooooo###", "###oooooooooooooo###",
                 "###oooooooooooooo###", "###################.", ".#################..",
                 "..###############..."});
  // The rectangle starts at (1, 1) and ends one pixel before the edges of the 10 by 7 picture, so
  // drawing outside it would disturb the untouched margin.
  ExpectPicture(Make(ZRect{1, 1, 8, 5}, kCornerNormal, 2, 0, kBoth),
                {"..........", ".########.", ".########.", ".##oooo##.", ".########.", ".########.", ".........."});
  ExpectPicture(Make(ZRect{1, 1, 8, 5}, kCornerNormal, 1, 0, kBoth),
                {"..........", ".########.", ".#oooooo#.", ".#oooooo#.", ".#oooooo#.", ".########.", ".........."});
  // With w = 2 the bars and the fill are cut to x 3 to 6. The bars take rows 1 to 2 and 4 to 5,
  // which leaves row 3 alone for the fill; the sides and corners stay untouched.
  ExpectPicture(Make(ZRect{1, 1, 8, 5}, kCornerRoundTopBottomLine, 2, 0, kBoth),
                {"..........", "...####...", "...####...", "...oooo...", "...####...", "...####...", ".........."});
}

TEST(ZGeneratedRectangleTest, NoAllocationInTenThousandRectanglesOfEveryType) {
  ZBitmap target(40, 30);
  ZDrawerToZBitmap drawer(&target);
  std::vector<ZGeneratedRectangle> shapes;
  // Every corner type is combined with four border widths and three corner sizes. The sum w + k
  // varies the fill: odd sums use two colours, even ones a plain fill. It also serves as gradient
  // type and runs from 1 to 10, so types that fill nothing are passed too.
  for (int32_t type = 0; type < kCornerTypeCount; ++type)
    for (int32_t w = 1; w <= 4; ++w)
      for (int32_t k : {0, 3, 6}) shapes.push_back(Make(ZRect{2, 3, 37, 26}, type, w, k, kBoth, (w + k) % 2 == 1, w + k));
  int32_t drawn = 0;
  // Counting starts after the bitmap, the drawer and the growing list of shapes have made their
  // own allocations, so only the painting is measured.
  ZAllocationScope scope;
  // The limit is tested after a full pass over the shapes, so drawn may end a little above 10000
  // and no type is cut off.
  while (drawn < 10000)
    for (const ZGeneratedRectangle& shape : shapes) {
      drawer.PaintGeneratedRectangle(shape);
      ++drawn;
    }
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZGeneratedRectangleTest
