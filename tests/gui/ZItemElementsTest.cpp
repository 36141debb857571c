// Scroll bars, list items and tree parts of the textured style: the scroll
// bar record's sizes and dark copies, the hit test codes over the
// built-in sheet, a list item that paints nothing but gives the saved look
// back, and the tree button's radius and line colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/styles/ZScrollBarElement.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace item_elements_test {

namespace {

using testsupport::AddBitmapResource;
using testsupport::SheetNode;
using testsupport::SolidBitmap;

// The loops run over the size of the first bitmap only, so both must have the same size, as the
// two 30 x 12 ones below do.
bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

// The weights are 0.299, 0.587 and 0.114 in 65536ths. They add up to 65535, so white comes out as
// 254, well above the limit of 128 used below.
int32_t Luminance(ZColor c) { return (c.Red() * 19595 + c.Green() * 38469 + c.Blue() * 7471) / 65536; }

}  // namespace

class ZScrollBarRecord : public testsupport::RobotoStyleFixture {
 protected:
  // The base set-up runs first, then the library is loaded and the style initialized. The two
  // bitmaps must be in the style before a test loads a sheet that names them by id.
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    AddBitmapResource(style, "thumb", SolidBitmap(10, 40, 0xFF3080C0u));
    AddBitmapResource(style, "track", SolidBitmap(12, 12, 0xFF406020u));
  }
  testsupport::TestBaseStyle style;
};

TEST_F(ZScrollBarRecord, SizesAndDarkCopies) {
  auto node = SheetNode(
      "<hscrollbar><image><normal><image id='track'/></normal></image>"
      "<locator><normal><image id='thumb'/></normal></locator></hscrollbar>");
  ZScrollBarElement bar;
  bar.Load(*node, style);
  // The thumb is 10 x 40: its width is raised to 16, its height of 40 stays.
  EXPECT_EQ(bar.minimalLocator, (ZSize{16, 40}));
  EXPECT_EQ(bar.arrowSize, (ZSize{16, 16}));
  // No size is written in the sheet, so the bar takes the 12 of its 12 x 12 track image.
  EXPECT_EQ(bar.scrollBarSize, 12);
  // Without "imagedark" the dark track paints exactly like the track.
  ZControl control;
  // Both targets start out equally black, so a difference could come only from the two paint
  // calls.
  ZBitmap light = SolidBitmap(30, 12, 0xFF000000u), dark = light;
  ZDrawerToZBitmap lightDrawer(&light), darkDrawer(&dark);
  bar.image.Paint(&control, lightDrawer, ZRect{0, 0, 29, 11}, 1, true);
  bar.imageDark.Paint(&control, darkDrawer, ZRect{0, 0, 29, 11}, 1, true);
  EXPECT_TRUE(SamePixels(light, dark));
  // Two bitmaps left untouched would also compare equal; this shows that the track was really
  // painted.
  EXPECT_NE(light.Pixel(15, 6), 0xFF000000u);

  auto written = SheetNode("<hscrollbar arrowsize='10' scrollbarsize='8'/>");
  ZScrollBarElement empty;
  empty.Load(*written, style);
  // The single number written sets both width and height.
  EXPECT_EQ(empty.arrowSize, (ZSize{10, 10}));
  EXPECT_EQ(empty.minimalLocator, (ZSize{16, 16}));  // no layers
  EXPECT_EQ(empty.scrollBarSize, 8);
}

class ZTexturedItems : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
  }
  ZTexturedStyle style;
};

TEST_F(ZTexturedItems, ScrollBarHitCodes) {
  // 200 long, arrows 16: the locator spans a fifth of the track's 167
  // steps, 16..49.
  struct Case {
    // Both directions share one table: the same distance along the bar must give the same kind of
    // answer.
    bool vertical;
    int32_t page;
    int32_t along;
    // In these rows 4 is an arrow (0..15 and 184..199), 9 the locator and 0 the track beside it.
    // With nothing to scroll, the track answers 9 as well.
    int32_t code;
  } cases[] = {
      {false, 100, 30, 9},  // nothing to scroll
      {false, 20, 0, 4},   {false, 20, 15, 4}, {false, 20, 184, 4},
      {false, 20, 199, 4}, {false, 20, 16, 9},  // the locator: 16..49
      {false, 20, 49, 9},  {false, 20, 50, 0}, {false, 20, 120, 0},
      {true, 20, 30, 9},   {true, 20, 100, 0}, {true, 20, 5, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical" : "horizontal") << ", page " << c.page << ", at "
                                    << c.along);
    ZScrollBar bar;
    // The type tells the style which way the bar runs: 16 for vertical, 15 for horizontal.
    bar.ControlType = c.vertical ? 16 : 15;
    bar.SetBounds(0, 0, c.vertical ? 12 : 200, c.vertical ? 200 : 12);
    // 0 to 99 makes 100 values, so a page of 20 is a fifth of them and a page of 100 leaves
    // nothing to scroll.
    bar.SetRange(0, 99, 0, c.page, false);
    // The 6 is half way across the 12 pixel thickness, so only the place along the bar varies.
    const ZPoint p = c.vertical ? ZPoint{6, c.along} : ZPoint{c.along, 6};
    EXPECT_EQ(style.HitTestScrollBar(&bar, p), c.code);
  }
}

TEST_F(ZTexturedItems, ListItemNeitherSelectedNorHighlightedOnlyRestoresTheLook) {
  ZControl list;
  list.ControlType = 20;
  ZBitmap target = SolidBitmap(40, 16, 0xFF000000u);
  ZDrawerToZBitmap drawer(&target);
  drawer.SetStateFlags(1);
  for (const bool saved : {true, false}) {
    SCOPED_TRACE(saved ? "saved inverted" : "saved plain");
    // Just one of the two flags is set, so the current look and the saved one differ. A call that
    // restored nothing would leave IsLookInverted at the opposite of what is expected.
    list.InversionFlags = saved ? ZControl::kSavedLookInvertedFlag : ZControl::kLookInvertedFlag;
    const uint8_t flags = style.PaintListItemBackground(&list, drawer, ZRect{0, 0, 39, 15}, 0x04, false);
    EXPECT_EQ(list.IsLookInverted(), saved);
    // The answer is the flags as they stand after the restore, not as they were on entry.
    EXPECT_EQ(flags, list.InversionFlags);
  }
  // The target is not refilled between the two rounds, so one scan covers both.
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 40; ++x) ASSERT_EQ(target.Pixel(x, y), 0xFF000000u) << x << ", " << y;
  // Selected, it paints.
  style.PaintListItemBackground(&list, drawer, ZRect{0, 0, 39, 15}, 0x04 | 0x08, false);
  EXPECT_NE(target.Pixel(20, 8), 0xFF000000u);
}

TEST_F(ZTexturedItems, TreeButtonRadiusAndLineColours) {
  ZControl tree;
  ZColor shape;
  // Asked from the style rather than written as a number, so the test holds whatever shape colour
  // the built-in sheet gives.
  style.GetColor(shape, 1, &tree, tree.GetStyleState());
  const std::string shapeText = ZRecordingDrawer::Text(shape);
  ZRecordingDrawer drawer;
  style.PaintTreeButton(&tree, drawer, ZRect{0, 0, 10, 10}, 5, 5, true);
  // Stops the test here if an entry is lacking, since the next lines index the log. Open, the
  // button is a filled circle and then its outline.
  ASSERT_EQ(drawer.log.size(), 2u);
  EXPECT_NE(drawer.log[0].find("FillCircle (5,5) 3 "), std::string::npos) << drawer.log[0];
  EXPECT_NE(drawer.log[1].find("Circle (5,5) 3 " + shapeText), std::string::npos) << drawer.log[1];
  // Closed: filled in the line colour, then the cross inset by 3.
  drawer.log.clear();
  style.PaintTreeButton(&tree, drawer, ZRect{0, 0, 10, 10}, 5, 5, false);
  ASSERT_EQ(drawer.log.size(), 4u);
  EXPECT_NE(drawer.log[0].find(shapeText), std::string::npos);
  // The inset of 3 on a button spanning 0..10 gives 0 + 3 = 3 and 10 - 3 = 7 as the ends of both
  // strokes, crossing at the centre (5,5).
  EXPECT_NE(drawer.log[2].find("Line (3,5) (7,5)"), std::string::npos) << drawer.log[2];
  EXPECT_NE(drawer.log[3].find("Line (5,3) (5,7)"), std::string::npos) << drawer.log[3];

  // "invertlinecolor": black on a bright shape colour, white on a dark one.
  drawer.log.clear();
  style.PaintTreeLine(&tree, drawer, 0, 0, 9, 0);
  EXPECT_NE(drawer.log.back().find(shapeText), std::string::npos) << drawer.log.back();
  // The call before this one gives the reference: with the attribute off, the line has the plain
  // shape colour.
  style.treeInvertLineColor = 1;
  ZColor expected(Luminance(shape) >= 128 ? 0xFF000000u : 0xFFFFFFFFu);
  // Only red, green and blue are swapped for black or white; the line keeps the transparency of
  // the shape colour.
  expected.SetAlpha(shape.Alpha());
  style.PaintTreeLine(&tree, drawer, 0, 0, 9, 0);
  EXPECT_NE(drawer.log.back().find(ZRecordingDrawer::Text(expected)), std::string::npos) << drawer.log.back();
}

TEST_F(ZTexturedItems, LookInversionByMode) {
  ZControl parent;
  ZControl child(&parent);
  ZTexturedState look;
  look.SetElementDefaults();
  struct Case {
    // 0 clears the flag, 1 sets it, 2 copies the parent's and 3 goes by the brightness of the
    // fill. With 3, a fill of alpha 0 counts as none, even 0x00FFFFFF, and the parent decides.
    int32_t mode;
    uint32_t fill;
    bool parentInverted;
    // Opposite to the expected result in all rows but the last, so the flag has to change for a
    // row to pass. The unknown mode must leave it as it was.
    bool startInverted;
    bool inverted;
    // The expected answer of ApplyInversion: true when the flag was taken from the parent.
    bool byParent;
  } cases[] = {
      {0, 0, false, true, false, false},
      {1, 0, false, false, true, false},
      {2, 0, true, false, true, true},
      {2, 0, false, true, false, true},
      {3, 0xFFFFFFFFu, false, false, true, false},  // a bright fill
      {3, 0xFF000000u, false, true, false, false},  // a dark one
      {3, 0x00FFFFFFu, true, false, true, true},    // no fill and no image: the parent's
      {3, 0x00000000u, false, true, false, true},
      {7, 0, false, true, true, false},             // unknown: left alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", fill " << std::hex << c.fill);
    // Both flags are set anew for each row, as the controls and the look are shared by the whole
    // table.
    parent.SetLookInverted(c.parentInverted);
    child.SetLookInverted(c.startInverted);
    look.rectangle.inversion = c.mode;
    look.rectangle.color = ZColor(c.fill);
    EXPECT_EQ(look.ApplyInversion(&child), c.byParent);
    EXPECT_EQ(child.IsLookInverted(), c.inverted);
  }
  // Without a parent, "by the parent" clears the flag.
  ZControl alone;
  alone.SetLookInverted(true);
  look.rectangle.inversion = 2;
  EXPECT_TRUE(look.ApplyInversion(&alone));
  EXPECT_FALSE(alone.IsLookInverted());
}

TEST_F(ZTexturedItems, SplitterPressedAsAskedAndMenuBarItemDisabled) {
  ZControl control;
  // A pressed look that differs from the normal one shows the choice.
  style.splitterV.states[ZTexturedElement::kClicked].CopyFrom(style.splitterV.states[ZTexturedElement::kNormal]);
  style.splitterV.states[ZTexturedElement::kClicked].defined = 1;
  style.splitterV.alphas[ZTexturedElement::kClicked] = 0;
  ZBitmap target = SolidBitmap(8, 20, 0xFF000000u);
  ZDrawerToZBitmap drawer(&target);
  // The drawer's flags run against the argument: 0x08 is set while the splitter is asked for as
  // released, and missing when it is asked for as pressed. The argument has to win.
  drawer.SetStateFlags(1 | 0x08);
  style.PaintSplitter(&control, drawer, ZRect{0, 0, 7, 19}, 2, false);
  const uint32_t released = target.Pixel(4, 10);
  // Back to black, or the released look would still be there after a call that paints nothing.
  target.Fill(ZColor(0xFF000000u));
  drawer.SetStateFlags(1);
  style.PaintSplitter(&control, drawer, ZRect{0, 0, 7, 19}, 2, true);
  EXPECT_EQ(target.Pixel(4, 10), 0xFF000000u);  // the pressed look, at alpha 0
  EXPECT_NE(released, 0xFF000000u);

  // A menu bar item that is not enabled paints its disabled look.
  style.menuBar.item.alphas[ZTexturedElement::kDisabled] = 0;
  ZBitmap bar = SolidBitmap(30, 16, 0xFF000000u);
  ZDrawerToZBitmap barDrawer(&bar);
  barDrawer.SetStateFlags(1);
  // The drawer's flags stay at 1 for both calls; the last argument alone tells disabled from
  // enabled.
  style.PaintMenuBarItem(&control, barDrawer, ZRect{0, 0, 29, 15}, false, false);
  EXPECT_EQ(bar.Pixel(15, 8), 0xFF000000u);
  style.PaintMenuBarItem(&control, barDrawer, ZRect{0, 0, 29, 15}, false, true);
  EXPECT_NE(bar.Pixel(15, 8), 0xFF000000u);
}

TEST_F(ZTexturedItems, ControlCheckBoxIconByStateAtTheStateAlpha) {
  // The icon's state comes from the drawer's state flags.
  struct StatefulDrawer : ZRecordingDrawer {
    uint8_t flags = 1;
    uint8_t GetStateFlags() const override { return flags; }
    void SetStateFlags(uint8_t f) override { flags = f; }
  } drawer;
  ZControl control;
  // Names the masks for the log. Their order is not that of the check states: state 0 shows mask 1
  // and state 1 shows mask 0.
  drawer.Name(&style.controlCheckBoxMasks[0], "on");
  drawer.Name(&style.controlCheckBoxMasks[1], "off");
  drawer.Name(&style.controlCheckBoxMasks[2], "grayed");
  struct Case {
    // A state outside 0..2, here 3, shows the same icon as 1.
    int32_t checkState;
    uint8_t stateFlags;
    const char* icon;
  } cases[] = {{0, 1, " off "}, {1, 1, " on "}, {2, 1, " grayed "}, {3, 1, " on "}, {1, 0, " on "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "check state " << c.checkState << ", flags " << int{c.stateFlags});
    drawer.flags = c.stateFlags;
    ZColor shape;
    style.GetColor(shape, 1, &control, c.stateFlags);
    // Flags of 0 pick the look whose alpha the style scales by AlphaFactor(0); with flags of 1 the
    // colour is expected at full strength.
    const float factor = c.stateFlags == 0 ? style.AlphaFactor(0) : 1.0f;
    const int32_t a = std::min(static_cast<int32_t>(255 * factor), 255);
    // The + 1 keeps full strength exact: (255 + 1) * 255 / 256 = 255. For a factor of 0.5, a is
    // 127 and an opaque colour ends at 127.
    shape.SetAlpha(static_cast<uint8_t>(((shape.Alpha() + 1) * a) / 256));
    drawer.log.clear();
    style.PaintControlCheckBox(&control, drawer, c.checkState, ZRect{0, 0, 199, 199});
    ASSERT_EQ(drawer.log.size(), 1u);
    EXPECT_NE(drawer.log[0].find(c.icon), std::string::npos) << drawer.log[0];
    EXPECT_NE(drawer.log[0].find(ZRecordingDrawer::Text(shape)), std::string::npos) << drawer.log[0];
  }
}

TEST(ZCheckBoxImages, OwnImagePerStateAndInvalidStatesRaise) {
  ZCheckBox box;
  const ZBitmap on = SolidBitmap(4, 4, 0xFFFFFFFFu);
  // Only the middle slot is filled. The box hands back this very pointer, so the bitmap has to
  // outlive its use here.
  box.OwnImages[1] = &on;
  EXPECT_EQ(box.GetCheckImage(0), nullptr);
  EXPECT_EQ(box.GetCheckImage(1), &on);
  EXPECT_EQ(box.GetCheckImage(2), nullptr);
  // The values next to the valid range 0..2 and one far outside. A valid state without an image
  // answers null instead of raising.
  for (const int32_t state : {-1, 3, 200}) {
    SCOPED_TRACE(state);
    EXPECT_THROW(box.GetCheckImage(state), ZException);
  }
  EXPECT_FALSE(box.PaintsAsRadio());
  ZCheckBoxGroup group;
  // Joining a group is all that changes between the two checks: the same box then paints as a
  // radio button.
  group.Add(box);
  EXPECT_TRUE(box.PaintsAsRadio());
}

}  // namespace item_elements_test
