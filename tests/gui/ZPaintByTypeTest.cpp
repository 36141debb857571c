// Painting by control type over the built-in sheet: types without an
// element paint nothing and take their parent's inversion, knobs find
// their record through their nearest container, and trackers, frames and
// progress bars are painted by their records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZCheckBox.h"
#include "gui/controls/ZControl.h"
#include "gui/controls/ZScrollBar.h"
#include "gui/controls/ZValueControl.h"
#include "gui/standard/ZProgressBar.h"
#include "gui/styles/ZScrollBarElement.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace paint_by_type_test {

namespace {

using testsupport::AddBitmapResource;
using testsupport::SheetNode;
using testsupport::SolidBitmap;

// Opaque and used to fill the target before painting, so a pixel that differs from it has been
// painted.
constexpr uint32_t kBackground = 0xFF102030u;

bool SamePixels(const ZBitmap& a, const ZBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

bool Untouched(const ZBitmap& bitmap) {
  return SamePixels(bitmap, SolidBitmap(bitmap.Width(), bitmap.Height(), kBackground));
}

// The rows of a column that hold a colour: first and last (-1 for none).
struct Span {
  int32_t first = -1;
  int32_t last = -1;
  bool operator==(const Span&) const = default;
};

// Only the first and last row are kept, so a gap between them does not show: the colour in rows 3
// and 9 alone gives 3 to 9.
Span RowsOf(const ZBitmap& bitmap, int32_t x, uint32_t argb) {
  Span s;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    if (bitmap.Pixel(x, y) == argb) {
      if (s.first < 0) s.first = y;
      s.last = y;
    }
  return s;
}

Span ColumnsOf(const ZBitmap& bitmap, int32_t y, uint32_t argb) {
  Span s;
  for (int32_t x = 0; x < bitmap.Width(); ++x)
    if (bitmap.Pixel(x, y) == argb) {
      if (s.first < 0) s.first = x;
      s.last = x;
    }
  return s;
}

bool Holds(const ZBitmap& bitmap, uint32_t argb) {
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x)
      if (bitmap.Pixel(x, y) == argb) return true;
  return false;
}

}  // namespace

class ZPaintByType : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    // Initialize builds the style's records from the loaded library, so the order counts. The grip
    // test changes nodes of the library and calls Initialize again for the same reason.
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
  }
  ZBitmap PaintedBy(ZControl& control, bool* result = nullptr) {
    ZBitmap target = SolidBitmap(control.Width(), control.Height(), kBackground);
    ZDrawerToZBitmap drawer(&target);
    const bool painted = style.PaintElement(&control, drawer);
    if (result != nullptr) *result = painted;
    return target;
  }
  ZTexturedStyle style;
};

TEST_F(ZPaintByType, TypesWithoutElementPaintNothingAndTakeTheParentsInversion) {
  ZControl panel;
  panel.ControlType = 3;
  panel.SetBounds(0, 0, 60, 30);
  for (int32_t type : {0, 1, 7, 25}) {
    SCOPED_TRACE(testing::Message() << "type " << type);
    ZControl child(&panel);
    child.ControlType = type;
    child.SetBounds(0, 0, 20, 10);
    bool result = false;
    EXPECT_TRUE(Untouched(PaintedBy(child, &result)));
    // Having no element is no failure: PaintElement reports true though it painted nothing.
    EXPECT_TRUE(result);
    for (bool inverted : {true, false}) {
      panel.SetLookInverted(inverted);
      // The child starts with the opposite of its parent's flag, so the update has to change it in
      // both rounds.
      child.SetLookInverted(!inverted);
      style.UpdateContentInversion(&child);
      EXPECT_EQ(child.IsLookInverted(), inverted);
    }
  }
  // Without a parent the flag is cleared; a control of its parent's look
  // is left as it is.
  ZControl alone;
  alone.ControlType = 7;
  alone.SetLookInverted(true);
  style.UpdateContentInversion(&alone);
  EXPECT_FALSE(alone.IsLookInverted());
  alone.ParentLook = true;
  // The call before cleared the flag, so it is set again; ParentLook now keeps the update from
  // clearing it.
  alone.SetLookInverted(true);
  style.UpdateContentInversion(&alone);
  EXPECT_TRUE(alone.IsLookInverted());
}

TEST_F(ZPaintByType, KnobsFindTheirRecordThroughTheirNearestContainer) {
  ZControl window, display(&window), panelInDisplay(&display), control(&window);
  window.ControlType = 2;
  display.ControlType = 5;
  panelInDisplay.ControlType = 3;
  control.ControlType = 4;
  ZControl* parents[] = {nullptr, &window, &display, &panelInDisplay, &control};
  // The built-in sheet enables no variant: every knob uses "knob", every
  // rotator "rotator".
  for (ZControl* parent : parents) {
    ZControl knob(parent), rotator(parent);
    knob.ControlType = 14;
    rotator.ControlType = 13;
    EXPECT_EQ(&style.KnobElementOf(&knob), &style.knob);
    EXPECT_EQ(&style.KnobElementOf(&rotator), &style.rotator);
  }
  // With the display variant in use, only a knob whose nearest container
  // is the display takes it.
  style.knobInUse[1] = &style.knobVariants[1];
  // The order follows parents. The fourth knob lies inside the display too, but the panel between
  // them is its nearest container, so it keeps the plain record.
  const ZKnobElement* expected[] = {&style.knob, &style.knob, &style.knobVariants[1], &style.knob, &style.knob};
  for (int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    ZControl knob(parents[i]);
    knob.ControlType = 14;
    EXPECT_EQ(&style.KnobElementOf(&knob), expected[i]);
  }
}

TEST_F(ZPaintByType, RecordsPaintTheirTypes) {
  // A tracker without a value object shows both values absent.
  ZValueControl tracker;
  tracker.ControlType = 11;
  tracker.SetBounds(0, 0, 80, 20);
  ZBitmap expected = SolidBitmap(80, 20, kBackground);
  {
    ZDrawerToZBitmap drawer(&expected);
    // The expected picture is painted by the record itself, so the test shows that PaintElement
    // picks this record and hands it matching arguments, not how a tracker looks. Rectangles
    // include their right and bottom edge: 80 by 20 is 0, 0, 79, 19.
    style.tracker.Paint(&tracker, drawer, ZTrackerElement::kNoValue, ZTrackerElement::kNoValue, ZRect{0, 0, 79, 19},
                        tracker.GetStyleState(), false);
  }
  const ZBitmap tracked = PaintedBy(tracker);
  // Rules out that both pictures are equal merely because neither was painted.
  EXPECT_FALSE(Untouched(tracked));
  EXPECT_TRUE(SamePixels(tracked, expected));

  // A panel is its frame.
  ZControl panel;
  panel.ControlType = 3;
  panel.SetBounds(0, 0, 40, 30);
  ZBitmap frame = SolidBitmap(40, 30, kBackground);
  {
    ZDrawerToZBitmap drawer(&frame);
    style.panelFrame.Paint(&panel, drawer, ZRect{0, 0, 39, 29}, panel.GetStyleState());
  }
  const ZBitmap framed = PaintedBy(panel);
  EXPECT_FALSE(Untouched(framed));
  EXPECT_TRUE(SamePixels(framed, frame));

  // A progress bar shows its fraction from 0.
  ZProgressBar bar;
  bar.SetBounds(0, 0, 80, 50);
  bar.Minimum = 0.0;
  bar.Maximum = 4.0;
  bar.Value = 1.0;
  ZBitmap quarter = SolidBitmap(80, 50, kBackground);
  {
    ZDrawerToZBitmap drawer(&quarter);
    // A value of 1 in a range of 0 to 4 is (1 - 0) / (4 - 0) = 0.25, the end of the filled part.
    style.progressBar.Paint(&bar, drawer, 0.0, 0.25, ZRect{0, 0, 79, 49}, bar.GetStyleState(), false);
  }
  EXPECT_TRUE(SamePixels(PaintedBy(bar), quarter));
}

TEST_F(ZPaintByType, ProgressBarsShowTheirFractionAndAnEmptyRangeAsFull) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Positions beyond the range are held to 0 or 1: 9 in 0 to 4 gives 1, and -1 gives 0. Equal ends
  // count as full wherever the position is, so no division by zero decides the result. In the
  // reversed range 4 to 0 the plain quotient for position 1 would be (1 - 4) / (0 - 4) = 0.75, but
  // 0 is expected, as it is for a NaN, which a clamp made of comparisons can let through.
  struct Case {
    double minimum, maximum, position, fraction;
  } cases[] = {
      {0.0, 4.0, 1.0, 0.25}, {2.0, 2.0, 2.0, 1.0}, {2.0, 2.0, 7.0, 1.0}, {0.0, 4.0, 9.0, 1.0},
      {0.0, 4.0, -1.0, 0.0}, {4.0, 0.0, 1.0, 0.0}, {0.0, 4.0, nan, 0.0}, {nan, 4.0, 1.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " at " << c.position);
    ZProgressBar bar;
    bar.SetBounds(0, 0, 80, 20);
    bar.Minimum = c.minimum;
    bar.Maximum = c.maximum;
    bar.Value = c.position;
    EXPECT_EQ(bar.GetFraction(), c.fraction);
    ZBitmap expected = SolidBitmap(80, 20, kBackground);
    {
      ZDrawerToZBitmap drawer(&expected);
      style.progressBar.Paint(&bar, drawer, 0.0, c.fraction, ZRect{0, 0, 79, 19}, bar.GetStyleState(), false);
    }
    EXPECT_TRUE(SamePixels(PaintedBy(bar), expected));
  }
  // Full and empty differ where the selection ends.
  ZProgressBar full, empty;
  for (ZProgressBar* bar : {&full, &empty}) bar->SetBounds(0, 0, 80, 20);
  // Both ends at 3 make an empty range, fraction 1, while the other bar keeps its default minimum
  // and value.
  full.Minimum = full.Maximum = 3.0;
  empty.Maximum = 3.0;
  EXPECT_FALSE(SamePixels(PaintedBy(full), PaintedBy(empty)));
}

TEST_F(ZPaintByType, CheckBoxMarksSitInTheMarkColumnAndOwnImagesReplaceThem) {
  // Each mark has a colour of its own, so the colour found in the painted box tells which mark was
  // used.
  constexpr uint32_t kOn = 0xFFC02020u, kOff = 0xFF20C020u, kGrayed = 0xFF808080u, kRadioOn = 0xFF2020C0u;
  constexpr uint32_t kOwn = 0xFFE0E000u;
  AddBitmapResource(style, "markon", SolidBitmap(9, 9, kOn));
  AddBitmapResource(style, "markoff", SolidBitmap(9, 9, kOff));
  AddBitmapResource(style, "markgrayed", SolidBitmap(9, 9, kGrayed));
  AddBitmapResource(style, "radioon", SolidBitmap(7, 7, kRadioOn));
  auto checkNode = SheetNode(
      "<checkbox><image borderx='3'/><on><normal><image id='markon'/></normal></on>"
      "<off><normal><image id='markoff'/></normal></off>"
      "<grayed><normal><image id='markgrayed'/></normal></grayed></checkbox>");
  auto radioNode = SheetNode("<radiobutton><image borderx='3'/><on><normal><image id='radioon'/></normal></on></radiobutton>");
  // The records are emptied first, so nothing from the built-in sheet is mixed with the small test
  // nodes.
  style.checkBox.Clear();
  style.checkBox.Load(*checkNode, style);
  style.radioButton.Clear();
  style.radioButton.Load(*radioNode, style);

  // 40 high with a 9-high mark: top (0 + 39 - 9 + 1) / 2 = 15. The mark
  // column starts at the frame's border 3 and is as wide as the check
  // box's "on" mark (9), radio buttons included: a 7-wide radio mark is
  // centred in it, (9 - 7 + 6 + 1) / 2 = 4.
  struct Case {
    // The radio mark's rows follow from its height of 7: (0 + 39 - 7 + 1) / 2 = 16, so 16 to 22.
    // The last case is not set as radio but belongs to a group, and that alone gives it the radio
    // mark. Of the group number only zero or not zero matters.
    int32_t state;
    bool radio;
    int32_t group;
    uint32_t mark;
    Span columns;
    Span rows;
  } cases[] = {
      {1, false, 0, kOn, {3, 11}, {15, 23}},     {0, false, 0, kOff, {3, 11}, {15, 23}},
      {2, false, 0, kGrayed, {3, 11}, {15, 23}}, {1, true, 0, kRadioOn, {4, 10}, {16, 22}},
      {1, false, 5, kRadioOn, {4, 10}, {16, 22}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << (c.radio ? ", radio" : "") << ", group " << c.group);
    ZCheckBox box;
    box.ControlType = 10;
    box.SetBounds(0, 0, 60, 40);
    box.StoreCheckState(static_cast<int8_t>(c.state));
    box.Radio = c.radio;
    ZCheckBoxGroup group;
    if (c.group != 0) group.Add(box);
    const ZBitmap painted = PaintedBy(box);
    // Row 19 and column 6 cross both sizes of mark: 19 lies in 15 to 23 and in 16 to 22, and 6
    // lies in 3 to 11 and in 4 to 10.
    EXPECT_EQ(ColumnsOf(painted, 19, c.mark), c.columns);
    EXPECT_EQ(RowsOf(painted, 6, c.mark), c.rows);
  }

  // The box's own image of the state takes the mark's place; the other
  // states keep their marks.
  const ZBitmap own = SolidBitmap(5, 5, kOwn);
  ZCheckBox box;
  box.ControlType = 10;
  box.SetBounds(0, 0, 60, 40);
  box.StoreCheckState(1);
  // Indexed by check state. The box is given only a pointer, so the bitmap has to stay alive until
  // the painting is done.
  box.OwnImages[1] = &own;
  const ZBitmap withOwn = PaintedBy(box);
  EXPECT_FALSE(Holds(withOwn, kOn));
  EXPECT_TRUE(Holds(withOwn, kOwn));
  box.StoreCheckState(0);
  EXPECT_TRUE(Holds(PaintedBy(box), kOff));
  // A state outside 0..2 is refused, not painted as some mark.
  box.StoreCheckState(3);
  EXPECT_THROW(PaintedBy(box), ZException);
}

TEST_F(ZPaintByType, ScrollBarsTakeTheDarkPairOnDarkShapesAndPaintTheLocatorTheyLayOut) {
  constexpr uint32_t kTrack = 0xFF406020u, kLocator = 0xFF3080C0u, kDarkTrack = 0xFF102010u,
                     kDarkLocator = 0xFFC04060u;
  AddBitmapResource(style, "track", SolidBitmap(12, 12, kTrack));
  AddBitmapResource(style, "thumb", SolidBitmap(12, 12, kLocator));
  AddBitmapResource(style, "darktrack", SolidBitmap(12, 12, kDarkTrack));
  AddBitmapResource(style, "darkthumb", SolidBitmap(12, 12, kDarkLocator));
  for (const char* name : {"hscrollbar", "vscrollbar"}) {
    const std::string xml = std::string("<") + name +
                            "><image><normal><image id='track'/></normal></image>"
                            "<locator><normal><image id='thumb'/></normal></locator>"
                            "<imagedark><normal><image id='darktrack'/></normal></imagedark>"
                            "<locatordark><normal><image id='darkthumb'/></normal></locatordark></" +
                            name + ">";
    auto node = SheetNode(xml.c_str());
    ZScrollBarElement& record = name[0] == 'h' ? style.hScrollBar : style.vScrollBar;
    record.Clear();
    record.Load(*node, style);
  }
  // The panel's shapes: main colour 2 is (20, 40, 60); the style brightens
  // it (to 85, 170, 255) for normal looks and keeps it for inverted ones.
  testsupport::TestBaseStyle shapes;
  testsupport::LoadStyleLibrary(shapes, testsupport::BuiltInStyleLibraryBytes());
  // The text has the alpha last, 14 28 3C FF, whereas the colour word checked below has it first,
  // 0xFF14283C. The brightened colour is 4.25 times the given one, which takes its largest part,
  // 60, to 255: 20 gives 85 and 40 gives 170.
  shapes.GetResources().SetAttribute(ZHashedName("MainColor2"), ZVariant(ZString("14283CFF")));
  shapes.Initialize(nullptr);
  ZControl panel;
  panel.ControlType = 3;
  panel.SetStyle(&shapes);

  // 200 long with arrows of 16, a fifth in view from the start: the
  // locator covers pixels 16 to 49 along the bar (a fifth of 167 steps).
  struct Case {
    // The last case leaves the panel dark but gives the bar no parent, so there is no shape behind
    // it to go by and the light pair is used.
    bool vertical;
    bool darkPanel;
    bool hasParent;
    bool dark;
  } cases[] = {
      {false, false, true, false}, {false, true, true, true}, {true, false, true, false},
      {true, true, true, true},    {false, true, false, false},  // no parent: light
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.vertical ? "vertical" : "horizontal") << (c.darkPanel ? ", dark" : "")
                                    << (c.hasParent ? "" : ", no parent"));
    panel.SetLookInverted(c.darkPanel);
    // Makes sure that the panel really is dark or light before the choice of pair is judged by it.
    EXPECT_EQ(panel.GetStyleColor(1).Word(), c.darkPanel ? 0xFF14283Cu : 0xFF55AAFFu);
    ZScrollBar bar(c.hasParent ? &panel : nullptr);
    bar.ControlType = c.vertical ? 16 : 15;
    const int32_t w = c.vertical ? 12 : 200, h = c.vertical ? 200 : 12;
    bar.SetBounds(0, 0, w, h);
    // Of the 100 values from 0 to 99, 20 are in view, which is the fifth. The 200 pixels less two
    // arrows of 16 leave 168, which is 167 steps; a fifth of that is 33.4, so the locator runs
    // from 16 to 16 + 33 = 49.
    bar.SetRange(0, 99, 0, 20, false);
    ZScrollBarElement& record = c.vertical ? style.vScrollBar : style.hScrollBar;
    ZBitmap expected = SolidBitmap(w, h, kBackground);
    {
      ZDrawerToZBitmap drawer(&expected);
      (c.dark ? record.imageDark : record.image).Paint(&bar, drawer, ZRect{0, 0, w - 1, h - 1}, 1, true);
      const ZRect locator = c.vertical ? ZRect{0, 16, 11, 49} : ZRect{16, 0, 49, 11};
      (c.dark ? record.locatorDark : record.locator).Paint(&bar, drawer, locator, 1, true);
    }
    EXPECT_TRUE(SamePixels(PaintedBy(bar), expected));
  }
  // The two pairs look different, so the choice shows.
  ZControl probe;
  ZBitmap light = SolidBitmap(30, 12, kBackground), dark = light;
  {
    ZDrawerToZBitmap lightDrawer(&light), darkDrawer(&dark);
    style.hScrollBar.locator.Paint(&probe, lightDrawer, ZRect{0, 0, 29, 11}, 1, true);
    style.hScrollBar.locatorDark.Paint(&probe, darkDrawer, ZRect{0, 0, 29, 11}, 1, true);
  }
  EXPECT_FALSE(SamePixels(light, dark));
  // A bare control of the type has no range to lay out: its track alone.
  ZControl bare(&panel);
  bare.ControlType = 15;
  bare.SetBounds(0, 0, 200, 12);
  // The loop's last case left the panel dark; the light track expected here needs it back at
  // normal.
  panel.SetLookInverted(false);
  ZBitmap trackOnly = SolidBitmap(200, 12, kBackground);
  {
    ZDrawerToZBitmap drawer(&trackOnly);
    style.hScrollBar.image.Paint(&bare, drawer, ZRect{0, 0, 199, 11}, 1, true);
  }
  EXPECT_TRUE(SamePixels(PaintedBy(bare), trackOnly));
}

TEST_F(ZPaintByType, ResizableTopLevelWindowsShowTheGripInsideTheirBorder) {
  // Borders of 10 and a line of 4: s = max(4 + 5, 10 * 15 / 10) = 15, the
  // right angle at (right - 5, bottom - 5), the others 10 pixels away.
  ZDataNode* frame = style.GetResources().FindSubItem(ZString("window"))->FindSubItem(ZString("image"));
  // The border belongs to the image node and the line width to its normal state. The records were
  // built in SetUp already, so the change counts only after another Initialize.
  frame->SetAttribute(ZHashedName("borderx"), ZVariant(int32_t{10}));
  frame->SetAttribute(ZHashedName("bordery"), ZVariant(int32_t{10}));
  frame->FindSubItem(ZString("normal"))->SetAttribute(ZHashedName("linewidth"), ZVariant(int32_t{4}));
  style.Initialize(nullptr);
  // The pixel positions below rest on this border, so the test stops if the new value was not
  // taken over.
  ASSERT_EQ(style.ElementKind(2).borderX, 10);

  // The grip needs SizeGrip, at least one direction in which the window can be resized, and no
  // parent.
  struct Case {
    bool grip;
    bool horizontally;
    bool vertically;
    bool embedded;
    bool shows;
  } cases[] = {
      {true, true, true, false, true},    {true, false, true, false, true}, {true, true, false, false, true},
      {true, false, false, false, false}, {false, true, true, false, false}, {true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "grip " << c.grip << ", resizable " << c.horizontally << c.vertically
                                    << (c.embedded ? ", embedded" : ""));
    ZControl host;
    ZControl window(c.embedded ? &host : nullptr);
    window.ControlType = 2;
    window.SetBounds(0, 0, 70, 50);
    window.SizeGrip = c.grip;
    window.ResizableHorizontally = c.horizontally;
    window.ResizableVertically = c.vertically;
    ZBitmap frameOnly = SolidBitmap(70, 50, kBackground);
    {
      ZDrawerToZBitmap drawer(&frameOnly);
      style.windowFrame.Paint(&window, drawer, ZRect{0, 0, 69, 49}, window.GetStyleState());
    }
    const ZBitmap painted = PaintedBy(window);
    // Where the two differ: black, within the triangle's box.
    ZRect box{1000, 1000, -1, -1};
    bool allBlack = true;
    for (int32_t y = 0; y < 50; ++y)
      for (int32_t x = 0; x < 70; ++x)
        if (painted.Pixel(x, y) != frameOnly.Pixel(x, y)) {
          allBlack = allBlack && painted.Pixel(x, y) == 0xFF000000u;
          box = ZRect{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    if (!c.shows) {
      EXPECT_EQ(box.right, -1) << "painted at " << box.left << ", " << box.top;
      continue;
    }
    EXPECT_TRUE(allBlack);
    // With 69 and 49 as the last column and row, the box runs from 54, 34 to 64, 44. The left and
    // top edges are checked as bounds only, so the tips may fall a little short.
    EXPECT_GE(box.left, 69 - 15);
    EXPECT_GE(box.top, 49 - 15);
    EXPECT_EQ(box.right, 69 - 5);
    EXPECT_EQ(box.bottom, 49 - 5);
    EXPECT_EQ(painted.Pixel(69 - 5, 49 - 5), 0xFF000000u);
    // From the right angle at 64, 44 the legs are 10 long. The pixel at 62, 42 is 2 + 2 = 4 away
    // along them and inside; the one at 56, 36 is 8 + 8 = 16 away and past the slanted side.
    EXPECT_EQ(painted.Pixel(69 - 7, 49 - 7), 0xFF000000u);
    EXPECT_NE(painted.Pixel(69 - 13, 49 - 13), 0xFF000000u) << "beyond the hypotenuse";
  }
}

}  // namespace paint_by_type_test
