// Statics, labels, colour labels, panels and the splitter's grid: the
// colour field's least size and colour rule, the label's extra width, a
// panel's fold notice and the splitter's weights.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZEvent.h"
#include "gui/standard/ZPanel.h"
#include "gui/standard/ZSplitter.h"
#include "gui/standard/ZStatic.h"
#include "tests/gui/standard/ZStandardFixture.h"

namespace statics_test {

namespace {

// Builds statics, labels, colour labels, panels and a splitter on the fixture's window, sets their
// fields directly, and reads back sizes, painted pixels or layout values. Pixel checks go through
// the fixture's Painted, which makes a picture of the control's own size, so bounds have to be set
// before it is called. Counter listens to a panel's Changed event and keeps the number of notices
// and the last sender. That event is posted, so the global pending queue has to be executed before
// the count can rise.
struct Counter : ZEventReceiver {
  void On(ZControlNotice* notice) {
    ++count;
    sender = notice->control;
  }
  int32_t count = 0;
  ZControl* sender = nullptr;
};

}  // namespace

// Adds no state of its own; googletest makes a fresh object per test, so the style and window from
// SetUp are not shared between tests.
class ZStaticsTest : public testsupport::StandardControlsFixture {};

TEST_F(ZStaticsTest, AColourLabelWithoutCaptionMeasuresOneByOneAndPaintsItsFillOnly) {
  ZColorLabel swatch(&window);
  int32_t w = 0, h = 0;
  swatch.GetContentSize(w, h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
  swatch.SetBounds(0, 0, 12, 8);
  swatch.Color = 0xFF4080C0u;
  // Painted starts from a picture filled with the standard background, so one pixel left uncovered
  // by the fill would make AllOf fail.
  EXPECT_TRUE(AllOf(Painted(swatch), 0xFF4080C0u));
  // Inset from every edge, the rest untouched.
  swatch.Inset = 2;
  // With a 12 by 8 control and an inset of 2 the fill spans x 2 to 9 and y 2 to 5. The four pixels
  // read are the fill's two opposite corners and their diagonal neighbours just outside.
  const ZBitmap inset = Painted(swatch);
  EXPECT_EQ(inset.Pixel(1, 1), testsupport::kStandardBackground);
  EXPECT_EQ(inset.Pixel(2, 2), 0xFF4080C0u);
  EXPECT_EQ(inset.Pixel(9, 5), 0xFF4080C0u);
  EXPECT_EQ(inset.Pixel(10, 6), testsupport::kStandardBackground);
  // A caption with a text is measured as the content control measures it.
  swatch.SetContent(ZControlContentRef::FromString(ZString("#4080C0"), 24));
  swatch.GetContentSize(w, h);
  // The text's width depends on the font, so the test sets a lower bound well above the
  // captionless 1 instead of an exact number.
  EXPECT_GT(w, 20);
}

TEST_F(ZStaticsTest, AnExplicitColourWithAlphaZeroFallsBackToTheDrawersColourIndex) {
  ZColorLabel fallback(&window), indexed(&window), red(&window);
  for (ZColorLabel* l : {&fallback, &indexed, &red}) {
    l->SetBounds(0, 0, 6, 6);
    // The three swatches share size and index, so a difference in their pixels can come only from
    // Color.
    l->ColorIndex = 3;
  }
  // Red channel set but alpha zero: the pixel has to equal that of the swatch whose Color is 0,
  // which shows that the colour bits are ignored once alpha is zero.
  fallback.Color = 0x00FF0000u;
  indexed.Color = 0x00000000u;
  red.Color = 0xFFFF0000u;
  const ZBitmap f = Painted(fallback);
  EXPECT_EQ(f.Pixel(3, 3), Painted(indexed).Pixel(3, 3));
  EXPECT_NE(f.Pixel(3, 3), 0xFFFF0000u);
  EXPECT_EQ(Painted(red).Pixel(3, 3), 0xFFFF0000u);
}

TEST_F(ZStaticsTest, LabelsAndStaticsHaveTheStaticLookAndALabelIsWiderByTheStyleMetric) {
  const ZControlContentRef caption = ZControlContentRef::FromString(ZString("Width"), 24);
  ZLabel label(&window, ZString("l"), caption);
  ZStatic text(&window, ZString("s"), caption, false);
  ZStatic stretched(&window, ZString("m"), caption, true);
  int32_t lw = 0, lh = 0, sw = 0, sh = 0;
  label.GetContentSize(lw, lh);
  text.GetContentSize(sw, sh);
  // Both controls carry the same caption, so the difference in width is exactly the style's metric
  // 7, while the heights agree.
  EXPECT_EQ(lw, sw + style.GetMetric(7));
  EXPECT_EQ(lh, sh);
  // The casts give the braced list one element type, which the compiler can't deduce from a ZLabel
  // pointer and a ZStatic pointer.
  for (ZContentControl* c : {static_cast<ZContentControl*>(&label), static_cast<ZContentControl*>(&text)}) {
    EXPECT_EQ(c->ControlType, 7);
    EXPECT_EQ(c->ContentOpacity, 180);
    EXPECT_FALSE(c->TabStop);
    EXPECT_TRUE(c->PassCursorToParent);
    EXPECT_FALSE(c->UpperCaseAllowed);
  }
  EXPECT_EQ(text.LayoutRatioX, 0);
  // The constructor's last argument decides this: true gives a horizontal ratio of 100, false
  // gives 0.
  EXPECT_EQ(stretched.LayoutRatioX, 100);
  EXPECT_EQ(label.LayoutRatioY, 0);
  EXPECT_EQ(label.LayoutPlacement, 1);
}

TEST_F(ZStaticsTest, APanelPostsChangedWhenFoldedAndAnUnframedOneIsAHelpRoot) {
  ZPanel framed(&window, ZString("f"), true), bare(&window, ZString("b"), false);
  EXPECT_EQ(framed.ControlType, 3);
  EXPECT_FALSE(framed.HelpRoot);
  EXPECT_EQ(bare.ControlType, 0);
  EXPECT_TRUE(bare.HelpRoot);
  EXPECT_TRUE(bare.UseParentHelp);
  Counter counter;
  framed.Changed.AddListener(&counter, &Counter::On);
  framed.Collapsable = true;
  framed.SetCollapsed(true);
  EXPECT_EQ(counter.count, 0) << "posted, not run at once";
  // Runs the posted notice; until then the fold has happened but the listener has not been told.
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(counter.count, 1);
  EXPECT_EQ(counter.sender, &framed);
}

TEST_F(ZStaticsTest, TheSplitterKeepsASetWeightAndItsRecordsFollowTheGrid) {
  ZSplitter splitter(&window);
  EXPECT_EQ(splitter.ControlType, 1);
  EXPECT_TRUE(splitter.HelpRoot);
  splitter.SetGrid(2, 1);
  ZControl a(&splitter), b(&splitter), c(&splitter);
  a.LayoutRatioX = 30;
  a.LayoutRatioY = 70;
  b.LayoutRatioX = 55;
  splitter.SetCell(0, 0, &a);
  // The first control placed hands its ratios to the unset tracks: 30 to column 0 and 70 to row 0.
  EXPECT_EQ(splitter.ColumnTrack(0).weight, 30.0);
  EXPECT_TRUE(splitter.ColumnTrack(0).changed);
  EXPECT_EQ(splitter.RowTrack(0).weight, 70.0);
  // The column's weight is set: another control in it leaves it.
  splitter.SetCell(0, 0, &b);
  EXPECT_EQ(splitter.ColumnTrack(0).weight, 30.0);
  EXPECT_EQ(splitter.Cell(0, 0), &b);
  splitter.SetCell(1, 0, &c);
  // The ratio of c was left at its default, and the unset column 1 takes 100 from it.
  EXPECT_EQ(splitter.ColumnTrack(1).weight, 100.0);
  // Fewer columns drop the records; more add unset ones.
  splitter.SetGrid(1, 2);
  EXPECT_EQ(splitter.Columns(), 1);
  EXPECT_EQ(splitter.ColumnTrack(0).weight, 30.0);
  EXPECT_EQ(splitter.RowTrack(1).weight, 0.0);
  EXPECT_EQ(splitter.Cell(0, 1), nullptr);
  splitter.SetGrid(3, 2);
  // Column 1 had weight 100 before the grid shrank to one column; reading 0 here shows that
  // growing again makes a new record and does not revive the old one.
  EXPECT_EQ(splitter.ColumnTrack(1).weight, 0.0);
  // New tracks start changed, with minimum 1, stretchable.
  EXPECT_TRUE(splitter.ColumnTrack(2).changed);
  EXPECT_EQ(splitter.ColumnTrack(2).minimum, 1);
  // With three columns the valid indexes are 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(splitter.SetCell(3, 0, &a), ZException);
}

}  // namespace statics_test
