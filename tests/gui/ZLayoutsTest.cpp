// The six layouts, arranged and measured directly on an owner of the
// zero-border style stand-in: side strips, stacks and overlays; corner and
// occupy-border frames; the grid's columns, spans and vertical fill. The
// spacing is the style's metric 4 (1) plus each layout's space, the grid's
// columns metric 5 (8) plus it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "system/ZPlatformText.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZCornerLayout.h"
#include "gui/controls/ZGridLayout.h"
#include "gui/controls/ZOccupyBorderLayout.h"
#include "gui/controls/ZOverlayLayout.h"
#include "gui/controls/ZSideLayout.h"
#include "gui/controls/ZStackLayout.h"
#include "settings/ZSettingsNode.h"
#include "system/ZVariant.h"
#include "tests/support/ZLayoutFixture.h"

namespace layouts_test {

namespace {

using testsupport::RectOf;

// An element of a description with one attribute.
struct Element {
  // Puts the value under the hashed form of the key, so the layout that reads the node has to look
  // it up by the same hashed name.
  Element(const char* key, const ZVariant& value) { node.SetAttribute(ZHashedName(key), value); }
  // Lets a temporary Element be passed straight to ReadDescription or ReadChildDescription. The
  // reference points into the Element, so it is valid only until the end of the full expression
  // that created it.
  operator ZDataNode&() { return node; }
  ZDataNode node;
};

// Runs the call and returns the text of the ZException it throws. A call that throws nothing gives
// "no error", so a missing refusal shows up as a readable mismatch; an exception of another type
// is not caught here and fails the test by itself.
std::string MessageOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ZException& e) {
    // Converted to UTF-8 so that the text compares directly with a plain literal.
    return zplatform::ToUtf8(e.Message());
  }
  return "no error";
}

// The fixture's children start with ratio 100 on both axes, so tests set a ratio only where a
// child must keep its own size or take a different share.
class Layouts : public testsupport::ZeroBorderLayoutFixture {
 protected:
  // Three children of a column: 20 high with ratio 0, then ratios 100 and
  // 300.
  std::vector<ZControl*> Column(ZLayout& layout) {
    // The 5-pixel heights matter only for measuring; when the strip is arranged, the two ratio
    // children get their height from the free length, split 100 to 300, or one quarter to three
    // quarters.
    std::vector<ZControl*> c{Child(10, 20), Child(10, 5), Child(10, 5)};
    c[0]->LayoutRatioY = 0;
    c[1]->LayoutRatioY = 100;
    c[2]->LayoutRatioY = 300;
    for (ZControl* child : c) layout.AddControl(*child);
    return c;
  }
};

// Edges are inclusive here: {10, 0, 209, 99} is 200 wide and 100 high. The strip takes x 10 to 59,
// the spacing takes x 60, and the remainder starts at 61.
TEST_F(Layouts, ALeftStripIsAsWideAsItsWidestChildAndHandsBackTheRest) {
  ZSideLayout left(owner, ZSideLayout::kLeft);
  ZControl* a = Child(30, 10);
  ZControl* b = Child(50, 10);
  left.AddControl(*a);
  left.AddControl(*b);
  EXPECT_EQ(left.Arrange(owner, {10, 0, 209, 99}), (ZRect{10 + 50 + 1, 0, 209, 99}));
  // The child's own width is 30; with ratio 100 across the strip it is stretched to the width of
  // its wider neighbour.
  EXPECT_EQ(RectOf(*a).right, 59) << "the strip is 50 wide";
  EXPECT_EQ(RectOf(*b).left, 10);

  // Hidden children: the rectangle comes back as it was, nothing measured.
  a->Shown = b->Shown = false;
  // With no shown child even the spacing is not taken, so the left edge stays at 10 instead of
  // moving to 11.
  EXPECT_EQ(left.Arrange(owner, {10, 0, 209, 99}), (ZRect{10, 0, 209, 99}));
  ZLayoutAccumulators acc;
  acc.restX = 7;
  // The 7 set beforehand shows that measuring a strip without shown children leaves an
  // accumulator's earlier content alone rather than resetting it.
  left.MeasureCurrent(owner, acc);
  EXPECT_EQ(acc.consumedX, 0);
  EXPECT_EQ(acc.restX, 7);
}

// The strip is 220 high and the first child keeps 20, which leaves 200: ratio 100 of 400 gives 50
// (20 to 69) and ratio 300 gives 150 (70 to 219). With 6 pixels of space only 194 are left; a
// quarter is 48.5, the second child gets 48, and the last takes the remaining 146, so the column
// still ends at 219.
TEST_F(Layouts, RatioChildrenShareTheFreeLengthOfAStrip) {
  struct Case {
    const char* what;
    bool secondFixed;  // not resizable vertically, minimal height 30
    bool reverse;
    int32_t space;  // "space" after the first child
    std::vector<ZRect> expected;
  };
  const Case cases[] = {
      {"ratios 100 and 300 share 200", false, false, 0, {{0, 0, 9, 19}, {0, 20, 9, 69}, {0, 70, 9, 219}}},
      {"a child that may not grow stops at its minimal height", true, false, 0,
       {{0, 0, 9, 19}, {0, 20, 9, 49}, {0, 50, 9, 219}}},
      // Reverse starts at the bottom with the last child: a column that
      // fills the strip looks the same.
      {"reverse, filled", false, true, 0, {{0, 0, 9, 19}, {0, 20, 9, 69}, {0, 70, 9, 219}}},
      {"space keeps pixels after its child", false, false, 6, {{0, 0, 9, 19}, {0, 26, 9, 73}, {0, 74, 9, 219}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner.DestroyChildren(0);
    auto* left = new ZSideLayout(owner, ZSideLayout::kLeft);
    // Cancels the style's spacing of 1, so the expected rectangles touch and the arithmetic has
    // only the ratios in it.
    left->LayoutSpace = -1;
    left->Reverse = c.reverse;
    const std::vector<ZControl*> column = Column(*left);
    // The child still has ratio 100 and would get 50, but it is held at 30. The 20 pixels it
    // cannot use go to the last child, which grows from 150 to 170.
    if (c.secondFixed) {
      column[1]->ResizableVertically = false;
      column[1]->MinimalHeight = 30;
    }
    // The space lies between the first child and the next, so the second starts at 26 instead of
    // 20. It also comes off the length that the ratio children share.
    if (c.space != 0) left->ReadChildDescription(*column[0], Element("space", ZVariant(c.space)));
    left->Arrange(owner, {0, 0, 99, 219});
    std::vector<ZRect> got;
    for (ZControl* child : column) got.push_back(RectOf(*child));
    EXPECT_EQ(got, c.expected);
  }
}

// Measuring turns the shares round: it looks for the shared length at which each ratio child still
// gets its 5 pixels. Ratio 100 needs 5 x 400 / 100 = 20, ratio 300 needs just under 7, and the
// larger need decides. The total is 42.
TEST_F(Layouts, AStripMeasuresItsThicknessAndTheLengthItsSharesNeed) {
  ZSideLayout left(owner, ZSideLayout::kLeft);  // spacing 1
  Column(left);
  ZLayoutAccumulators acc;
  left.MeasureCurrent(owner, acc);
  // Fixed 20 + 3 spacings; the largest share: 5 high at ratio 100 of 400
  // needs 20; the last spacing is not needed.
  EXPECT_EQ(acc.restY, 23 + 20 - 1);
  // Thickness goes into the consumed sum because a left strip uses up width that whatever follows
  // cannot have, while its length counts as rest. That is why restX stays 0 below.
  EXPECT_EQ(acc.consumedX, 10 + 1);
  EXPECT_EQ(acc.restX, 0);
  EXPECT_EQ(acc.slackLeft, 1) << "the strip's spacing, droppable when nothing follows";
}

// Ratio 0 keeps the heights fixed, so the 220-pixel strip is not filled and the end at which
// packing starts becomes visible. The last child is placed first, at 180 to 219, the others go
// above it in turn, and 0 to 129 stays free.
TEST_F(Layouts, AReversedStripPacksItsChildrenAtTheFarEnd) {
  ZSideLayout left(owner, ZSideLayout::kLeft);
  left.LayoutSpace = -1;
  left.Reverse = true;
  std::vector<ZControl*> column{Child(10, 20), Child(10, 30), Child(10, 40)};
  for (ZControl* child : column) {
    child->LayoutRatioY = 0;
    left.AddControl(*child);
  }
  left.Arrange(owner, {0, 0, 99, 219});
  EXPECT_EQ(RectOf(*column[2]), (ZRect{0, 180, 9, 219}));
  EXPECT_EQ(RectOf(*column[1]), (ZRect{0, 150, 9, 179}));
  EXPECT_EQ(RectOf(*column[0]), (ZRect{0, 130, 9, 149}));
}

// Collapsing changes only the height, so it matters along a column but not along a row. In the
// column the collapsed child takes 8 of the 100 pixels despite its ratio of 100, and its neighbour
// gets 92. In the row both share the width as usual, 50 each.
TEST_F(Layouts, ACollapsedChildTakesItsHeightInAColumnButSharesAcrossARow) {
  for (const bool row : {false, true}) {
    SCOPED_TRACE(row ? "top strip" : "left strip");
    owner.DestroyChildren(0);
    auto* strip = new ZSideLayout(owner, row ? ZSideLayout::kTop : ZSideLayout::kLeft);
    strip->LayoutSpace = -1;
    ZControl* a = Child(10, 10);
    ZControl* collapsed = Child(10, 40);
    collapsed->Collapsed = true;
    collapsed->CollapsedHeight = 8;
    strip->AddControl(*a);
    strip->AddControl(*collapsed);
    strip->Arrange(owner, {0, 0, 99, 99});
    if (row) {
      EXPECT_EQ(RectOf(*a).right, 49) << "both share the width";
      EXPECT_EQ(collapsed->Position().x, 50);
    } else {
      EXPECT_EQ(RectOf(*a).bottom, 99 - 8) << "the collapsed child takes 8";
      EXPECT_EQ(collapsed->Position().y, 92);
      EXPECT_EQ(collapsed->Height(), 40) << "its stored height stays";
    }
  }
}

// The constructor accepts the value; it is refused only when the strip is used. Arranging and
// measuring both have to check it, since either can be called without the other.
TEST_F(Layouts, AnUnknownSideDirectionIsRefused) {
  ZSideLayout side(owner, 4);
  side.AddControl(*Child(10, 10));
  EXPECT_EQ(MessageOf([&] { side.Arrange(owner, {0, 0, 9, 9}); }), "Invalid side-layout direction.");
  ZLayoutAccumulators acc;
  EXPECT_EQ(MessageOf([&] { side.MeasureDemanded(owner, acc); }), "Invalid side-layout direction.");
}

TEST_F(Layouts, AStackLeavesNothingSoAClientControlAfterItIsEmpty) {
  // Keeps the owner at 100 x 60. Otherwise the layout pass could shrink it to its minimal size and
  // the expected halves would no longer hold.
  owner.SizeFollowsMinimalSize = false;
  owner.SetBounds(0, 0, 100, 60);
  auto* stack = new ZStackLayout(owner, ZStackLayout::kHorizontal);
  stack->LayoutSpace = -1;
  ZControl* a = Child(10, 10);
  ZControl* b = Child(10, 10);
  stack->AddControl(*a);
  stack->AddControl(*b);
  ZControl* client = Child(30, 30);
  owner.SetMainControl(client);
  // Has to be set before the next call: marking an owner dirty arranges it at once only when its
  // layout is active, and the checks below rely on that without a further call.
  owner.LayoutActive = true;
  owner.MarkLayoutDirty();
  EXPECT_EQ(RectOf(*a), (ZRect{0, 0, 49, 59}));
  EXPECT_EQ(RectOf(*b), (ZRect{50, 0, 99, 59}));
  // The empty rectangle is written with right and bottom at -1, because an inclusive width is
  // right - left + 1, here 0. The client control is given this rectangle, which is why its 30 x 30
  // drops to 0 x 0.
  EXPECT_EQ(owner.ClientRect, (ZRect{0, 0, -1, -1}));
  EXPECT_EQ(client->Width(), 0);
  EXPECT_EQ(client->Height(), 0);
}

// The first page is hidden, so the second is the first shown one and gets the whole rectangle. The
// third is shown as well but keeps the bounds set by hand, which proves that only one page is
// placed.
TEST_F(Layouts, AnOverlayPlacesItsFirstShownPageAndMeasuresEveryPage) {
  ZOverlayLayout overlay(owner);
  ZControl* pages[3] = {Child(70, 10), Child(20, 30), Child(40, 20)};
  for (ZControl* page : pages) overlay.AddControl(*page);
  pages[0]->Shown = false;
  pages[2]->SetBounds(3, 4, 40, 20);
  EXPECT_EQ(overlay.Arrange(owner, {5, 5, 104, 54}), (ZRect{0, 0, -1, -1}));
  EXPECT_EQ(RectOf(*pages[1]), (ZRect{5, 5, 104, 54}));
  EXPECT_EQ(RectOf(*pages[2]), (ZRect{3, 4, 42, 23})) << "not placed";
  ZLayoutAccumulators acc;
  overlay.MeasureCurrent(owner, acc);
  // Pages lie on top of each other, so the largest size counts, not the sum. The 100 x 50 comes
  // from the second page, which the arrange above has just stretched.
  EXPECT_EQ(acc.restX, 100);
  EXPECT_EQ(acc.restY, 50);
  // The page switch: only the given page shown.
  overlay.ShowOnly(pages[0], false);
  // This page was hidden before, so the switch has to show the chosen page as well as hide the
  // others.
  EXPECT_TRUE(pages[0]->Shown);
  EXPECT_FALSE(pages[1]->Shown);
  EXPECT_FALSE(pages[2]->Shown);
}

TEST_F(Layouts, CornerTargetsPlaceChildrenInCornersAndBands) {
  auto* corner = new ZCornerLayout(owner);
  ZControl* first = Child(5, 5);
  ZControl* second = Child(5, 5);
  second->MinimalWidth = 20;
  second->MinimalHeight = 10;
  ZControl* band = Child(5, 5);
  // Reading the target is what puts a child into the layout; there is no AddControl call for
  // corner children.
  corner->ReadChildDescription(*first, Element("target", ZVariant(ZString("corner0"))));
  first->SetBounds(1, 2, 5, 5);
  // A corner holds one child. The second claim on it takes the first child out of the layout but
  // leaves it a child of the owner, so it still exists as a free control.
  corner->ReadChildDescription(*second, Element("target", ZVariant(ZString("corner0"))));
  EXPECT_EQ(corner->Corners[ZCornerLayout::kTopLeft], second);
  EXPECT_EQ(first->OwningLayout, nullptr);
  EXPECT_EQ(first->Parent(), &owner);
  EXPECT_EQ(second->LayoutPlacement, 0);

  // A lone top-left corner of 20 x 10 with empty bands: spacing 1.
  EXPECT_EQ(corner->Arrange(owner, {10, 20, 109, 119}), (ZRect{10 + 21, 20 + 11, 109, 119}));
  // The corner takes its size from the child's minimal size, 20 x 10, not from its current 5 x 5.
  EXPECT_EQ(RectOf(*second), (ZRect{10, 20, 29, 29}));
  EXPECT_EQ(RectOf(*first), (ZRect{1, 2, 5, 6})) << "the replaced corner is not placed";

  // Target names match whatever their case. A band is a stack layout held inside the corner
  // layout, so the child's owning layout is that band and not the corner layout itself.
  corner->ReadChildDescription(*band, Element("target", ZVariant(ZString("LEFT"))));
  EXPECT_EQ(band->OwningLayout, &corner->LeftBand);
  EXPECT_EQ(corner->LeftBand.Children(), (std::vector<ZControl*>{band}));
}

TEST_F(Layouts, ANewCornerLayoutIsEmptyAndCornerOneReplacesTheTopRightChild) {
  auto* corner = new ZCornerLayout(owner);
  for (ZControl* slot : corner->Corners) EXPECT_EQ(slot, nullptr);
  for (ZStackLayout* band : {&corner->LeftBand, &corner->RightBand, &corner->TopBand, &corner->BottomBand})
    EXPECT_TRUE(band->Children().empty());
  EXPECT_TRUE(corner->Children().empty());
  ZControl* earlier = Child(5, 5);
  ZControl* later = Child(5, 5);
  corner->ReadChildDescription(*earlier, Element("target", ZVariant(ZString("corner1"))));
  corner->ReadChildDescription(*later, Element("target", ZVariant(ZString("corner1"))));
  EXPECT_EQ(corner->Corners[ZCornerLayout::kTopRight], later);
  EXPECT_EQ(earlier->OwningLayout, nullptr);
  // The replaced child must leave the layout's child list as well as its corner; an entry left in
  // the list would still be treated as a member.
  EXPECT_EQ(corner->Children(), (std::vector<ZControl*>{later}));
}

// Both failures, an unknown target and a missing one, throw out of ReadChildDescription before the
// child is attached, so no half-made membership is left for the later layout pass to meet.
TEST_F(Layouts, ABadCornerTargetReachesTheCallerAndTheChildStaysInNoLayout) {
  owner.SizeFollowsMinimalSize = false;
  owner.SetBounds(0, 0, 100, 100);
  auto* corner = new ZCornerLayout(owner);
  ZControl* child = Child(5, 5);
  EXPECT_EQ(MessageOf([&] {
              corner->ReadChildDescription(*child, Element("target", ZVariant(ZString("middle"))));
            }),
            "Invalid target for corner layout.");
  EXPECT_EQ(MessageOf([&] { corner->ReadChildDescription(*child, Element("space", ZVariant(3))); }),
            "Could not find required attribute (target).");
  EXPECT_EQ(child->Parent(), &owner);
  EXPECT_EQ(child->OwningLayout, nullptr);
  EXPECT_FALSE(child->InALayout);
  // The window still lays out; the child stays free where it was.
  child->SetBounds(7, 8, 5, 5);
  owner.PerformLayout();
  EXPECT_TRUE(owner.LayoutActive);
  EXPECT_EQ(RectOf(*child), (ZRect{7, 8, 11, 12}));
}

// The margins are given in the order left, top, right, bottom: 99 - 4 = 95 and 49 - 3 = 46 are the
// new right and bottom edges. A right margin of 200 would put the right edge at -101, left of the
// left edge, so the width is held at 1.
TEST_F(Layouts, OccupyBorderKeepsMarginsAndNeverInvertsTheRest) {
  ZOccupyBorderLayout border(owner, 4, 2, 4, 3);
  EXPECT_EQ(border.Arrange(owner, {0, 0, 99, 49}), (ZRect{4, 2, 95, 46}));
  border.RightMargin = 200;
  EXPECT_EQ(border.Arrange(owner, {0, 0, 99, 49}).Width(), 1);
  // The keys name edges: x1 sets the left margin and y2 the bottom one.
  Element node("y2", ZVariant(9));
  node.node.SetAttribute(ZHashedName("x1"), ZVariant(1));
  border.ReadDescription(node);
  EXPECT_EQ(border.BottomMargin, 9);
  EXPECT_EQ(border.LeftMargin, 1);
  EXPECT_EQ(border.TopMargin, 2) << "absent keys keep the value";
  ZLayoutAccumulators acc;
  border.MeasureDemanded(owner, acc);
  // The unclamped margins are demanded: 1 + 200 across and 2 + 9 down, although the arrange above
  // limited their effect.
  EXPECT_EQ(acc.consumedX, 201);
  EXPECT_EQ(acc.consumedY, 11);
}

TEST_F(Layouts, GridColumnsTakeTheirCellsWidthsAndRatioColumnsTheRest) {
  ZGridLayout grid(owner, 3);
  grid.LayoutSpace = -4;  // column spacing 8 - 4, rows 0
  ZControl* a = Child(50, 10);
  ZControl* b = Child(30, 10);
  ZControl* c = Child(5, 10);
  // Ratio 0 makes the first two columns as wide as their cells, 50 and 30. The third child keeps
  // its ratio, so its column takes what is left and its own width of 5 plays no part.
  a->LayoutRatioX = b->LayoutRatioX = 0;
  for (ZControl* child : {a, b, c}) grid.AddControl(*child);
  EXPECT_EQ(grid.Arrange(owner, {0, 0, 199, 99}), (ZRect{0, 10, 199, 99}));
  EXPECT_EQ(RectOf(*a), (ZRect{0, 0, 49, 9}));
  EXPECT_EQ(RectOf(*b), (ZRect{54, 0, 83, 9}));
  EXPECT_EQ(RectOf(*c), (ZRect{88, 0, 199, 9})) << "200 - 2 x 4 - 80 = 112 wide";
  // What it demands: the fixed columns (the ratio column's minimal width
  // is 0) and their spacings across, one row down.
  for (ZControl* child : {a, b, c}) child->LayoutRatioY = 0;
  ZLayoutAccumulators acc;
  grid.MeasureDemanded(owner, acc);
  // The grid uses the full width and leaves only the room below its rows, so its width counts as
  // rest and its height as consumed. The children's vertical ratio of 0 makes their 10 pixels
  // count.
  EXPECT_EQ(acc.restX, 50 + 30 + 0 + 2 * 4);
  EXPECT_EQ(acc.consumedY, 10);
  EXPECT_EQ(acc.consumedX, 0);
}

// Cells are addressed as row, then column. A span of 2 covers columns 0 and 1, so the next child
// lands in column 2 of the same row.
TEST_F(Layouts, GridSpansMoveTheCursorAndAreCutToTheColumnsLeft) {
  ZGridLayout grid(owner, 3);
  grid.LayoutSpace = -4;
  ZControl* wide = Child(10, 10);
  ZControl* next = Child(10, 10);
  grid.AddControl(*wide);
  // The span has to be read before the next child is added, because that child's cell depends on
  // where the cursor then stands.
  grid.ReadChildDescription(*wide, Element("hspan", ZVariant(2)));
  grid.AddControl(*next);
  EXPECT_EQ(grid.Cell(0, 2), next);
  EXPECT_EQ(ZGridLayout::HorizontalSpan(*wide), 2);

  ZGridLayout cut(owner, 3);
  cut.LayoutSpace = -4;
  ZControl* all = Child(10, 10);
  cut.AddControl(*all);
  // The stored span may exceed the column count; the cut happens when the grid is arranged.
  cut.SetSpan(*all, 5, false);
  cut.Arrange(owner, {0, 0, 199, 99});
  EXPECT_EQ(RectOf(*all), (ZRect{0, 0, 199, 9})) << "a span of 5 covers the 3 columns";
}

// With fill, the fixed row keeps 20 of 220 and the other 200 are shared 1 to 3, giving 50 and 150
// and leaving nothing. Without it, each row is 20 high whatever its ratio, and the remainder
// starts at 60.
TEST_F(Layouts, GridRowsShareTheHeightByRatioWithVerticalFill) {
  for (const bool fill : {true, false}) {
    SCOPED_TRACE(fill ? "vertical fill" : "rows by their heights");
    owner.DestroyChildren(0);
    auto* grid = new ZGridLayout(owner, 1);
    grid->LayoutSpace = -1;  // rows 0
    grid->ReadDescription(Element("verticalfill", ZVariant(ZString(fill ? "1" : "0"))));
    std::vector<ZControl*> rows{Child(10, 20), Child(10, 20), Child(10, 20)};
    rows[0]->LayoutRatioY = 0;
    rows[1]->LayoutRatioY = 1;
    rows[2]->LayoutRatioY = 3;
    for (ZControl* child : rows) grid->AddControl(*child);
    const ZRect rest = grid->Arrange(owner, {0, 0, 99, 219});
    if (fill) {
      EXPECT_EQ(rows[1]->Height(), 50);
      EXPECT_EQ(rows[2]->Height(), 150);
      EXPECT_EQ(RectOf(*rows[2]).bottom, 219);
      EXPECT_TRUE(rest.IsEmpty());
    } else {
      EXPECT_EQ(rest, (ZRect{0, 60, 99, 219}));
    }
  }
}

// The cursor only moves forward: after two children it stands at the start of row 1, and a freed
// cell is not filled again. The third child therefore opens a second row and cell (0, 0) stays
// empty.
TEST_F(Layouts, RemovingAGridControlEmptiesItsCellAndTheCursorGoesOn) {
  ZGridLayout grid(owner, 2);
  ZControl* a = Child(10, 10);
  ZControl* b = Child(10, 10);
  ZControl* c = Child(10, 10);
  grid.AddControl(*a);
  grid.AddControl(*b);
  grid.Remove(*a);
  EXPECT_EQ(grid.Cell(0, 0), nullptr);
  EXPECT_FALSE(a->InALayout);
  grid.AddControl(*c);
  EXPECT_EQ(grid.Cell(1, 0), c);
  EXPECT_EQ(grid.Cell(0, 0), nullptr);
  EXPECT_EQ(grid.RowCount(), 2);
}

}  // namespace

}  // namespace layouts_test
