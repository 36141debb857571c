// The one-pixel outlines of the software drawer's Rectangle: the top and
// bottom rows whole, the columns between them, so that no corner is
// combined twice but a rectangle one row high or one column wide combines
// its pixels twice; every mode's arithmetic; and the clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/ZException.h"
#include "core/ZString.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "tests/support/ZAllocationCounter.h"
#include "tests/support/ZDrawModeModel.h"
#include "tests/support/ZTestImage.h"
#include "tests/support/ZReportCapture.h"

namespace ZRectangleOutlineTest {

// The outline's pixels in the order they are combined: top row, bottom
// row, and, for three rows or more, left column, right column, each run
// clipped.
std::vector<ZPoint> OutlineSequence(ZRect r, ZRect clip) {
  // The two axes are ordered separately, so a rectangle given from any of its four corners yields
  // the same sequence. The clip is taken as already ordered.
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  std::vector<ZPoint> seq;
  // Both rows go in even when top equals bottom. That is how a rectangle one row high gets each of
  // its pixels listed twice, first for the top row and again for the bottom.
  for (int32_t y : {r.top, r.bottom})
    for (int32_t x = std::max(r.left, clip.left); x <= std::min(r.right, clip.right); ++x)
      if (y >= clip.top && y <= clip.bottom) seq.push_back({x, y});
  // The subtraction is done in 64 bits because a height from INT32_MIN to INT32_MAX would overflow
  // 32. Leaving here also protects the loops below: top + 1 and bottom - 1 cannot overflow once at
  // least one row lies between the two.
  if (int64_t{r.bottom} - r.top < 2) return seq;
  // With left equal to right the same column is walked twice. For {4, 1, 4, 5} rows 2 to 4 come
  // out twice, while the ends (4, 1) and (4, 5) were listed once each by the row loop.
  for (int32_t x : {r.left, r.right})
    for (int32_t y = std::max(r.top + 1, clip.top); y <= std::min(r.bottom - 1, clip.bottom); ++y)
      if (x >= clip.left && x <= clip.right) seq.push_back({x, y});
  return seq;
}

// How many times each pixel of a small picture is combined, read from an
// AlphaBlend at alpha 128 of white on black: 0, 1 or 2 (as digits by row).
std::string Combined(ZRect rect, ZRect clip = ZRect{0, 0, 9, 9}) {
  ZBitmap b(10, 10);
  b.Fill(ZColor(0xFF000000u));
  b.SetClipRect(clip);
  ZDrawerToZBitmap(&b).Rectangle(rect, ZColor(0x80FFFFFFu), kDrawAlphaBlend);
  // White at half strength over black gives about half grey, and a second pass gives about three
  // quarters, so the two results differ and the number of passes can be read back from the colour
  // alone.
  const uint32_t once = ZDrawModeModel::Pixel(kDrawAlphaBlend, 0xFF000000u, 0x80FFFFFFu, 128);
  const uint32_t twice = ZDrawModeModel::Pixel(kDrawAlphaBlend, once, 0x80FFFFFFu, 128);
  std::string s;
  for (int32_t y = 0; y < 10; ++y) {
    for (int32_t x = 0; x < 10; ++x) {
      const uint32_t p = b.Pixel(x, y);
      // A pixel that matches none of the three known values becomes '?', which no expected picture
      // contains, so wrong arithmetic fails the comparison just as a wrong count does.
      s += p == 0xFF000000u ? '0' : (p == once ? '1' : (p == twice ? '2' : '?'));
    }
    s += '\n';
  }
  return s;
}

// The expected digits: rows of text, '.' for 0.
std::string Picture(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* row : rows) {
    // Digits pass through unchanged, and each row ends in a newline as in Combined, so the two
    // strings compare directly and a failure prints as two small pictures.
    for (const char* c = row; *c != 0; ++c) s += *c == '.' ? '0' : *c;
    s += '\n';
  }
  return s;
}

TEST(ZRectangleOutlineTest, TheOutlineCombinesEachPixelOnceAndThinOnesTwice) {
  struct Case {
    const char* what;
    ZRect rect;
    ZRect clip;
    std::string want;
  };
  const ZRect all{0, 0, 9, 9};
  const std::string box = Picture({"..........", "..........", "..........", "..11111...", "..1...1...",
                                   "..1...1...", "..1...1...", "..11111...", "..........", ".........."});
  // Rectangles and clips include their right and bottom edges. In the case where the clip cuts,
  // the rectangle spans 1 to 8 but the clip starts at column 3 and ends at row 5, so the left
  // column and the bottom row vanish and the top row keeps columns 3 to 8.
  const Case cases[] = {
      {"a box", {2, 3, 6, 7}, all, box},
      {"the same from the other corners", {6, 7, 2, 3}, all, box},
      {"one row: combined twice", {2, 5, 6, 5}, all,
       Picture({"..........", "..........", "..........", "..........", "..........", "..22222...", "..........",
                "..........", "..........", ".........."})},
      {"two rows: no columns", {2, 5, 6, 6}, all,
       Picture({"..........", "..........", "..........", "..........", "..........", "..11111...", "..11111...",
                "..........", "..........", ".........."})},
      {"one column: its inner pixels twice", {4, 1, 4, 5}, all,
       Picture({"..........", "....1.....", "....2.....", "....2.....", "....2.....", "....1.....", "..........",
                "..........", "..........", ".........."})},
      {"one pixel: twice", {7, 8, 7, 8}, all,
       Picture({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                "..........", ".......2..", ".........."})},
      {"wider than the clip: rows only", {-5, 2, 20, 8}, all,
       Picture({"..........", "..........", "1111111111", "..........", "..........", "..........", "..........",
                "..........", "1111111111", ".........."})},
      {"the clip cuts rows and columns", {1, 1, 8, 8}, {3, 0, 9, 5},
       Picture({"..........", "...111111.", "........1.", "........1.", "........1.", "........1.", "..........",
                "..........", "..........", ".........."})},
      {"the widest rectangle: all outside", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, all,
       Picture({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
                "..........", "..........", ".........."})},
  };
  for (const Case& c : cases) EXPECT_EQ(Combined(c.rect, c.clip), c.want) << c.what;
}

// Every mode is the model's arithmetic at A = the colour's alpha applied
// along the outline's sequence (Copy: the colour word).
TEST(ZRectangleOutlineTest, EveryModeCombinesTheOutlineAsTheModelSays) {
  ZBitmap before(30, 24);
  testsupport::FillPatterned(before, 21, false);
  const ZRect clip{2, 1, 26, 20};
  // In turn: a plain box, a single row running past both sides of the clip, a single column
  // running past its top and bottom, a box with swapped corners whose left column 1 falls outside
  // the clip, and a two by two square that has no inner rows.
  const ZRect rects[] = {{4, 3, 20, 15}, {-3, 5, 40, 5}, {10, -4, 10, 30}, {25, 18, 1, 2}, {6, 6, 7, 7}};
  for (int32_t mode = 1; mode < kDrawModeCount; ++mode)
    for (uint32_t colour : {0xFF30C060u, 0x80F08010u, 0x01102030u, 0x00FFFFFFu})
      for (const ZRect& r : rects) {
        // Both bitmaps start from the same pattern. The model needs no clip of its own, because
        // OutlineSequence has already dropped the pixels outside it.
        ZBitmap target(before), model(before);
        target.SetClipRect(clip);
        ZDrawerToZBitmap(&target).Rectangle(r, ZColor(colour), static_cast<ZDrawMode>(mode));
        // The model is updated in place, so a pixel listed twice is combined the second time with
        // its own first result. Reading from the untouched picture instead would give wrong values
        // for the thin rectangles.
        for (ZPoint p : OutlineSequence(r, clip))
          model.SetPixel(p.x, p.y,
                         mode == kDrawCopy ? colour
                                           : ZDrawModeModel::Pixel(mode, model.Pixel(p.x, p.y), colour, colour >> 24));
        ASSERT_TRUE(testsupport::SamePixels(target, model))
            << kDrawModeNames[mode] << " " << std::hex << colour << std::dec << " " << r.left << "," << r.top << ","
            << r.right << "," << r.bottom;
      }
}

// The Copy loop called on the bitmap itself, as the graph editors frame a
// picture: the colour word, alpha 0 included, and the bitmap's clip.
TEST(ZRectangleOutlineTest, TheBitmapsOwnCopyOutlineFramesWithoutADrawer) {
  ZBitmap b(8, 6);
  b.Fill(ZColor(0xFF808080u));
  b.SetClipRect(ZRect{0, 0, 6, 5});
  const ZColor colour(0x00123456u);
  // The corners are swapped on purpose: this call must order them itself. The ordered rectangle is
  // {0, 0, 7, 5}, which covers the whole bitmap.
  b.RectangleCopy(ZRect{7, 5, 0, 0}, &colour);
  for (int32_t y = 0; y < 6; ++y)
    for (int32_t x = 0; x < 8; ++x) {
      // Column 7 is the rectangle's right edge but lies beyond the clip's right edge at 6. So no
      // right column appears, and the top and bottom rows stop at 6.
      const bool edge = (y == 0 || y == 5 || x == 0) && x <= 6;
      EXPECT_EQ(b.Pixel(x, y), edge ? 0x00123456u : 0xFF808080u) << x << "," << y;
    }
}

TEST(ZRectangleOutlineTest, TheOutlineLeavesTheLineRunAndPensAlone) {
  ZBitmap b(10, 10);
  ZDrawerToZBitmap drawer(&b);
  drawer.LineTo(ZPoint{3, 3}, ZPen{ZColor(0xFF000000u), 1, kDrawCopy});
  // The fractions cannot come from the rectangle's whole-number corners, so an outline that moved
  // this pen would show in the comparison below.
  b.penF = ZPointF{1.5, 2.5};
  drawer.Rectangle(ZRect{1, 1, 8, 8}, ZColor(0xFF00FF00u), kDrawCopy);
  EXPECT_EQ(drawer.lineRun, 1);
  EXPECT_EQ((ZPoint{b.penX, b.penY}), (ZPoint{3, 3}));
  EXPECT_EQ(b.penF, (ZPointF{1.5, 2.5}));
}

// Draws the real outline and then throws, which lets a test see both how Rectangle deals with the
// exception and what remains on the bitmap.
class FailingOutlineDrawer : public ZDrawerToZBitmap {
 public:
  using ZDrawerToZBitmap::ZDrawerToZBitmap;
  // Selects the exception: a ZException when true, a std::runtime_error when false.
  bool frameworkError = false;

 protected:
  void RectangleUnguarded(ZRect rect, ZColor color, ZDrawMode mode) override {
    ZDrawerToZBitmap::RectangleUnguarded(rect, color, mode);
    if (frameworkError) throw ZException(ZString("stop"));
    throw std::runtime_error("broken");
  }
};

TEST(ZRectangleOutlineTest, AnOutlineThatRaisesIsReportedAndKeepsItsPixels) {
  ZReportCapture capture;
  ZBitmap b(10, 10);
  b.Fill(ZColor(0xFF000000u));
  FailingOutlineDrawer drawer(&b);
  drawer.Rectangle(ZRect{1, 1, 5, 5}, ZColor(0xFFFFFFFFu), kDrawCopy);
  drawer.frameworkError = true;
  drawer.Rectangle(ZRect{1, 1, 5, 5}, ZColor(0xFFFFFFFFu), kDrawCopy);
  // Both calls throw, yet exactly one report is expected. Neither exception may leave Rectangle,
  // since that would end the test before this line.
  EXPECT_EQ(capture.Reports(), (std::vector<std::u16string>{u"SYSTEM EXCEPTION! ZDrawerToZBitmap::Rectangle"}));
  // This pixel is on the left column, between the top and bottom rows, so it shows that the
  // columns as well as the rows were drawn and kept.
  EXPECT_EQ(b.Pixel(1, 3), 0xFFFFFFFFu);
}

TEST(ZRectangleOutlineTest, OutlinesAllocateNothing) {
  ZBitmap b(64, 64);
  testsupport::FillPatterned(b, 4, false);
  ZDrawerToZBitmap drawer(&b);
  // Opened after the bitmap and the drawer exist, so that their own allocations stay out of the
  // count.
  ZAllocationScope scope;
  // The range runs one past the valid modes at both ends, so the calls with an unknown mode must
  // not allocate either. The rectangle has swapped corners and reaches column -3, which brings
  // ordering and clipping into the measurement.
  for (int32_t mode = -1; mode <= kDrawModeCount; ++mode)
    drawer.Rectangle(ZRect{50, 60, -3, 2}, ZColor(0x90A0B0C0u), static_cast<ZDrawMode>(mode));
  EXPECT_EQ(scope.Count(), 0);
}

}  // namespace ZRectangleOutlineTest
