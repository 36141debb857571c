/*
 * Checks where ZTextLayout puts the characters and objects it draws from a text source. Building a
 * layout measures the text and fills in its line count, height and widths; NextGlyph then hands
 * out one item at a time until the source is used up. The layout reads from the source it was
 * given, so the source has to live as long as items are fetched. The expected numbers belong to
 * Roboto at height 12, whose lines are 15 rows high, and rectangle and cell edges are inclusive,
 * so a right edge of 39 means 40 columns.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/ZAlphaMask.h"
#include "graphics/ZFont.h"
#include "graphics/ZStringTextSource.h"
#include "graphics/ZTextLayout.h"
#include "tests/support/ZTestFonts.h"

namespace text_layout_test {

namespace {

// An item's cell without its bottom edge; right is the last column inside it.
struct Cell {
  int32_t left;
  int32_t top;
  int32_t right;
  bool hasMask;
};

// Takes the layout by value, so a const layout can be walked and its fields still read afterwards.
// The copy shares the source, whose position does move.
std::vector<Cell> Cells(ZTextLayout layout) {
  std::vector<Cell> cells;
  ZTextLayoutItem item;
  while (layout.NextGlyph(item)) cells.push_back({item.cell[0], item.cell[1], item.cell[2], item.mask != nullptr});
  return cells;
}

// The left column of each line's first item, lines told apart by their top.
std::vector<int32_t> LineStarts(const std::vector<Cell>& cells) {
  std::vector<int32_t> starts;
  // No tested line has a top of -1, so the first cell starts a line. Lines that share a top would
  // count as one.
  int32_t top = -1;
  for (const Cell& cell : cells) {
    if (cell.top != top) starts.push_back(cell.left);
    top = cell.top;
  }
  return starts;
}

// Characters and inline objects, as the formatted-text engine supplies them.
class MixedSource final : public ZTextSource {
 public:
  struct Item {
    char16_t character;  // 0: an object
    int32_t width;
    int32_t height;
  };
  // The indexing below is unchecked: AtEnd has to be false before an item is asked for.
  MixedSource(std::vector<Item> items, const ZFont* font) : items_(std::move(items)), font_(font) {}
  bool AtEnd() override { return position_ >= static_cast<int32_t>(items_.size()); }
  bool IsCharacter() override { return items_[position_].character != 0; }
  const ZFont* NextChar(uint16_t& c) override {
    c = items_[position_++].character;
    return font_;
  }
  // Consumes the object, just as NextChar consumes a character; calling neither would leave the
  // source standing still.
  void GetObjectSize(int32_t size[2]) override {
    size[0] = items_[position_].width;
    size[1] = items_[position_].height;
    ++position_;
  }
  // Lets a reader go back and pass over the items a second time.
  void SetPosition(int32_t index) override { position_ = index; }

 private:
  std::vector<Item> items_;
  const ZFont* font_;
  int32_t position_ = 0;
};

class ZTextLayoutTest : public testsupport::FontFixture {
 protected:
  void SetUp() override {
    StartWith({"Roboto-Regular.ttf"});
    ZFontDescription d;
    d.family = ZString("Roboto");
    d.height = 12;
    font_.Select(d);
  }
  // Replaces source_, so a layout from an earlier call must not be advanced any more; its plain
  // fields stay readable.
  ZTextLayout Layout(const char* text, int32_t right, int32_t bottom, uint8_t flags) {
    source_ = std::make_unique<ZStringTextSource>(ZString(text), &font_);
    const int32_t rect[4] = {0, 0, right, bottom};
    return ZTextLayout(rect, *source_, flags);
  }
  ZFont font_;
  std::unique_ptr<ZStringTextSource> source_;
};

TEST_F(ZTextLayoutTest, AWrappedTextBreaksAfterItsBlankAndIsPlacedByItsFlags) {
  const ZTextLayout plain = Layout("Hello, World!", 39, 99, 0);
  EXPECT_EQ(plain.lineCount, 2);
  // Two lines of 15 rows; the wider is "World!" with 35 columns, "Hello," has 30.
  EXPECT_EQ(plain.totalHeight, 30);
  EXPECT_EQ(plain.maxWidth, 35);

  struct Case {
    uint8_t flags;
    std::vector<int32_t> starts;
    int32_t firstTop;
  };
  // The free width is 40 - 30 = 10 and 40 - 35 = 5, giving starts of 10 and 5 on the right, and
  // half of that, rounded up, in the centre. The free height is 100 - 30 = 70, so the first top is
  // 70 at the bottom and 35 in the middle. With both vertical flags set, the middle wins.
  const Case cases[] = {
      {0, {0, 0}, 0},
      {ZTextLayout::kCentre, {5, 3}, 0},  // a free width of 5 puts the line 3 in
      {ZTextLayout::kRight, {10, 5}, 0},
      {ZTextLayout::kMiddle, {0, 0}, 35},
      {ZTextLayout::kBottom, {0, 0}, 70},
      {ZTextLayout::kBottom | ZTextLayout::kMiddle, {0, 0}, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "flags " << int{c.flags});
    const std::vector<Cell> cells = Cells(Layout("Hello, World!", 39, 99, c.flags));
    ASSERT_EQ(cells.size(), 12u);  // the blank is consumed but never handed out
    EXPECT_EQ(LineStarts(cells), c.starts);
    EXPECT_EQ(cells.front().top, c.firstTop);
    EXPECT_EQ(cells.back().top, c.firstTop + 15);
    for (const Cell& cell : cells) EXPECT_TRUE(cell.hasMask);
  }
}

TEST_F(ZTextLayoutTest, JustifiedLinesEndTheirSpacingLeftOfTheRightEdge) {
  const ZTextLayout layout = Layout("Hello, World!", 39, 99, ZTextLayout::kJustify);
  EXPECT_EQ(layout.extraSpacing, 1);  // (40 - 30) / (7 - 1)
  const int32_t unabsorbed = layout.remainder;  // the break blank is not handed out
  EXPECT_EQ(unabsorbed, 4);
  const std::vector<Cell> cells = Cells(layout);
  ASSERT_EQ(cells.size(), 12u);
  // Natural right edge 29 plus five gaps of 1 is 34, which equals 39 - 1 - 4: the blank's share
  // and the remainder stay open at the right.
  EXPECT_EQ(cells[5].right, 39 - layout.extraSpacing - unabsorbed);
  // The last line stays left-aligned, without spacing.
  EXPECT_EQ(cells[6].left, 0);
  EXPECT_EQ(cells[7].left, cells[6].right + 1);
}

TEST_F(ZTextLayoutTest, EdgeCasesOfLinesAndRectangles) {
  struct Case {
    const char* name;
    const char* text;
    int32_t right;
    int32_t bottom;
    uint8_t flags;
    int32_t lines;
    int32_t totalHeight;
    std::vector<int32_t> tops;  // of the items handed out
  };
  // An empty middle line takes its 15 rows but hands out nothing. On a single line the blank is
  // handed out as well, hence 13 items. "W" is 11 columns wide and cannot fit into 9, so the
  // layout ends there, keeping what came before. A line is handed out if its top is within the
  // bottom edge: top 15 passes with bottom 15, not with 14, yet it is counted both times. Text too
  // tall for its rectangle starts at the top even with kBottom. The control character is skipped;
  // its literal is split because "b" would otherwise join the hex escape.
  const Case cases[] = {
      {"empty", "", 39, 99, 0, 0, 0, {}},
      {"empty middle line", "a\n\nb", 39, 99, 0, 3, 45, {0, 30}},
      {"trailing newline", "a\n", 39, 99, 0, 1, 15, {0}},
      {"single line", "Hello, World!", 39, 99, ZTextLayout::kSingleLine, 1, 15,
       std::vector<int32_t>(13, 0)},
      {"single line to its newline", "ab\ncd", 999, 99, ZTextLayout::kSingleLine, 1, 15, {0, 0}},
      {"character wider than the line", "Wa", 8, 99, 0, 0, 0, {}},
      {"cut word, then a wide character", "aW", 8, 99, 0, 1, 15, {0}},
      {"second line below the bottom", "Hello, World!", 39, 14, 0, 2, 30, std::vector<int32_t>(6, 0)},
      {"second line within the bottom", "Hello, World!", 39, 15, 0, 2, 30,
       {0, 0, 0, 0, 0, 0, 15, 15, 15, 15, 15, 15}},
      {"taller than the rectangle, at the bottom", "Hello, World!", 39, 9, ZTextLayout::kBottom, 2, 30,
       std::vector<int32_t>(6, 0)},
      {"control characters", "a\x01" "b", 999, 99, 0, 1, 15, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ZTextLayout layout = Layout(c.text, c.right, c.bottom, c.flags);
    EXPECT_EQ(layout.lineCount, c.lines);
    EXPECT_EQ(layout.totalHeight, c.totalHeight);
    std::vector<int32_t> tops;
    for (const Cell& cell : Cells(layout)) tops.push_back(cell.top);
    EXPECT_EQ(tops, c.tops);
  }
}

TEST_F(ZTextLayoutTest, MasksSitOnTheBaselineRaisedByTheVerticalShift) {
  for (int32_t shift : {0, 2}) {
    font_.verticalShift = shift;
    ZTextLayout layout = Layout("W", 99, 99, 0);
    ZTextLayoutItem item;
    ASSERT_TRUE(layout.NextGlyph(item));
    EXPECT_EQ(item.mask, font_.GlyphOf(u'W')->mask);
    EXPECT_EQ(item.maskX, 0);
    // The shift moves the mask from row 3 up to row 1, while the cell checked below stays the
    // same.
    EXPECT_EQ(item.maskY, 12 - 9 - shift);
    EXPECT_EQ(item.cell[2], 10);
    EXPECT_EQ(item.cell[3], 14);
  }
}

TEST_F(ZTextLayoutTest, InlineObjectsTakeTheirWidthAndAWideOneStandsAlone) {
  // The first object is 50 wide in 40 columns and gets a line to itself. The other three items fit
  // together on the second line.
  MixedSource source({{0, 50, 20}, {0, 10, 10}, {u'a', 0, 0}, {0, 12, 30}}, &font_);
  const int32_t rect[4] = {0, 0, 39, 99};
  ZTextLayout layout(rect, source, 0);
  EXPECT_EQ(layout.lineCount, 2);
  EXPECT_EQ(layout.maxWidth, 40);  // the wide object counts as the line's width
  EXPECT_EQ(layout.lineAscent, 19);  // no character: the object's height less one
  ZTextLayoutItem item;
  ASSERT_TRUE(layout.NextGlyph(item));
  EXPECT_TRUE(item.isObject);
  EXPECT_EQ(item.mask, nullptr);
  // The cell keeps the object's full 50 columns although maxWidth stops at 40.
  EXPECT_EQ(item.cell[2], 49);
  EXPECT_EQ(item.cell[3], 19);
  // A line of objects alone advances nothing: the next one starts at the
  // same top, and its cells are as high as its tallest object.
  ASSERT_TRUE(layout.NextGlyph(item));
  EXPECT_TRUE(item.isObject);
  EXPECT_EQ(item.cell[0], 0);
  EXPECT_EQ(item.cell[1], 0);
  // The 10-row object gets a cell 30 rows high, from the tallest object further along the line.
  EXPECT_EQ(item.cell[3], 29);
  ASSERT_TRUE(layout.NextGlyph(item));
  EXPECT_FALSE(item.isObject);
  EXPECT_EQ(item.cell[0], 10);
  ASSERT_TRUE(layout.NextGlyph(item));
  EXPECT_EQ(item.cell[0], 10 + font_.GetTextWidth(ZString("a")));
  EXPECT_FALSE(layout.NextGlyph(item));
}

TEST_F(ZTextLayoutTest, MeasuringFindsWordsLinesAndTheWidthForAHeight) {
  ZStringTextSource source(ZString("Hello, World!"), &font_);
  EXPECT_EQ(source.GetWidestWord(), 35);
  EXPECT_EQ(source.GetWidth(0), 35);
  // "Hello," plus blank plus "World!": 30 + 3 + 35.
  EXPECT_EQ(source.GetWidth(ZTextLayout::kSingleLine), 68);
  // A height of 30 has room for two lines, so the widest word is enough; 15 allows one line and
  // needs the full 68.
  EXPECT_EQ(source.GetWidthForHeight(30, 0), 35);
  EXPECT_EQ(source.GetWidthForHeight(15, 0), 68);
  int32_t widest = -1;
  EXPECT_EQ(ZTextLayout::MeasureHeight(source, 40, &widest, 0), 30);
  EXPECT_EQ(widest, 35);

  const ZTextSize size = font_.GetTextSize(ZString("Hello,\nWorld!"));
  EXPECT_EQ(size.width, 35);
  EXPECT_EQ(size.height, 30);
  ZStringTextSource lines(ZString("Hello,\nWorld!"), &font_);
  EXPECT_EQ(lines.GetWidthForHeight(0, ZTextLayout::kSingleLine), 35);
}

// Without an instance the characters are still handed out, five for "Hello", but with a null mask
// and no size, so code that draws items has to check the mask.
TEST_F(ZTextLayoutTest, AFontWithoutInstanceMeasuresAndDrawsNothing) {
  ZFont unselected;
  ZStringTextSource source(ZString("Hello"), &unselected);
  EXPECT_EQ(source.GetWidestWord(), 0);
  const int32_t rect[4] = {0, 0, 99, 99};
  ZTextLayout layout(rect, source, 0);
  EXPECT_EQ(layout.totalHeight, 0);
  EXPECT_EQ(layout.maxWidth, 0);
  ZTextLayoutItem item;
  int32_t count = 0;
  while (layout.NextGlyph(item)) {
    EXPECT_EQ(item.mask, nullptr);
    ++count;
  }
  EXPECT_EQ(count, 5);
}

}  // namespace

}  // namespace text_layout_test
