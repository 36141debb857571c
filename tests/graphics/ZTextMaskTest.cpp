/*
 * Checks 8-bit coverage masks in steps that build on each other: adding one mask to another,
 * turning a mask by 90 degrees, and rendering text. The mask tests compare whole byte arrays with
 * values worked out by hand; the text tests compare with the font's own glyph masks and with a
 * horizontal rendering passed through the rotations. Rectangles include their last row and column,
 * so {0, 0, 1, 1} covers four pixels.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZFont.h"
#include "graphics/ZTextLayout.h"
#include "graphics/ZVerticalTextMask.h"
#include "tests/support/ZTestFonts.h"

namespace text_mask_test {

namespace {

// Takes the rows from the top; bytes must hold exactly width * height values, since std::copy
// checks nothing against the mask. SetSize comes first so that Coverage() points at storage of the
// new size.
void SetMask(ZAlphaMask& mask, int32_t width, int32_t height, const std::vector<uint8_t>& bytes) {
  mask.SetSize(width, height);
  std::copy(bytes.begin(), bytes.end(), mask.Coverage());
}

std::vector<uint8_t> BytesOf(const ZAlphaMask& mask) {
  return std::vector<uint8_t>(mask.Coverage(), mask.Coverage() + int64_t{mask.Width()} * mask.Height());
}

// Both top and bottom are included, so 0 to 10 sums eleven rows.
int64_t SumOf(const ZAlphaMask& mask, int32_t top, int32_t bottom) {
  int64_t sum = 0;
  for (int32_t y = top; y <= bottom; ++y)
    for (int32_t x = 0; x < mask.Width(); ++x) sum += mask.Value(x, y);
  return sum;
}

TEST(ZAlphaMaskAddTest, CoverageAddsUpSaturatesAndIsClippedWithTheSourcePosition) {
  ZAlphaMask source;
  SetMask(source, 2, 2, {200, 100, 0, 255});
  struct Case {
    const char* name;
    ZRect rect;
    int32_t sourceX;
    int32_t sourceY;
    uint8_t coverage;
    bool invert;
    int times;
    std::vector<uint8_t> expected;  // a 3 x 3 mask, all 0 before
  };
  // At coverage 127 the values 200 and 100 become 100 and 50; truncating v * 127 / 255 would give
  // 99 and 49, so the rounding is pinned too. With a rectangle starting at column -1, clipping
  // drops source column 0 along with it, and target column 0 receives source column 1, hence 100
  // and 255.
  const Case cases[] = {
      {"copy at full coverage", {0, 0, 1, 1}, 0, 0, 255, false, 1, {200, 100, 0, 0, 255, 0, 0, 0, 0}},
      {"twice: adds and stops at 255", {1, 1, 2, 2}, 0, 0, 255, false, 2, {0, 0, 0, 0, 255, 200, 0, 0, 255}},
      {"half coverage", {0, 0, 1, 1}, 0, 0, 127, false, 1, {100, 50, 0, 0, 127, 0, 0, 0, 0}},
      {"inverted", {0, 0, 1, 1}, 0, 0, 255, true, 1, {55, 155, 0, 255, 0, 0, 0, 0, 0}},
      {"left of the mask: the source moves", {-1, 0, 0, 1}, 0, 0, 255, false, 1, {100, 0, 0, 255, 0, 0, 0, 0, 0}},
      {"negative source position", {0, 0, 2, 2}, -1, -1, 255, false, 1, {0, 0, 0, 0, 200, 100, 0, 0, 255}},
      {"beyond the source", {2, 2, 5, 5}, 1, 1, 255, false, 1, {0, 0, 0, 0, 0, 0, 0, 0, 255}},
      {"empty rectangle", {1, 1, 0, 0}, 0, 0, 255, false, 1, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZAlphaMask target;
  SetMask(target, 3, 3, std::vector<uint8_t>(9, 0));
    for (int i = 0; i < c.times; ++i) target.AddMask(c.rect, source, c.sourceX, c.sourceY, c.coverage, c.invert);
    EXPECT_EQ(BytesOf(target), c.expected);
  }
}

TEST(ZAlphaMaskAddTest, ASourceWithRowRunsIsReadAlongItsRunsAlone) {
  ZAlphaMask source;
  SetMask(source, 3, 3, {9, 9, 9, 9, 9, 9, 9, 9, 9});
  // A run is a row with its first and last column. As every source byte is 9, a reader ignoring
  // the runs would still pass the first call below and fail the second, where columns 1 and 2 of
  // row 0 would gain 9 as well.
  const ZAlphaMask::RowRun runs[] = {{0, 0, 0}, {1, 1, 2}, {2, 0, 2}};
  source.AttachRowRuns(runs, 3);
  ZAlphaMask target;
  SetMask(target, 3, 3, std::vector<uint8_t>(9, 0));
  target.AddMask({0, 0, 1, 1}, source, 1, 1, 255, false);  // source rows 1-2, columns 1-2
  EXPECT_EQ(BytesOf(target), (std::vector<uint8_t>{9, 9, 0, 9, 9, 0, 0, 0, 0}));
  target.AddMask({0, 0, 2, 0}, source, 0, 0, 255, false);  // row 0: only its run's column 0
  EXPECT_EQ(BytesOf(target), (std::vector<uint8_t>{18, 9, 0, 9, 9, 0, 0, 0, 0}));
  EXPECT_TRUE(target.IsChanged());
}

TEST(ZAlphaMaskRotateTest, QuarterTurnsExchangeTheSidesAndReplaceTheTarget) {
  ZAlphaMask source;
  SetMask(source, 3, 2, {1, 2, 3, 4, 5, 6});
  ZAlphaMask target;
  // Starting larger and full of 7s makes any leftover size, clip or content visible.
  SetMask(target, 5, 5, std::vector<uint8_t>(25, 7));
  source.RotateCounterClockwise(target);
  EXPECT_EQ(target.Width(), 2);
  EXPECT_EQ(target.Height(), 3);
  EXPECT_EQ(target.GetClip(), target.Bounds());
  // The last source column, 3 over 6, becomes the top row; clockwise it is the first column read
  // upwards, 4 then 1.
  EXPECT_EQ(BytesOf(target), (std::vector<uint8_t>{3, 6, 2, 5, 1, 4}));
  source.RotateClockwise(target);
  EXPECT_EQ(BytesOf(target), (std::vector<uint8_t>{4, 1, 5, 2, 6, 3}));
}

class ZTextMaskTest : public testsupport::FontFixture {
 protected:
  void SetUp() override {
    StartWith({"Roboto-Regular.ttf"});
    ZFontDescription d;
    d.family = ZString("Roboto");
    d.height = 12;
    font_.Select(d);
  }
  ZFont font_;
};

TEST_F(ZTextMaskTest, AVerticalCaptionIsTheHorizontalTextTurned) {
  ZAlphaMask horizontal;
  horizontal.SetSize(32, 15);
  horizontal.Fill(0);
  const int32_t rect[4] = {0, 0, 31, 14};
  horizontal.DrawText(rect, ZString("Width"), font_, 0x19, 255);

  for (bool counterClockwise : {true, false}) {
    SCOPED_TRACE(counterClockwise ? "counter-clockwise" : "clockwise");
    ZAlphaMask vertical;
    ZRenderVerticalTextMask(font_, ZString("Width"), vertical, counterClockwise);
    ASSERT_EQ(vertical.Width(), 15);
    ASSERT_EQ(vertical.Height(), 32);
    ZAlphaMask expected;
    if (counterClockwise) {
      horizontal.RotateCounterClockwise(expected);
    } else {
      horizontal.RotateClockwise(expected);
    }
    EXPECT_EQ(BytesOf(vertical), BytesOf(expected));
    // The 'W' takes the first 11 columns of the text: counter-clockwise it
    // lies at the bottom, clockwise at the top.
    int64_t wCoverage = 0;
    const ZAlphaMask& w = *font_.GlyphOf(u'W')->mask;
    for (int32_t i = 0; i < w.Width() * w.Height(); ++i) wCoverage += w.Coverage()[i];
    // Column x of the 32 columns becomes row 31 - x counter-clockwise and row x clockwise, so
    // columns 0 to 10 end up in rows 21 to 31 or 0 to 10. Comparing with the glyph itself keeps
    // this check independent of the rotation functions.
    const int64_t end = counterClockwise ? SumOf(vertical, 21, 31) : SumOf(vertical, 0, 10);
    EXPECT_EQ(end, wCoverage);
  }
}

TEST_F(ZTextMaskTest, DrawnTextMatchesItsGlyphsAndAnEmptyCaptionIsEmpty) {
  ZAlphaMask mask;
  mask.SetSize(20, 15);
  mask.Fill(0);
  const int32_t rect[4] = {0, 0, 19, 14};
  mask.DrawText(rect, ZString("W"), font_, 0, 255);
  const ZGlyph& w = *font_.GlyphOf(u'W');
  // The baseline is row 12 and w.top counts upwards from it, so glyph row 0 lands on row 12 -
  // w.top.
  for (int32_t y = 0; y < w.mask->Height(); ++y)
    for (int32_t x = 0; x < w.mask->Width(); ++x)
      ASSERT_EQ(mask.Value(x + w.left, y + 12 - w.top), w.mask->Value(x, y)) << x << "," << y;
  // Equal sums show that nothing was drawn outside the glyph's box, which the loop does not look
  // at.
  EXPECT_EQ(SumOf(mask, 0, 14), SumOf(*w.mask, 0, w.mask->Height() - 1));

  ZAlphaMask empty;
  SetMask(empty, 4, 4, std::vector<uint8_t>(16, 1));
  ZRenderVerticalTextMask(font_, ZString(""), empty, true);
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);
  // A font on which Select was not called gives an empty mask even for a text with letters.
  ZFont unselected;
  ZAlphaMask none;
  SetMask(none, 4, 4, std::vector<uint8_t>(16, 1));
  ZRenderVerticalTextMask(unselected, ZString("Width"), none, false);
  EXPECT_EQ(none.Width(), 0);
}

}  // namespace

}  // namespace text_mask_test
