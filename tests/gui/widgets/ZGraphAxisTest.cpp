/*
 * Lays out axis marks with a drawer that needs no fonts and checks which ones become captions,
 * which become grid lines and which vanish, then checks the marks the ready-made scales build. The
 * layout cases fill an axis by hand with marks of chosen value, level and size, pass it to
 * LayoutLabels and read the placed copies and lines back out of the layout record. The scale cases
 * read the labels list straight after construction or a range setter. The last test holds the axis
 * lock from a second thread and expects both rebuilding and layout to throw.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "core/ZException.h"
#include "core/ZValueText.h"
#include "gui/widgets/ZGraphAxis.h"
#include "system/ZPlatformText.h"
#include "tests/support/ZNullDrawer.h"

namespace graph_axis_test {
namespace {

// A caption measured as a square of a given size, so layout cases need no
// fonts.
class BoxPainter : public ZContentPainter {
 public:
  // The one size answers both width and height, so the same mark takes equal room along a
  // horizontal and a vertical axis.
  explicit BoxPainter(int32_t size) : size_(size) {}
  ZContentPainter* Clone() const override { return new BoxPainter(size_); }
  void Paint(const ZControlContentRef&, ZDrawer&, const ZRect&, uint8_t) override {}
  void GetSize(const ZControlContentRef&, ZDrawer&, int32_t& w, int32_t& h) override { w = h = size_; }
  bool CanWrap(const ZControlContentRef&) override { return false; }
  int32_t GetWidthForHeight(const ZControlContentRef&, ZDrawer&, int32_t) override { return size_; }
  int32_t GetHeightForWidth(const ZControlContentRef&, ZDrawer&, int32_t, int32_t*) override { return size_; }
  int32_t GetMinWidth(const ZControlContentRef&, ZDrawer&) override { return size_; }
  int32_t GetMinHeight(const ZControlContentRef&, ZDrawer&) override { return size_; }

 private:
  int32_t size_;
};

// The level decides when a mark may show: level 0 has a caption even without zoom, higher levels
// gain theirs as the visible span narrows.
struct Mark {
  double value;
  int8_t level;
  int32_t size;
};

// The base gets the empty range 0 to 0, which yields no marks of its own, so labels holds exactly
// the given ones in the given order. That order matters, because the first and last entries are
// treated as the ends of the axis.
class TestAxis : public ZGraphAxis {
 public:
  explicit TestAxis(const std::vector<Mark>& marks) : ZGraphAxis(0.0, 0.0, 1, ZString()) {
    for (const Mark& m : marks) {
      ZControlContentRef content;
      ZControlContent& c = content.Edit();
      // The flag goes with the painter set below: together they make the content measure through
      // BoxPainter instead of through text.
      c.flags |= ZControlContent::kCustomPainting;
      c.SetPainter(new BoxPainter(m.size), true);
      labels.push_back(std::make_unique<ZAxisLabel>(m.value, content, m.level));
    }
  }
};

std::vector<double> PlacedValues(const ZAxisLayout& layout) {
  std::vector<double> out;
  for (const auto& l : layout.labels) out.push_back(l->value);
  return out;
}

// Order is part of the check. Grid lines come by level and not by value, so 0.52 of level 0
// precedes 0.3 of level 1, whereas the placed captions in the cases below run in ascending value.
std::vector<double> GridValues(const ZAxisLayout& layout) {
  std::vector<double> out;
  for (const ZAxisGridLine& g : layout.gridLines) out.push_back(g.value);
  return out;
}

std::string Caption(const ZAxisLabel& label) { return zplatform::ToUtf8(label.content.GetText()); }

// The edges are inclusive and 100 apart, so without zoom a mark of value v sits at pixel 100 * v.
constexpr ZRect kPlot{0, 0, 100, 20};

TEST(ZGraphAxisLayout, EdgeCases) {
  ZNullDrawer drawer;
  const ZAxisLayoutOptions options{2, true};
  struct Case {
    const char* name;
    std::vector<Mark> marks;
    double start, end;
    std::vector<double> placed, grid;
    // Not the same as "something was placed": the last case places both ends and still returns
    // false.
    bool result;
  };
  const std::vector<Case> cases = {
      {"one mark, begin-aligned", {{0.5, 0, 10}}, 0, 1, {0.5}, {}, true},
      // Not zoomed: level 0 only; the overlapping second middle mark and the
      // level-1 mark become grid lines, level 2 gives nothing.
      {"not zoomed, first wins",
       {{0, 0, 10}, {0.5, 0, 10}, {0.52, 0, 10}, {0.3, 1, 4}, {0.7, 2, 4}, {1, 0, 10}},
       0, 1, {0, 0.5, 1}, {0.52, 0.3}, true},
      {"span 0.5: levels 0 and 1",
       {{0, 0, 2}, {0.3, 0, 2}, {0.4, 1, 2}, {0.5, 2, 2}, {0.6, 3, 2}, {1, 0, 2}},
       0.25, 0.75, {0, 0.3, 0.4, 1}, {0.5}, true},
      {"span 0.25: levels 0 to 2",
       {{0, 0, 2}, {0.3, 0, 2}, {0.35, 1, 2}, {0.4, 2, 2}, {0.45, 3, 2}, {1, 0, 2}},
       0.25, 0.5, {0, 0.3, 0.35, 0.4, 1}, {0.45}, true},
      {"span 0.1: all levels",
       {{0, 0, 2}, {0.41, 0, 2}, {0.42, 1, 2}, {0.43, 2, 2}, {0.44, 3, 2}, {1, 0, 2}},
       0.4, 0.5, {0, 0.41, 0.42, 0.43, 0.44, 1}, {}, true},
      // Zoomed to [0.5, 1]: level-2 marks become grid lines only inside
      // [0, 1) of the visible part; a level-0 caption wholly left of the
      // plot is neither placed nor a line.
      {"zoomed grid lines and boxes off the span",
       {{0, 0, 2}, {0.2, 0, 10}, {0.25, 2, 2}, {0.75, 2, 2}, {1.0, 2, 2}, {1, 0, 2}},
       0.5, 1.0, {0, 1}, {0.75}, true},
      {"few marks in a narrow span", {{0, 0, 2}, {0.2, 0, 2}, {1, 0, 2}}, 0.5, 0.6, {0, 1}, {}, false},
  };
  for (const Case& c : cases) {
    TestAxis axis(c.marks);
    ZAxisLayout layout;
    EXPECT_EQ(axis.LayoutLabels(drawer, kPlot, ZGraphAxis::kHorizontal, layout, options, c.start, c.end, -1),
              c.result)
        << c.name;
    // Compared exactly, without a tolerance, so layout has to carry a mark's value over unchanged.
    EXPECT_EQ(PlacedValues(layout), c.placed) << c.name;
    EXPECT_EQ(GridValues(layout), c.grid) << c.name;
  }

  // No marks: false and the record untouched.
  TestAxis empty({});
  ZAxisLayout layout;
  // A line put in beforehand shows whether the early return cleared the record.
  layout.gridLines.push_back({7.0, 0.7});
  EXPECT_FALSE(empty.LayoutLabels(drawer, kPlot, ZGraphAxis::kHorizontal, layout, options, 0, 1, -1));
  ASSERT_EQ(layout.gridLines.size(), 1u);
  EXPECT_TRUE(layout.labels.empty());
}

TEST(ZGraphAxisLayout, BoxesAndThePixelsOfBothOrientations) {
  ZNullDrawer drawer;
  TestAxis axis({{0, 0, 10}, {0.5, 0, 10}, {1, 0, 10}});
  ZAxisLayout layout;
  ASSERT_TRUE(axis.LayoutLabels(drawer, {0, 5, 100, 25}, ZGraphAxis::kHorizontal, layout, {}, 0, 1, 3));
  ASSERT_EQ(layout.labels.size(), 3u);
  const ZAxisLabel& first = *layout.labels[0];
  const ZAxisLabel& middle = *layout.labels[1];
  const ZAxisLabel& last = *layout.labels[2];
  // A size of 10 covers 10 inclusive pixels: the first box starts at the edge (0 to 9), the middle
  // one is centred on 50 (45 to 54) and the last ends at the edge (91 to 100). Across the axis
  // each box takes the plot's full extent, 5 to 25.
  EXPECT_EQ((ZRect{first.left, first.top, first.right, first.bottom}), (ZRect{0, 5, 9, 25}));
  EXPECT_EQ((ZRect{middle.left, middle.top, middle.right, middle.bottom}), (ZRect{45, 5, 54, 25}));
  EXPECT_EQ((ZRect{last.left, last.top, last.right, last.bottom}), (ZRect{91, 5, 100, 25}));
  EXPECT_EQ(middle.content, axis.labels[1]->content) << "placed copies share their caption";
  // The 3 passed as the last argument to LayoutLabels reaches the axis's own mark as well, since
  // the placed copy shares its content.
  EXPECT_EQ(axis.labels[1]->content->fontIndex, 3);

  // Vertical: from the bottom up, the first caption just above the bottom
  // edge and the last one just below the top.
  layout.Clear();
  ASSERT_TRUE(axis.LayoutLabels(drawer, {10, 0, 30, 100}, 0, layout, {}, 0, 1, -1));
  ASSERT_EQ(layout.labels.size(), 3u);
  const ZAxisLabel& bottom = *layout.labels[0];
  const ZAxisLabel& top = *layout.labels[2];
  EXPECT_EQ((ZRect{bottom.left, bottom.top, bottom.right, bottom.bottom}), (ZRect{10, 91, 30, 100}));
  EXPECT_EQ((ZRect{top.left, top.top, top.right, top.bottom}), (ZRect{10, 0, 30, 9}));
  EXPECT_DOUBLE_EQ(layout.labels[1]->pixel, 50.0);
}

// Splits a major step n into two finer levels and the distance between marks. In each row step
// divides level2, level2 divides level1 and level1 divides n, so a mark of a coarser level also
// falls on the finer grids: 500 gives 100, 20 and 4.
TEST(ZGraphAxis, Subdivide) {
  struct Case {
    int32_t n, level1, level2, step;
  };
  const Case cases[] = {{30, 6, 1, 1},   {40, 8, 1, 1},   {24, 4, 1, 1},    {11, 11, 11, 11}, {14, 7, 7, 7},
                        {9, 1, 1, 1},    {10, 2, 1, 1},   {180, 60, 10, 2}, {500, 100, 20, 4}};
  for (const Case& c : cases) {
    int32_t l1 = 0, l2 = 0, step = 0;
    ZGraphAxis::Subdivide(c.n, l1, l2, step);
    EXPECT_EQ(l1, c.level1) << c.n;
    EXPECT_EQ(l2, c.level2) << c.n;
    EXPECT_EQ(step, c.step) << c.n;
  }
}

TEST(ZAxisScales, LinearPercentAndStepRanges) {
  ZGraphAxis db(-25, 5, 10, ZString("dB"));
  // Marks start at the first multiple of the major step 10 inside the range, -20, and not at the
  // range start -25. Subdividing 10 gives levels of 2 and 1 and a step of 1, hence 26 marks.
  ASSERT_EQ(db.labels.size(), 26u);  // -20 to 5 every 1 dB
  EXPECT_EQ(Caption(*db.labels[0]), "-20 dB");
  // The position is still relative to the whole range: (-20 + 25) / 30.
  EXPECT_DOUBLE_EQ(db.labels[0]->value, 1.0 / 6.0);
  EXPECT_EQ(db.labels[0]->level, 0);
  EXPECT_EQ(db.labels[2]->level, 1);  // -18: a multiple of 2
  EXPECT_EQ(db.labels[1]->level, 2);  // -19: a multiple of level2 1
  EXPECT_EQ(Caption(*db.labels.back()), "5 dB");

  // An empty range drops the marks of the previous one.
  db.SetLinearRange(3, 3, 1, ZString());
  EXPECT_TRUE(db.labels.empty());

  db.SetPercentRange(0, 100, 20);
  ASSERT_EQ(db.labels.size(), 101u);
  EXPECT_EQ(Caption(*db.labels[40]), "40%");
  EXPECT_EQ(db.labels[40]->level, 0);
  EXPECT_EQ(db.labels[45]->level, 1);
  EXPECT_EQ(db.labels[47]->level, 2);
  EXPECT_DOUBLE_EQ(db.labels[47]->value, 0.47);

  db.SetStepNumbers(1, 9, 1);
  ASSERT_EQ(db.labels.size(), 9u);
  EXPECT_EQ(Caption(*db.labels[0]), "1");
  EXPECT_EQ(Caption(*db.labels[7]), "8");
  // The closing mark sits at the right end and has no number, so eight steps are captioned by nine
  // marks.
  EXPECT_EQ(Caption(*db.labels[8]), "");
  EXPECT_DOUBLE_EQ(db.labels[8]->value, 1.0);
}

TEST(ZAxisScales, TimeRanges) {
  ZGraphAxis axis(0, 0, 1, ZString());
  axis.SetTimeRange(0, 2, 0.5);
  // The major step of 0.5 s is 500 ms, which subdivides into 100, 20 and 4. Marks every 4 ms over
  // 2000 ms make 500 intervals and 501 marks.
  ASSERT_EQ(axis.labels.size(), 501u);
  EXPECT_EQ(Caption(*axis.labels[1]), zplatform::ToUtf8(FormatDuration(4, true)));
  EXPECT_EQ(Caption(*axis.labels[125]), zplatform::ToUtf8(FormatDuration(500, true)));
  // These indices stand for 500, 100, 20 and 4 ms, one mark for each level from 0 to 3.
  const int8_t levels[] = {axis.labels[125]->level, axis.labels[25]->level, axis.labels[5]->level,
                           axis.labels[1]->level};
  EXPECT_EQ(std::vector<int8_t>(levels, levels + 4), (std::vector<int8_t>{0, 1, 2, 3}));
  EXPECT_DOUBLE_EQ(axis.labels.back()->value, 1.0);

  axis.SetTimeRange(0, 20, 1);
  ASSERT_FALSE(axis.labels.empty());
  EXPECT_EQ(Caption(*axis.labels[1]), zplatform::ToUtf8(FormatDuration(8, false)));

  // A day at millisecond steps stops at the cap and keeps what it built.
  axis.SetTimeRange(0, 86400, 1);
  EXPECT_EQ(axis.labels.size(), ZGraphAxis::kMaxMarks);
}

TEST(ZAxisScales, FixedAxes) {
  ZFrequencyAxis audible(20, 20000);
  ASSERT_EQ(audible.labels.size(), 57u);
  EXPECT_EQ(Caption(*audible.labels.front()), "20");
  EXPECT_EQ(Caption(*audible.labels.back()), "20k");
  EXPECT_DOUBLE_EQ(audible.labels.back()->value, 1.0);
  EXPECT_EQ(ZFrequencyAxis(2, 20000).labels.size(), 76u);
  // The first mark may lie below the requested start: 1.5 for a start of 2.
  EXPECT_EQ(Caption(*ZFrequencyAxis(2, 20000).labels.front()), "1.5");
  // A reversed range gives no marks.
  EXPECT_TRUE(ZFrequencyAxis(3, 2).labels.empty());
  std::vector<std::string> captions;
  // The loop binds to a data member of the temporary axis, which keeps the whole axis alive until
  // the loop ends. An accessor returning a reference would not extend its life in the same way
  // before C++23.
  for (const auto& l : ZFrequencyAxis(900, 1500).labels) captions.push_back(Caption(*l));
  EXPECT_EQ(captions, (std::vector<std::string>{"900", "950", "1k", "1.5k"}));

  ZLevelAxis level(0);
  ASSERT_EQ(level.labels.size(), 122u);
  EXPECT_EQ(Caption(*level.labels[0]), "silence");
  // Index 0 is the silence mark and -120 to 0 dB follow at 1 to 121, so -6 dB is at index 115.
  const auto at = [&](int32_t db) -> const ZAxisLabel& { return *level.labels[static_cast<size_t>(121 + db)]; };
  EXPECT_EQ(Caption(at(-6)), "-6 dB");
  // The position is 10 to the power dB / 40, the square root of the amplitude ratio: -6 dB lands
  // near 0.708.
  EXPECT_NEAR(at(-6).value, std::pow(10.0, -0.15), 1e-12);
  EXPECT_EQ(at(-6).level, 0);
  EXPECT_EQ(at(-3).level, 1);
  EXPECT_EQ(at(-1).level, 2);

  ZAmplitudeAxis amplitude(0);
  const auto amp = [&](int32_t db) -> const ZAxisLabel& { return *amplitude.labels[static_cast<size_t>(91 + db)]; };
  EXPECT_EQ(Caption(amp(-24)), "-24 dB");
  EXPECT_EQ(amp(-24).level, 1);
  // Here the level does not follow from round numbers: -23 outranks -24.
  EXPECT_EQ(amp(-23).level, 0);

  ZBarsAxis bars;
  ASSERT_EQ(bars.labels.size(), 17u);
  // Index 5 is the second beat of the second bar at four beats a bar, and its position is 5 / 16.
  // The seventeenth mark closes the range.
  EXPECT_EQ(Caption(*bars.labels[5]), "2.2");
  EXPECT_DOUBLE_EQ(bars.labels[5]->value, 0.3125);
}

TEST(ZAxisScales, TheScaleAxisLaysOutItsChosenAxis) {
  ZNullDrawer drawer;
  ZScaleAxis axis;
  ZAxisLayout layout;
  layout.gridLines.push_back({1.0, 0.1});
  EXPECT_FALSE(axis.LayoutLabels(drawer, kPlot, ZGraphAxis::kHorizontal, layout, {}, 0, 1, -1));
  EXPECT_EQ(layout.gridLines.size(), 1u) << "scale 0 leaves the layout untouched";
  // A number with no axis behind it is refused in the same way as 0.
  axis.scale = 10;
  EXPECT_FALSE(axis.LayoutLabels(drawer, kPlot, ZGraphAxis::kHorizontal, layout, {}, 0, 1, -1));
  axis.scale = 7;
  EXPECT_TRUE(axis.LayoutLabels(drawer, kPlot, ZGraphAxis::kHorizontal, layout, {}, 0, 1, -1));
  ASSERT_FALSE(layout.labels.empty());
  EXPECT_EQ(Caption(*layout.labels.front()), "-18 LU");
  EXPECT_EQ(Caption(*layout.labels.back()), "9 LU");
}

TEST(ZGraphAxis, AnAxisHeldByAnotherThreadRaisesAndKeepsItsMarks) {
  ZGraphAxis axis(0, 10, 5, ZString());
  const size_t before = axis.labels.size();
  std::atomic<bool> held{false}, release{false};
  std::thread holder([&] {
    // The lock is taken and given back on the same thread, and held is set only once it is owned,
    // so the main thread cannot try too early.
    axis.lock.Lock(true, 1, false);
    held = true;
    while (!release) std::this_thread::yield();
    axis.lock.Unlock(1);
  });
  while (!held) std::this_thread::yield();
  // Stays empty if nothing is thrown, which makes the comparison below fail.
  std::string message;
  try {
    axis.SetPercentRange(0, 100, 20);
  } catch (const ZException& e) {
    message = zplatform::ToUtf8(e.Message());
  }
  ZNullDrawer drawer;
  ZAxisLayout layout;
  EXPECT_THROW(axis.LayoutLabels(drawer, kPlot, ZGraphAxis::kHorizontal, layout, {}, 0, 1, -1), ZException);
  // Released only after both attempts. The checks that follow wait for the join, so labels is read
  // with no other thread running.
  release = true;
  holder.join();
  EXPECT_EQ(message, "Could not acquire lock.");
  EXPECT_EQ(axis.labels.size(), before);
}

}  // namespace
}  // namespace graph_axis_test
