/*
 * Builds table rows from attribute lists and checks how they share out width, set their height,
 * and paint borders, gaps and cell contents. Row makes the row and its cells, a test adds blocks
 * to the cells where it needs them, and Layout or Paint then fills in widthInUse, which Widths
 * collects. Cells have a padding of 2 unless told otherwise, so many of the expected numbers
 * contain a 4 for both sides together.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/ZFont.h"
#include "gui/stml/ZStmlElements.h"
#include "gui/stml/ZStmlParagraph.h"
#include "gui/stml/ZStmlRow.h"
#include "gui/styles/ZBaseStyle.h"
#include "tests/support/ZStmlFixture.h"

namespace stml_row_test {

using testsupport::StmlFixture;

// Turns name and value pairs into the attribute list that rows and cells read, in the order given.
ZXmlAttributeList Attrs(std::vector<std::pair<const char*, const char*>> list) {
  ZXmlAttributeList out;
  for (const auto& [name, value] : list) out.push_back({ZString(name), ZString(value)});
  return out;
}

// A row of cells with the attributes given, each holding the blocks made
// by `content` for it.
std::unique_ptr<ZStmlRow> Row(const std::vector<std::vector<std::pair<const char*, const char*>>>& cells,
                              std::vector<std::pair<const char*, const char*>> row = {}) {
  auto r = std::make_unique<ZStmlRow>();
  r->ReadAttributes(Attrs(std::move(row)));
  // A cell with an empty attribute list is still created and keeps its defaults, so {} in a test
  // stands for a plain cell.
  for (const auto& attributes : cells) {
    auto cell = std::make_unique<ZStmlCell>();
    cell->ReadAttributes(Attrs(attributes));
    r->cells.push_back(std::move(cell));
  }
  return r;
}

// The widths are set by layout, so this says something only after Layout or Paint has run on the
// row.
std::vector<int32_t> Widths(const ZStmlRow& row) {
  std::vector<int32_t> out;
  for (const auto& cell : row.cells) out.push_back(cell->widthInUse);
  return out;
}

class ZStmlRows : public StmlFixture {};

TEST_F(ZStmlRows, ShareTheirWidthAmongTheCells) {
  using Cells = std::vector<std::vector<std::pair<const char*, const char*>>>;
  const int32_t icon = drawer->GetMetric(kMetricMaxStdIconSizeX);
  struct Case {
    Cells cells;
    int32_t width;
    std::vector<int32_t> expected;
  };
  // Cells with a fixed width come first and add their padding and border: 30 + 4 = 34, or the
  // icon's width plus 2 * (2 + 1) = 6. Percentages apply to what is left, so 50 percent of 334 -
  // 34 = 300 is 150. Cells without a width share the remaining percent: after 20 percent, two of
  // them get 40 each, or 120 of 300.
  const Case cases[] = {
      {{{{"padding", "0"}}, {{"padding", "0"}}, {{"padding", "0"}}}, 300, {100, 100, 100}},
      {{{{"padding", "0"}, {"width", "20%"}}, {{"padding", "0"}}, {{"padding", "0"}}}, 300, {60, 120, 120}},
      {{{{"width", "MaxStdIconSizeX"}, {"border", "1"}}, {}}, 300, {icon + 6, 300 - (icon + 6)}},
      {{{{"width", "30"}}, {{"width", "50%"}}, {}}, 334, {34, 150, 150}},
  };
  for (const Case& c : cases) {
    auto row = Row(c.cells);
    row->Layout(context, c.width, 100);
    EXPECT_EQ(Widths(*row), c.expected);
  }
  // Shares of unassigned cells stay written into the cells.
  auto row = Row({{}, {}, {}});
  row->Layout(context, 300, 100);
  // 100 percent over three cells is 33 each with 1 left over, and the last cell takes it.
  EXPECT_EQ(row->cells[0]->widthSize.value, 33);
  EXPECT_EQ(row->cells[2]->widthSize.value, 34);
}

TEST_F(ZStmlRows, AutosizeCellsTakeTheirWidestLine) {
  auto row = Row({{{"autosize", "1"}}, {}});
  auto paragraph = std::make_unique<ZStmlParagraph>();
  paragraph->runs.push_back(std::make_unique<ZStmlRun>());
  paragraph->runs[0]->text = ZString("Autosized text");
  row->cells[0]->blocks.push_back(std::move(paragraph));
  row->Layout(context, 400, 100);
  const int32_t text = drawer->GetFont(0)->GetTextWidth(ZString("Autosized text"));
  EXPECT_EQ(row->cells[0]->widthInUse, text + 4) << "its text and twice the padding of 2";
  // The plain cell gets all the width that the autosized one does not need.
  EXPECT_EQ(row->cells[1]->widthInUse, 400 - text - 4);
}

TEST_F(ZStmlRows, CellSpacesSeparateTheCellsInLayoutAndPaint) {
  // 204 columns are two cells of 100 and a gap of 4. The gap is taken off before the percentages
  // are worked out, so 50 percent means half of 200, and columns 100 to 103 stay background.
  UseBitmap(204, 20);
  auto row = Row({{{"width", "50%"}, {"fill", "FFFFFF"}}, {{"width", "50%"}, {"fill", "FFFFFF"}}},
                 {{"cellspaces", "4"}, {"height", "100%"}});
  Paint(*row, {0, 0, 203, 19});
  EXPECT_EQ(Widths(*row), (std::vector<int32_t>{100, 100}));
  for (int32_t x = 0; x < 204; ++x)
    EXPECT_EQ(Pixel(x, 0) == kBackground, x >= 100 && x < 104) << x;
}

TEST_F(ZStmlRows, CellsPlaceTheirBlocksByVerticalAlignment) {
  struct Case {
    const char* valign;
    int32_t lineRow;
  };
  // The neighbour makes the row 60 high; the line block is 13 high with
  // its line in its middle row, the cell padded by 2.
  for (const Case& c : {Case{"Top", 2 + 6}, Case{"Center", (0 + 59 - 12 + 1) / 2 + 6}, Case{"Bottom", 57 - 6}}) {
    UseBitmap(200, 60);
    auto row = Row({{{"valign", c.valign}}, {}});
    auto line = std::make_unique<ZStmlLine>();
    line->alpha = 255;
    row->cells[0]->blocks.push_back(std::move(line));
    auto tall = std::make_unique<ZStmlRectangle>();
    // A fully transparent colour makes the rectangle take up height without painting, so the
    // painted bounds show the line alone. Its 56 rows and twice the padding of 2 give the row's
    // 60.
    tall->color = ZColor(0);
    tall->heightSize = ZStmlSize::Parse(ZString("56"));
    row->cells[1]->blocks.push_back(std::move(tall));
    Paint(*row, {0, 0, 199, 59});
    EXPECT_EQ(row->height, 60);
    EXPECT_EQ(PaintedBounds().top, c.lineRow) << c.valign;
  }
}

TEST_F(ZStmlRows, HeightsBordersAndTheirAlpha) {
  // A height of 100 percent takes all of the 80 rows offered, whereas a fixed height of 30 ignores
  // them.
  auto filling = Row({{{"padding", "0"}}}, {{"height", "100%"}, {"padding", "0"}});
  EXPECT_EQ(filling->Layout(context, 300, 80), 80);
  auto fixed = Row({{}}, {{"height", "30"}});
  EXPECT_EQ(fixed->Layout(context, 300, 80), 30);
  EXPECT_EQ(fixed->Height(context), 30);

  UseBitmap(100, 30);
  auto bordered = Row({{}}, {{"border", "1"}, {"borderalpha", "80"}, {"height", "100%"}});
  Paint(*bordered, {0, 0, 99, 29});
  // The text colour (192) at alpha 128 over black.
  EXPECT_NEAR(static_cast<int32_t>(Pixel(50, 0) & 0xFF), 96, 2);
  // Top and left edges blend alike, 192 * 128 / 255 = 96, and the inside of the cell stays
  // unpainted.
  EXPECT_NEAR(static_cast<int32_t>(Pixel(0, 15) & 0xFF), 96, 2);
  EXPECT_EQ(Pixel(50, 15), kBackground);
}

TEST_F(ZStmlRows, OverfullRowsStillLayOut) {
  // The fixed cell takes 500 + 4 of the 100 columns, which leaves -404 for the other two to share
  // as 30 and 70 percent.
  auto row = Row({{{"width", "500"}}, {}, {{"width", "70%"}}});
  EXPECT_GE(row->Layout(context, 100, 100), 0);
  EXPECT_LT(row->cells[1]->widthInUse, 0) << "the percent cells get what is left: less than nothing";
  auto paragraph = std::make_unique<ZStmlParagraph>();
  paragraph->runs.push_back(std::make_unique<ZStmlRun>());
  paragraph->runs[0]->text = ZString("text in no space at all");
  row->cells[1]->blocks.push_back(std::move(paragraph));
  // Text in a cell of negative width has to get through painting and measuring without a crash or
  // an endless loop; the picture itself is not checked.
  Paint(*row, {0, 0, 99, 99});
  int32_t needed = 0;
  row->Measure(context, 100, needed);
  SUCCEED();
}

}  // namespace stml_row_test
