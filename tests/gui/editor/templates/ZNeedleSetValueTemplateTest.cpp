// The needle (direction blended between the min and max vectors, length
// always the pivot-to-min distance, disabled alpha, line width at small
// scales) and the set-value area bound to a real parameter with a unit
// (the ratio, the parameter's own parser, one change per press, the other
// events, the hand cursor, the required keys).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/editor/templates/ZNeedleTemplate.h"
#include "gui/editor/templates/ZSetValueTemplate.h"
#include "params/ZUnitParameters.h"
#include "tests/gui/editor/templates/ZTemplateEvents.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZShownValue.h"

namespace needle_set_value_test {

// Keeps the fractional lines of a paint.
class LineRecorder : public ZRecordingDrawer {
 public:
  // Keeps both ends and the pen of a line, so the tests can check geometry, alpha and width from
  // one paint.
  struct Line {
    ZPointF from, to;
    ZPen pen;
  };
  // Does not pass the call on, so the line is stored with its exact fractional ends and no pixels
  // are drawn.
  void LineToF(ZPointF from, ZPointF to, ZPen pen) override { lines.push_back({from, to, pen}); }
  std::vector<Line> lines;
};

// Bound to two different events of the parameter through two instances, so edits and changes are
// counted apart.
class Counter : public ZEventReceiver {
 public:
  void Count(ZParameterEventPayload*) { ++count; }
  int32_t count = 0;
};

class ZNeedleSetValueTest : public testsupport::TemplatesFixture {
 protected:
  // A needle at (100, 20) of the panel, pivot (150, 70), min (110, 70).
  std::unique_ptr<ZNeedleTemplate> Needle(ZValuePart* value, const char* max = "190,70",
                                          const char* width = "4") {
    auto needle = std::make_unique<ZNeedleTemplate>(&window, ZString("needle"), value);
    // The position is set before reading because the points are given in panel coordinates and
    // kept relative to the control: 150,70 becomes 50,50 and 110,70 becomes 10,50. The width and
    // height of 0 do not matter yet, as the size attribute supplies them.
    needle->SetBounds(100, 20, 0, 0);
    needle->ReadTemplate(Element({{"size", "100,100"},
                                  {"center", "150,70"},
                                  {"min", "110,70"},
                                  {"max", max},
                                  {"color", "FFFFFF"},
                                  {"linewidth", width}}),
                         &registry);
    return needle;
  }
  // Paints straight into the recorder with an offset of 0,0, so the ends come back in control
  // coordinates. EXPECT lets the function go on after a failure, so an empty recording returns a
  // default line instead of indexing an empty vector.
  static LineRecorder::Line Record(ZNeedleTemplate& needle) {
    LineRecorder recorder;
    ZControlDrawer drawer(&recorder, ZPoint{0, 0});
    drawer.control = &needle;
    drawer.stateFlags = 1;
    needle.PaintContent(drawer);
    EXPECT_EQ(recorder.lines.size(), 1u);
    return recorder.lines.empty() ? LineRecorder::Line{} : recorder.lines[0];
  }
};

TEST_F(ZNeedleSetValueTest, TheNeedleBlendsTheVectorsAndKeepsTheMinLength) {
  struct Case {
    const char* max;
    double value;
    double x, y;
  } const cases[] = {
      {"190,70", 0.5, 50.0, 50.0},                       // mirrored max: no length at the middle
      {"190,70", 0.0, 10.0, 50.0},                       // the min point
      {"190,70", 1.0, 90.0, 50.0},                       // the max point
      {"150,30", 0.5, 50.0 - 40.0 / std::sqrt(2.0), 50.0 - 40.0 / std::sqrt(2.0)},  // a quarter turn halved
      {"150,10", 1.0, 50.0, 10.0},                       // a longer max vector: still 40 long
  };
  // The min vector is (-40, 0), so the needle is 40 long. With max 150,30 the other vector is (0,
  // -40), and their middle (-20, -20) stretched to 40 ends at about 21.7 on both axes. With max
  // 190,70 the middle is (0, 0), which has no direction, so the line ends on the pivot. With max
  // 150,10 the vector (0, -60) is cut to 40 and ends at y 10.
  for (const Case& c : cases) {
    testsupport::ShownValue value(c.value);
    auto needle = Needle(&value, c.max);
    EXPECT_EQ(needle->Center.x, 50) << "kept relative to the control";
    const LineRecorder::Line line = Record(*needle);
    EXPECT_DOUBLE_EQ(line.from.x, 50.0);
    EXPECT_DOUBLE_EQ(line.from.y, 50.0);
    // The stretched ends go through a square root, so they are compared with a tolerance.
    EXPECT_NEAR(line.to.x, c.x, 1e-9) << c.max << " at " << c.value;
    EXPECT_NEAR(line.to.y, c.y, 1e-9) << c.max << " at " << c.value;
  }
  auto unbound = Needle(nullptr, "150,30");
  const LineRecorder::Line line = Record(*unbound);
  EXPECT_DOUBLE_EQ(line.to.x, 10.0) << "without a value it points at the min point";
  EXPECT_DOUBLE_EQ(line.to.y, 50.0);
}

TEST_F(ZNeedleSetValueTest, TheNeedlesAlphaWidthAndPixels) {
  // A value of 0 points the needle at the min point, so the painted line runs along y 50 from x 50
  // to x 10.
  testsupport::ShownValue value(0.0);
  auto needle = Needle(&value);
  EXPECT_EQ(Record(*needle).pen.color.Alpha(), 255);
  EXPECT_EQ(Record(*needle).pen.width, 4);
  const ZBitmap picture = Paint(*needle, "needle");
  EXPECT_GT(MinChannel(picture.Pixel(30, 50)), 200) << "the line from the pivot to the min point";
  EXPECT_EQ(picture.Pixel(30, 60), kBlack);
  needle->SetEnabled(false);
  EXPECT_EQ(Record(*needle).pen.color.Alpha(), 30) << "disabled";

  auto thin = Needle(&value, "190,70", "1");
  // A width of 1 at scale 0.4 comes to 0.4, which would vanish if it were rounded to whole pixels.
  thin->ScaleX = thin->ScaleY = 0.4;
  EXPECT_EQ(Record(*thin).pen.width, 1) << "never below one pixel";
  EXPECT_TRUE(thin->ExcludedFromEvents) << "the mouse passes through";
  for (const char* missing : {"size", "center", "min", "max"}) {
    // Each pass starts from a complete element and removes one key, so the message must name
    // exactly that key.
    ZDataNode& element = Element({{"size", "1,1"}, {"center", "1,1"}, {"min", "1,1"}, {"max", "1,1"}});
    element.RemoveAttribute(ZHashedName(missing));
    ZNeedleTemplate broken(&window, ZString("broken"), nullptr);
    try {
      broken.ReadTemplate(element, &registry);
      ADD_FAILURE() << "a needle without " << missing << " reads";
    } catch (const ZException& error) {
      EXPECT_EQ(testsupport::Utf8(error.Message()), "Could not find required attribute (" + std::string(missing) + ").");
    }
  }
}

// Adds a real time parameter to the needle fixture. Its two events behave differently: OnEdited
// fires during the press, while OnChange waits in the global queue until it is executed.
class ZSetValueTest : public ZNeedleSetValueTest {
 protected:
  void SetUp() override {
    ZNeedleSetValueTest::SetUp();
    // 0 to 1 s, shown and typed in milliseconds.
    time.Part().SetRange(0.0, 1.0);
    time.Part().SetDefault(0.5);
    time.Part().StoreRaw(0.5);
    time.InitContinuous(nullptr, ZString("Time"), ZString("Time"), ZString(""));
    time.OnChange.AddListener(&changes, &Counter::Count);
    time.OnEdited.AddListener(&edits, &Counter::Count);
  }
  // Runs what is still queued while the parameter and the counters exist, because the fixture's
  // members are destroyed only after TearDown.
  void TearDown() override { ZGlobalPendingEvents().ExecuteAll(); }
  // As with the menu, the bounds can be set only after reading, which is what provides the width
  // and height.
  std::unique_ptr<ZSetValueTemplate> Area(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    auto area = std::make_unique<ZSetValueTemplate>(&window, ZString("set"), &time);
    area->ReadTemplate(Element(attributes), &registry);
    area->SetBounds(0, 0, area->Width(), area->Height());
    return area;
  }

  ZTimeParameter time;
  Counter changes;
  Counter edits;
};

TEST_F(ZSetValueTest, ARatioSetsItDirectlyElseTheParametersParserReadsTheText) {
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> attributes;
    double expected;
  } const cases[] = {{{{"value", "0.5"}, {"ratio", "0"}, {"size", "20,20"}}, 0.0},
                     {{{"value", "0.5"}, {"ratio", "0.75"}, {"size", "20,20"}}, 0.75},
                     {{{"value", "0.5"}, {"size", "20,20"}}, 0.0005},
                     {{{"value", "250 ms"}, {"size", "20,20"}}, 0.25}};
  // A ratio wins over the value text, and a ratio of 0 still counts as given. Without one, the
  // plain text 0.5 is read as 0.5 ms, which is 0.0005 of the 1 s range, and 250 ms gives 0.25.
  for (const Case& c : cases) {
    // No case expects 0.5, so a press that does nothing, or text taken as a plain ratio, would
    // show.
    time.SetNormalized(0.5);
    auto area = Area(c.attributes);
    EXPECT_EQ(area->Width(), 20);
    EXPECT_EQ(testsupport::Send(*area, ZControlEvent::kLeftDown, 5, 5), 1);
    EXPECT_NEAR(time.GetNormalized(), c.expected, 1e-12);
  }
}

TEST_F(ZSetValueTest, EachLeftPressFiresTheChangeOnceAndOtherEventsLeaveTheValue) {
  auto area = Area({{"value", "100"}, {"size", "20,20"}});
  // Delivers what the setup queued before the counters are cleared. The other way round, those
  // events would be counted as presses.
  ZGlobalPendingEvents().ExecuteAll();
  changes.count = edits.count = 0;
  // The second press sets the value it already has and is still counted, so telling the edit does
  // not depend on a move.
  for (int32_t press = 1; press <= 2; ++press) {
    testsupport::Send(*area, ZControlEvent::kLeftDown, 5, 5);
    testsupport::Send(*area, ZControlEvent::kLeftUp, 5, 5);
    EXPECT_EQ(edits.count, press) << "the edit is told at once";
    ZGlobalPendingEvents().ExecuteAll();
    EXPECT_EQ(changes.count, press) << "and the change at the next tick";
  }
  EXPECT_NEAR(time.GetNormalized(), 0.1, 1e-12);
  // Moves the value away from the area's own 0.1, so an event that wrongly set it would be seen.
  // The queue is emptied before the count is taken, so this move is not mistaken for one of
  // theirs.
  time.SetNormalized(0.5);
  ZGlobalPendingEvents().ExecuteAll();
  const int32_t before = changes.count;
  for (const int32_t type : {ZControlEvent::kRightDown, ZControlEvent::kRightUp, ZControlEvent::kLeftDoubleClick,
                             ZControlEvent::kMove, ZControlEvent::kMiddleDown})
    testsupport::Send(*area, type, 5, 5);
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_DOUBLE_EQ(time.GetNormalized(), 0.5);
  EXPECT_EQ(changes.count, before);
  EXPECT_EQ(area->GetCursorAt(ZPoint{5, 5}), 4);
  // Only these two keys are required. The ratio is optional, as the parser cases above show.
  for (const char* missing : {"value", "size"}) {
    ZDataNode& element = Element({{"value", "1"}, {"size", "1,1"}});
    element.RemoveAttribute(ZHashedName(missing));
    ZSetValueTemplate broken(&window, ZString("broken"), &time);
    try {
      broken.ReadTemplate(element, &registry);
      ADD_FAILURE() << "an area without " << missing << " reads";
    } catch (const ZException& error) {
      EXPECT_EQ(testsupport::Utf8(error.Message()), "Could not find required attribute (" + std::string(missing) + ").");
    }
  }
}

}  // namespace needle_set_value_test
