// The XY pad: its point weights against the macro controls' rule, the
// drag, wheel, key and reset gestures through injected events, and what
// its painter draws, read from a recording drawer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "gui/controls/ZXYPad.h"
#include "gui/standard/ZTextEditorWindow.h"
#include "params/ZNumericValue.h"
#include "params/multi/ZXYPadPoints.h"
#include "settings/ZSettingsNode.h"
#include "system/ZPlatformText.h"
#include "tests/gui/standard/ZStandardFixture.h"
#include "tests/gui/standard/ZValueControlsFixture.h"
#include "tests/support/ZRecordingDrawer.h"

namespace xy_pad_test {
namespace {

using testsupport::Event;

// Checks the XY pad on three levels: its static weight arithmetic, its response to injected
// pointer, wheel and key events, and the calls its painter makes on a recording drawer. The
// arithmetic tests need no window. The editing tests press, move and release in window coordinates
// and then read the two normalized values, with Y growing upwards while pixels grow downwards. The
// painting tests call PaintPad directly on a pad with a hand-set client rectangle and compare log
// lines, so they depend on the exact text the recorder writes.
TEST(XYPadPoints, WeightsAndPositionsFollowTheRules) {
  // Room for eight weights and eight points. Positions are stored in pairs, with point i at p[2 *
  // i] and p[2 * i + 1].
  double w[8];
  double p[16];
  ZXYPad::ComputePointWeights(4, 0.25, 0.75, w, p);
  // With four points each weight is a product of x or 1 - x with y or 1 - y: 0.75 * 0.25, 0.25 *
  // 0.25, 0.75 * 0.75 and 0.25 * 0.75, which add up to 1.
  const double four[] = {0.1875, 0.0625, 0.5625, 0.1875};
  for (int32_t i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(w[i], four[i]) << i;

  ZXYPad::ComputePointPositions(3, p);
  // Three points lie on a circle of radius 0.5 around (0.5, 0.5), at 0, 120 and 240 degrees. The
  // second is 0.5 + 0.5 * cos 120 = 0.25 and 0.5 + 0.5 * sin 120 = 0.9330127.
  const double three[] = {1.0, 0.5, 0.25, 0.9330127, 0.25, 0.0669873};
  for (int32_t i = 0; i < 6; ++i) EXPECT_NEAR(p[i], three[i], 1e-7) << i;

  // Inverse distance: the fourth power below five points, the cube from
  // five on, scaled to add up to 1.
  for (const int32_t n : {3, 5, 7}) {
    const double x = 0.3;
    const double y = 0.6;
    // The positions come back through p in the same call, and the expected weights below are
    // worked out from them.
    ZXYPad::ComputePointWeights(n, x, y, w, p);
    double raw[8];
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) {
      const double d = std::hypot(x - p[2 * i], y - p[2 * i + 1]);
      raw[i] = 1.0 / std::pow(d, n >= 5 ? 3.0 : 4.0);
      sum += raw[i];
    }
    for (int32_t i = 0; i < n; ++i) EXPECT_NEAR(w[i], raw[i] / sum, 1e-12) << n << " points, weight " << i;
  }

  // A handle exactly on a point: that point has it all, nothing divides by
  // zero.
  // (The distance floor of 1e-10 leaves the others 1e-10 of the sum
  // each in proportion: at five points, with the cube, 1.2e-9 together.)
  for (const int32_t n : {3, 5}) {
    ZXYPad::ComputePointPositions(n, p);
    // The handle is put on point 1. Positions are not wanted this time, and null for them is
    // accepted.
    ZXYPad::ComputePointWeights(n, p[2], p[3], w, nullptr);
    // At three points the other two are 0.866 away, so each has 1 / 0.866^4 = 1.78 and together
    // they take about 3.6e-10. Five points take 1.2e-9, which is why they get the wider tolerance.
    EXPECT_NEAR(w[1], 1.0, n == 3 ? 1e-9 : 2e-9) << n;
    for (int32_t i = 0; i < n; ++i)
      if (i != 1) {
        // The largest share belongs to a neighbour at five points: a distance of 0.588 gives 1 /
        // 0.588^3 = 4.9, or about 4.9e-10.
        EXPECT_LT(w[i], 1e-9) << n;
      }
  }
}

// Compares two implementations for exact equality, so a change in one, even in the order of its
// arithmetic, has to be made in the other. The grid of 21 by 21 positions includes handles that
// sit exactly on a point, such as (1.0, 0.5) with three points, and corners outside the circle.
TEST(XYPadPoints, ThePadGivesTheMacroControlsNumbersOnAGrid) {
  for (int32_t n = 1; n <= 8; ++n)
    for (int32_t i = 0; i <= 20; ++i)
      for (int32_t j = 0; j <= 20; ++j) {
        double pad[8];
        double macro[8];
        ZXYPad::ComputePointWeights(n, i / 20.0, j / 20.0, pad, nullptr);
        ZXYPadPoints::ComputePointWeights(n, i / 20.0, j / 20.0, macro, nullptr);
        for (int32_t k = 0; k < n; ++k) ASSERT_EQ(pad[k], macro[k]) << n << " points at " << i << "," << j;
      }
}

// Drives a placed pad over two values that start at 0.2 and 0.5. Those starting numbers return in
// the tests as what Esc and the reset gestures bring back.
class XYPadEditing : public testsupport::ValueControlsFixture {
 protected:
  // A pad of 100 x 100 pixels at (20, 20) over the two values.
  ZXYPad* Make(int32_t points) {
    auto* pad = new ZXYPad(window, ZString("Pad"), ZString("Width"), &x, ZString("Depth"), &y, false, false, points);
    Place(*pad, 20, 20, 100, 100);
    // The origin is known once the pad has been placed, so Make has to run before At or Drag is
    // used.
    origin_ = pad->PositionInWindow;
    return pad;
  }
  // A point in the pad's own coordinates, as the window sees it (the
  // pad's client rectangle is 2..97 inside the style's frame).
  ZPoint At(int32_t x, int32_t y) const { return ZPoint{origin_.x + x, origin_.y + y}; }
  ZPoint origin_;
  // A press at the point, moves by (dx, dy) in steps of 10 pixels, no
  // release.
  void Drag(ZPoint from, int32_t dx, int32_t dy, uint8_t modifiers = 0) {
    Send(Event(ZControlEvent::kLeftDown, from, ZControlEvent::kLeftButton | modifiers));
    // The longer axis sets the number of moves. A drag by (80, -60) takes 8 of them, and integer
    // division makes the single Y steps uneven, but the last one lands exactly on the full
    // distance. A distance below 10 pixels on both axes would send no move at all.
    const int32_t steps = std::max(std::abs(dx), std::abs(dy)) / 10;
    for (int32_t k = 1; k <= steps; ++k)
      Send(Event(ZControlEvent::kMove, ZPoint{from.x + dx * k / steps, from.y + dy * k / steps},
                 ZControlEvent::kLeftButton | modifiers));
  }
  ZNumericValue x{0.0, 1.0, 0.2};
  ZNumericValue y{0.0, 1.0, 0.5};
};

TEST_F(XYPadEditing, ADragMovesHalfAValueAHundredPixelsAndAFifthOfThatWithCtrl) {
  ZXYPad* pad = Make(4);
  Drag(At(5, 50), 100, 0);
  // 100 pixels over a divisor of 200 add 0.5 to the starting 0.2.
  EXPECT_NEAR(x.GetNormalized(), 0.7, 1e-12) << "the divisor is at least 200 pixels";
  EXPECT_NEAR(y.GetNormalized(), 0.5, 1e-12);
  Send(Event(ZControlEvent::kLeftUp, At(100, 50)));
  EXPECT_FALSE(pad->Dragging);

  x.SetNormalized(0.2);
  Drag(At(5, 50), 100, 0, ZControlEvent::kControlKey);
  // Ctrl cuts the change to a fifth: 0.5 becomes 0.1, and 0.2 goes to 0.3.
  EXPECT_NEAR(x.GetNormalized(), 0.3, 1e-12);
  // Moving the pointer up raises Y (inverted Y).
  Drag(At(40, 90), 0, -40);
  // 40 pixels up at the full rate add 40 / 200 = 0.2 to 0.5.
  EXPECT_NEAR(y.GetNormalized(), 0.7, 1e-12);
}

TEST_F(XYPadEditing, AnAltDragKeepsToTheValueOfTheHalfItBeganIn) {
  Make(4);
  // Just above the diagonal from the top-right corner: the Y value only,
  // however far the pointer goes.
  Drag(At(50, 48), 80, -60, ZControlEvent::kAltKey);
  // The 80 pixels sideways would have added 0.4 to X, so an unchanged X shows that the drag stayed
  // with Y.
  EXPECT_DOUBLE_EQ(x.GetNormalized(), 0.2);
  EXPECT_NEAR(y.GetNormalized(), 0.8, 1e-12);
  Send(Event(ZControlEvent::kLeftUp, At(130, -12)));
  // Just below it: the X value only.
  Drag(At(50, 49), 60, -60, ZControlEvent::kAltKey);
  // One pixel lower the press falls in the other half, and now 60 pixels add 0.3 to X. Y keeps the
  // 0.8 of the previous drag.
  EXPECT_NEAR(x.GetNormalized(), 0.5, 1e-12);
  EXPECT_NEAR(y.GetNormalized(), 0.8, 1e-12);
}

TEST_F(XYPadEditing, ACircularPadHoldsTheHandleOnItsDiscAndEscRestoresBoth) {
  ZXYPad* pad = Make(3);
  ASSERT_TRUE(pad->Circular);
  // Far more than the pad can take: without a limit each value would grow by 300 / 200 = 1.5.
  Drag(At(50, 50), 300, -300);
  // Values from 0 to 1 are mapped to -1 to 1, so the pad's disc becomes the unit circle and the
  // sum of squares on its edge is 1.
  const double px = 2.0 * x.GetNormalized() - 1.0;
  const double py = 2.0 * y.GetNormalized() - 1.0;
  EXPECT_NEAR(px * px + py * py, 1.0, 1e-9) << "stopped on the circle";
  EXPECT_GT(x.GetNormalized(), 0.8);
  Send(Event(ZControlEvent::kKeyDown, At(50, 50), 0, 0, ZControlEvent::kEscapeKey));
  EXPECT_DOUBLE_EQ(x.GetNormalized(), 0.2);
  EXPECT_DOUBLE_EQ(y.GetNormalized(), 0.5);
  EXPECT_TRUE(pad->Dragging) << "the drag goes on from the start";
  // An Alt-drag edited one value; Esc still restores both.
  Send(Event(ZControlEvent::kLeftUp, At(50, 50)));
  Drag(At(50, 52), 30, 30, ZControlEvent::kAltKey);
  // Makes sure that the Alt-drag really changed X. Otherwise the restore below would pass without
  // having restored anything.
  EXPECT_NE(x.GetNormalized(), 0.2);
  Send(Event(ZControlEvent::kKeyDown, At(50, 50), 0, 0, 8));
  EXPECT_DOUBLE_EQ(x.GetNormalized(), 0.2);
  EXPECT_DOUBLE_EQ(y.GetNormalized(), 0.5);
}

TEST_F(XYPadEditing, TheWheelStepsTheHalfsValueFourIncrementsANotch) {
  Make(4);
  // The lower/right half: the X value.
  const ZPoint at{110, 110};
  // The change is four increments for every 120 of delta, with at least one full notch for any
  // movement: 30 still gives 4, while 360 gives 12 and -240 gives -8. Zero moves nothing.
  struct Case {
    int32_t delta;
    int32_t increments;
  } cases[] = {{120, 4}, {30, 4}, {360, 12}, {-240, -8}, {0, 0}};
  for (const Case& c : cases) {
    x.SetNormalized(0.5);
    // A second value with the same range is stepped directly and supplies the expected number, so
    // the test does not depend on the size of a fine step.
    ZNumericValue twin(0.0, 1.0, 0.5);
    if (c.increments != 0) twin.StepFine(c.increments);
    Send(Event(ZControlEvent::kWheel, at, 0, c.delta));
    EXPECT_DOUBLE_EQ(x.GetNormalized(), twin.GetNormalized()) << c.delta;
    EXPECT_DOUBLE_EQ(y.GetNormalized(), 0.5);
  }
  // The upper/left half: the Y value.
  Send(Event(ZControlEvent::kWheel, At(10, 10), 0, 120));
  ZNumericValue twin(0.0, 1.0, 0.5);
  twin.StepFine(4);
  EXPECT_DOUBLE_EQ(y.GetNormalized(), twin.GetNormalized());
}

TEST_F(XYPadEditing, KeysAndTheCtrlRightClickResetWorkByHalves) {
  ZXYPad* pad = Make(4);
  int32_t changes = 0;
  ChangeCounter counter;
  pad->Changed.AddListener(&counter, &ChangeCounter::OnChanged);
  Send(Event(ZControlEvent::kLeftDown, At(90, 90), ZControlEvent::kLeftButton));
  Send(Event(ZControlEvent::kLeftUp, At(90, 90)));
  // The pointer position sent with a key chooses the value: (90, 90) lies in the X half and (10,
  // 10) in the Y half.
  Send(Event(ZControlEvent::kKeyDown, At(90, 90), 0, 0, 35));  // End: X (lower/right)
  EXPECT_DOUBLE_EQ(x.GetNormalized(), 1.0);
  Send(Event(ZControlEvent::kKeyDown, At(10, 10), 0, 0, 36));  // Home: Y (upper/left)
  EXPECT_DOUBLE_EQ(y.GetNormalized(), 0.0);
  ZNumericValue twin(0.0, 1.0, 0.0);
  // One press of the up key equals ten fine increments.
  twin.StepFine(10);
  Send(Event(ZControlEvent::kKeyDown, At(10, 10), 0, 0, ZControlEvent::kUpKey));
  EXPECT_DOUBLE_EQ(y.GetNormalized(), twin.GetNormalized());
  changes = counter.count;
  // Three keys edited a value, so at least three changes are due. The count is also kept as the
  // mark that the resets must exceed.
  EXPECT_GE(changes, 3);

  // A plain right click resets nothing; Ctrl with Alt one value; Ctrl both.
  Send(Event(ZControlEvent::kRightDown, At(90, 90), ZControlEvent::kRightButton));
  Send(Event(ZControlEvent::kRightUp, At(90, 90)));
  EXPECT_DOUBLE_EQ(x.GetNormalized(), 1.0);
  Send(Event(ZControlEvent::kRightDown, At(90, 90), ZControlEvent::kRightButton));
  // The modifiers are on the release and not on the press, so the reset is decided when the button
  // goes up.
  Send(Event(ZControlEvent::kRightUp, At(90, 90), ZControlEvent::kControlKey | ZControlEvent::kAltKey));
  EXPECT_DOUBLE_EQ(x.GetNormalized(), 0.2);
  EXPECT_DOUBLE_EQ(y.GetNormalized(), twin.GetNormalized());
  Send(Event(ZControlEvent::kRightDown, At(90, 90), ZControlEvent::kRightButton));
  Send(Event(ZControlEvent::kRightUp, At(90, 90), ZControlEvent::kControlKey));
  // X was already back at 0.2, so the plain Ctrl reset shows its effect here on Y.
  EXPECT_DOUBLE_EQ(y.GetNormalized(), 0.5);
  EXPECT_GT(counter.count, changes);
}

TEST_F(XYPadEditing, ADoubleClickEntersTheHalfsValueAsTextNamedByItsLabel) {
  ZXYPad* pad = Make(4);
  Send(Event(ZControlEvent::kLeftDoubleClick, At(90, 90), ZControlEvent::kLeftButton));
  auto* entry = dynamic_cast<ZTextEditorWindow*>(pad->EditorWindow());
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(zplatform::ToUtf8(entry->Prompt()), "Enter new value : Width");
  EXPECT_FALSE(pad->Dragging);
  Send(Event(ZControlEvent::kLeftDoubleClick, At(10, 10), ZControlEvent::kLeftButton));
  // The second double click asks for the other value, so the entry window has to be read again
  // before its prompt is checked.
  entry = dynamic_cast<ZTextEditorWindow*>(pad->EditorWindow());
  ASSERT_NE(entry, nullptr);
  // The Y value gets the "maximum" form of the prompt, the one a control uses for the second of
  // its two values.
  EXPECT_EQ(zplatform::ToUtf8(entry->Prompt()), "Enter new maximum value : Depth");
}

TEST_F(XYPadEditing, WithoutItsSecondValueThePadEditsNothing) {
  auto* pad = new ZXYPad(window, ZString("Pad"), ZString("X"), &x, ZString("Y"), nullptr, false, false, 4);
  Place(*pad, 20, 20, 100, 100);
  Drag(At(10, 10), 50, 50);
  EXPECT_DOUBLE_EQ(x.GetNormalized(), 0.2);
  EXPECT_FALSE(pad->Dragging);
  // With the second value null the handle has no place, and -1 on both axes, outside the 0 to 1
  // range, says so.
  EXPECT_EQ(pad->GetHandlePosition(), (ZPointF{-1.0, -1.0}));
}

TEST_F(XYPadEditing, TheHelpNamesEveryGestureAndTheHalves) {
  ZXYPad* pad = Make(4);
  ZDataNode node(ZString("help"));
  pad->ExportHelpInfo(node);
  EXPECT_EQ(node.GetAttributeText(ZHashedName("control"), ZString()),
            ZString("XY pad lets you edit 2 values at once using the 2 dimensions of the screen."));
  std::vector<std::string> lines;
  for (ZDataNode* item = node.SubItems().First(); item != nullptr; item = item->Next())
    lines.push_back(zplatform::ToUtf8(item->Value().GetString()));
  ASSERT_EQ(lines.size(), 8u);
  const std::string half = "only Y value will be edited.";
  // These three lines must end with the sentence about the Y half. Each has to be at least as long
  // as that sentence, or the unsigned subtraction wraps and substr throws.
  for (const size_t i : {1u, 4u, 5u}) EXPECT_EQ(lines[i].substr(lines[i].size() - half.size()), half) << i;
  EXPECT_EQ(lines[0], "<control>Click and drag using the left mouse button</control> to change the values.");
}

// --- painting

class XYPadPainting : public testsupport::StandardControlsFixture {
 protected:
  // Assigning the new pad destroys the one before it, so a reference from an earlier Make must not
  // be used afterwards. The client rectangle is set by hand, without a layout, and at 100 by 100 a
  // normalized 0.5 is pixel 50.
  ZXYPad& Make(int32_t points, const char* yLabel = "Depth") {
    pad = std::make_unique<ZXYPad>(&window, ZString("Pad"), ZString("Width"), &x, ZString(yLabel), &y, false, false,
                                   points);
    pad->ClientRect = ZRect{0, 0, 100, 100};
    return *pad;
  }
  // A log line counts when it begins with the given word, which keeps "Circle" from also matching
  // "FillCircle".
  std::vector<std::string> Lines(const char* kind) const {
    std::vector<std::string> out;
    for (const std::string& line : drawer.log)
      if (line.rfind(kind, 0) == 0) out.push_back(line);
    return out;
  }
  // The recording drawer with the style's font, so that texts draw.
  struct FontDrawer : ZRecordingDrawer {
    ZFont* font = nullptr;
    ZFont* GetFont(int32_t) override { return font; }
  };
  // The base set-up comes first because the font is taken from its style.
  void SetUp() override {
    StandardControlsFixture::SetUp();
    drawer.font = style.GetFont(0, nullptr, 0);
  }
  ZNumericValue x{0.0, 1.0, 0.0};
  ZNumericValue y{0.0, 1.0, 1.0};
  std::unique_ptr<ZXYPad> pad;
  FontDrawer drawer;
  static constexpr ZColor kInk{0xFFC0C0C0u};
};

TEST_F(XYPadPainting, FewerThanThreePointsPaintNothing) {
  for (const int32_t n : {0, 1, 2}) {
    drawer.log.clear();
    EXPECT_EQ(Make(n).PaintPad(drawer, kInk, true, true), (ZPoint{0, 0}));
    // The returned (0, 0) is also where a handle at X 0 and Y 1 would be, so the empty log is the
    // real proof that nothing was painted.
    EXPECT_TRUE(drawer.log.empty()) << n;
  }
}

TEST_F(XYPadPainting, FourPointsDrawTheGridAndOnlyTheTopLeftLineAtFullAlpha) {
  ZXYPad& p = Make(4);
  p.ShowValueText = false;
  // The handle in the top-left corner: X 0, Y 1 (Y grows upwards).
  EXPECT_EQ(p.PaintPad(drawer, kInk, true, false), (ZPoint{0, 0}));
  const std::vector<std::string> lines = Lines("Line");
  std::vector<std::string> weightLines;
  for (const std::string& l : lines)
    if (l.find(" (0,0) pen") != std::string::npos && l.rfind("Line (0,0)", 0) == 0) weightLines.push_back(l);
  // The handle lies on the top-left point, so the line that belongs to it has no length and both
  // its ends are (0,0). The filter picks it out by that.
  ASSERT_EQ(weightLines.size(), 1u);
  EXPECT_EQ(weightLines[0], "Line (0,0) (0,0) pen" + ZRecordingDrawer::Text(p.PointColors[0]) + "/1/m1");
  // The grid: columns at 0, 25, 50, 75, 101 and rows at 100, 75, 50, 25,
  // -1 in the colour at alpha 40.
  std::vector<std::string> grid;
  // Hexadecimal 28 is the alpha of 40, followed by the red, green and blue of kInk.
  for (const std::string& l : Lines("FillRectangle"))
    if (l.find("#28c0c0c0") != std::string::npos) grid.push_back(l);
  const std::vector<std::string> expected = {
      "FillRectangle (0,0,0,100) #28c0c0c0 m1",    "FillRectangle (25,0,25,100) #28c0c0c0 m1",
      "FillRectangle (50,0,50,100) #28c0c0c0 m1",  "FillRectangle (75,0,75,100) #28c0c0c0 m1",
      "FillRectangle (101,0,101,100) #28c0c0c0 m1", "FillRectangle (0,100,100,100) #28c0c0c0 m1",
      "FillRectangle (0,75,100,75) #28c0c0c0 m1",  "FillRectangle (0,50,100,50) #28c0c0c0 m1",
      "FillRectangle (0,25,100,25) #28c0c0c0 m1",  "FillRectangle (0,-1,100,-1) #28c0c0c0 m1"};
  // The whole list is compared, so the order counts as well: first the columns from left to right,
  // then the rows from the bottom up.
  EXPECT_EQ(grid, expected);
  // The axes along the left and bottom edges in the colour itself.
  EXPECT_NE(std::find(drawer.log.begin(), drawer.log.end(), "FillRectangle (0,0,0,100) #ffc0c0c0 m1"),
            drawer.log.end());
}

TEST_F(XYPadPainting, ACircularFourPointPadDrawsNoAxesGridOrCircle) {
  ZXYPad& p = Make(4);
  // Four points do not make a pad circular here, so the flag is set by hand to get the
  // combination.
  p.Circular = true;
  p.ShowValueText = false;
  x.SetNormalized(0.5);
  y.SetNormalized(0.5);
  const ZPoint handle = p.PaintPad(drawer, kInk, true, true);
  EXPECT_EQ(handle, (ZPoint{50, 50}));
  EXPECT_TRUE(Lines("FillRectangle").empty());
  EXPECT_TRUE(Lines("Circle").empty());
  EXPECT_EQ(Lines("Line").size(), 4u) << "the four weight lines";
  EXPECT_EQ(Lines("FillCircle").size(), 1u) << "the handle";
}

TEST_F(XYPadPainting, FivePointsDrawDotsTheCircleAndEqualLinesFromTheCentre) {
  ZXYPad& p = Make(5);
  p.ShowValueText = false;
  x.SetNormalized(0.5);
  y.SetNormalized(0.5);
  p.PaintPad(drawer, kInk, false, true);
  EXPECT_EQ(Lines("Circle").size(), 1u);
  EXPECT_EQ(Lines("FillCircle").size(), 6u) << "five points and the handle";
  const std::vector<std::string> lines = Lines("Line");
  ASSERT_EQ(lines.size(), 5u);
  // With false as the third argument the lines take the ink colour and not the colours of the
  // points. Each point weighs a fifth at the centre, yet the lines are expected at full alpha.
  for (const std::string& l : lines) EXPECT_NE(l.find("pen#ffc0c0c0/1/m1"), std::string::npos) << l;
}

TEST_F(XYPadPainting, AnEmptyYLabelDrawsOnlyTheXLabel) {
  ZXYPad& withY = Make(4);
  withY.ShowValueText = false;
  withY.PaintPad(drawer, kInk, true, true);
  EXPECT_GT(withY.YLabelMask.Width(), 0);
  // The X label is the one text drawn directly. The Y label goes through its mask and is logged as
  // AlphaMask or StretchBlt.
  EXPECT_EQ(Lines("AlignedTextOut").size(), 1u);
  const size_t withMask = Lines("AlphaMask").size() + Lines("StretchBlt").size();
  EXPECT_GE(withMask, 1u);

  drawer.log.clear();
  // An empty label must leave the mask without width and cause no mask drawing, while the X label
  // is drawn as before.
  ZXYPad& noY = Make(4, "");
  noY.ShowValueText = false;
  noY.PaintPad(drawer, kInk, true, true);
  EXPECT_EQ(noY.YLabelMask.Width(), 0);
  const std::vector<std::string> texts = Lines("AlignedTextOut");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find(" 22 "), std::string::npos) << "right, bottom, one line: " << texts[0];
  EXPECT_EQ(Lines("AlphaMask").size() + Lines("StretchBlt").size(), 0u);
}

TEST_F(XYPadPainting, TheValueTextGoesBelowAHandleInTheUpperHalf) {
  ZXYPad& p = Make(4);
  p.ShowLabels = false;
  p.PaintPad(drawer, kInk, true, true);
  std::vector<std::string> texts = Lines("AlignedTextOut");
  ASSERT_EQ(texts.size(), 1u);
  // The handle is on row 0, so the text rectangle reaches down to the bottom corner at (100, 100).
  // Hexadecimal 96 is an alpha of 150 on the ink colour.
  EXPECT_NE(texts[0].find(",100,100) 1 #96c0c0c0"), std::string::npos) << texts[0];
  drawer.log.clear();
  y.SetNormalized(0.5);  // exactly on the middle row: the upper part
  p.PaintPad(drawer, kInk, true, true);
  texts = Lines("AlignedTextOut");
  ASSERT_EQ(texts.size(), 1u);
  // Now the rectangle starts at the top edge, which puts the text above the handle, and the
  // alignment changes from 1 to 5.
  EXPECT_NE(texts[0].find("(0,0,100,"), std::string::npos) << texts[0];
  EXPECT_NE(texts[0].find(" 5 #96c0c0c0"), std::string::npos) << texts[0];
}

}  // namespace
}  // namespace xy_pad_test
