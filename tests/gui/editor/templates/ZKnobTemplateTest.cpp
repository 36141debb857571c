// The knob template: image series and their disabled choice, film strips
// (square frames, counts, heights, cross-fades), arcs, turning images,
// level bars, the units text inside, dragging through control events with
// a leader and its follower, display scales and bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "core/ZException.h"
#include "gui/editor/templates/ZKnobTemplate.h"
#include "params/ZParameterBase.h"
#include "tests/gui/editor/templates/ZTemplateRecorder.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZReportCapture.h"
#include "tests/support/ZShownValue.h"

namespace knob_template_test {

using testsupport::FrameOf;

// Reads knobs from layout elements and checks them in three ways: the fields after reading, the
// pixels of a painted bitmap, and the recorded blits where angles, source rows or alphas matter
// more than pixels. A test usually binds a knob to a value it can move, then paints again without
// reading the element a second time. Dragging is tested with real control events on knobs that
// count their repaints. The knobs keep raw pointers to values, leaders and text sources, so a test
// has to keep those alive for as long as it paints.
constexpr double kDegree = std::numbers::pi / 180.0;

// Stands in for a parameter that has nothing but a value text, so a test can tell this text from
// the one the value gives.
class TextSource : public ZParameterBase {
 public:
  explicit TextSource(const char* text) : text_(text) {}
  ZString GetValueText() const override { return text_; }

 private:
  ZString text_;
};

// Counts the repaints asked of it.
class CountingKnob : public ZKnobTemplate {
 public:
  using ZKnobTemplate::ZKnobTemplate;
  // Counts first and then passes the call on, so the usual repaint still takes place.
  void Invalidate() override {
    ++invalidations;
    ZKnobTemplate::Invalidate();
  }
  int32_t invalidations = 0;
};

// Serves as the parent in the drag test. It counts the repaints asked of it and does not hand them
// on.
class CountingWindow : public ZControl {
 public:
  void Invalidate() override { ++invalidations; }
  int32_t invalidations = 0;
};

class ZKnobTemplateTest : public testsupport::TemplatesFixture {
 protected:
  // A knob read from the element, bound to the value.
  std::unique_ptr<ZKnobTemplate> Knob(ZDataNode& element, ZValuePart* value) {
    // The parent is the fixture's window, and the value is held by pointer: it has to outlive the
    // returned knob. Null gives a knob without a value.
    auto knob = std::make_unique<ZKnobTemplate>(&window, ZString("knob"), value);
    knob->ReadTemplate(element, &registry);
    return knob;
  }
  // Calls PaintContent directly with a drawer that notes each blit instead of painting it. The
  // control and the state flags are filled in by hand, as no window does it here.
  std::vector<testsupport::TemplateRecorder::Blit> Record(ZKnobTemplate& knob) {
    testsupport::TemplateRecorder recorder;
    ZControlDrawer drawer(&recorder, ZPoint{0, 0});
    drawer.control = &knob;
    drawer.stateFlags = 1;
    knob.PaintContent(drawer);
    return recorder.blits;
  }
};

TEST_F(ZKnobTemplateTest, AnImageLoadsItsNumberedVariantsUpToTheFirstMissing) {
  // The named picture is the largest; its numbered successors get smaller.
  AddSolid("Knob", 64, 64, 0xFFFFFFFFu);
  AddSolid("Knob2", 32, 32, 0xFFFFFFFFu);
  AddSolid("Knob3", 16, 16, 0xFFFFFFFFu);
  AddSolid("Dial", 64, 64, 0xFFFFFFFFu);
  AddSolid("Dial3", 16, 16, 0xFFFFFFFFu);
  EXPECT_EQ(Knob(Element({{"image", "Knob"}}), nullptr)->Image.Count(), 3);
  // Dial2 does not exist, so the search ends there and Dial3 is never reached.
  EXPECT_EQ(Knob(Element({{"image", "Dial"}}), nullptr)->Image.Count(), 1);
  EXPECT_EQ(Knob(Element({{"image", "Knob"}}), nullptr)->Width(), 64) << "the largest variant sizes the knob";
}

// A disabled picture is drawn at full strength. Without one, the normal picture fades to the
// default alpha of 30, and a bitmapalpha of 128 halves that to 15.
TEST_F(ZKnobTemplateTest, ADisabledKnobDrawsItsDisabledPictureOrTheImageAtTheDisabledAlpha) {
  AddSolid("Pic", 20, 20, 0xFFFFFFFFu);
  AddSolid("PicOff", 20, 20, 0xFF00FF00u);
  struct Case {
    std::initializer_list<std::pair<const char*, const char*>> attributes;
    uint32_t expected;
  } cases[] = {{{{"image", "Pic"}, {"count", "1"}, {"imagedisabled", "PicOff"}}, 0xFF00FF00u},
               {{{"image", "Pic"}, {"count", "1"}}, 30},
               {{{"image", "Pic"}, {"count", "1"}, {"bitmapalpha", "128"}}, 15}};
  int32_t row = 0;
  for (const Case& c : cases) {
    auto knob = Knob(Element(c.attributes), nullptr);
    knob->SetEnabled(false);
    const uint32_t pixel = Paint(*knob, "disabled-" + std::to_string(row++)).Pixel(10, 10);
    // The expected value has two meanings: above 255 it is a whole pixel word to match exactly,
    // otherwise the red level that white gives over black, with 1 allowed for rounding.
    if (c.expected > 255)
      EXPECT_EQ(pixel, c.expected);
    else
      EXPECT_NEAR(Red(pixel), static_cast<int32_t>(c.expected), 1) << "alpha " << c.expected;
  }
}

TEST_F(ZKnobTemplateTest, AStripIsCutIntoSquareFramesOrByCountAndHeight) {
  // 100 frames of 64 x 64, so the picture is 6400 rows high.
  AddStrip("Strip", 64, 64, 100);
  testsupport::ShownValue half(0.5);
  auto square = Knob(Element({{"image", "Strip"}}), &half);
  EXPECT_EQ(square->FrameCount, 100);
  EXPECT_EQ(square->Width(), 64);
  EXPECT_EQ(square->Height(), 64);
  // The last frame is 99, and 0.5 x 99 = 49.5.
  EXPECT_EQ(FrameOf(Paint(*square, "strip-square").Pixel(32, 32)), 50) << "49.5 rounds to the even 50";

  auto counted = Knob(Element({{"image", "Strip"}, {"count", "50"}}), &half);
  // 6400 rows / 50 frames = 128 rows each.
  EXPECT_EQ(counted->Height(), 128);
  // p = 24.5 gives frame 24 of 128 rows: the strip's rows of frames 48 and 49.
  const ZBitmap picture = Paint(*counted, "strip-count");
  EXPECT_EQ(FrameOf(picture.Pixel(32, 10)), 48);
  EXPECT_EQ(FrameOf(picture.Pixel(32, 100)), 49);

  // 96 goes into 6400 rows 66 times with 64 left over, so the reading has to raise; reaching the
  // line after it is the failure.
  try {
    Knob(Element({{"image", "Strip"}, {"height", "96"}}), &half);
    ADD_FAILURE() << "a height that does not divide the strip reads";
  } catch (const ZException& error) {
    EXPECT_EQ(error.Message().ToU16(), u"Incorrect image size 64,6400 not vertically divisible by ImageHeight 96.");
  }
  // Zero and negative heights are refused with an exception too, before they can serve as a
  // divisor or a frame count.
  for (const char* height : {"0", "-5"})
    EXPECT_THROW(Knob(Element({{"image", "Strip"}, {"height", height}}), &half), ZException) << height;
  EXPECT_EQ(Knob(Element({{"image", "Strip"}, {"height", "128"}}), &half)->FrameCount, 50);
}

TEST_F(ZKnobTemplateTest, ABlendedStripCrossFadesIntoTheNextFrame) {
  AddStrip("Strip", 64, 64, 100);
  // 0.505 x 99 = 49.995: frame 49 with a fraction of 0.995 towards frame 50.
  testsupport::ShownValue d(0.505);
  auto knob = Knob(Element({{"image", "Strip"}, {"blend", "1"}}), &d);
  const auto blits = Record(*knob);
  // The lower frame goes down opaque and the next is laid over it, so the order of the two blits
  // matters.
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(blits[0].sourceTop, 49 * 64);
  EXPECT_EQ(blits[0].alpha, 255);
  EXPECT_EQ(blits[1].sourceTop, 50 * 64);
  EXPECT_EQ(blits[1].alpha, 254) << "t = rint(0.995 x 255)";
  // Frame 50 over frame 49 at 254 of 255: between the two.
  const uint32_t pixel = Paint(*knob, "strip-blend").Pixel(32, 32);
  // At this alpha the rounding of the blend may land on either frame, so both are accepted.
  EXPECT_GE(FrameOf(pixel), 49);
  EXPECT_LE(FrameOf(pixel), 50);
}

TEST_F(ZKnobTemplateTest, AnArcRunsFromTheBaseAngleAndATurningImageTurnsByTheSpan) {
  AddSolid("Arc", 64, 64, 0xFFFFFFFFu);
  AddSolid("Turn", 64, 64, 0xFFFFFFFFu);
  testsupport::ShownValue value(0.0);
  auto arc = Knob(Element({{"imagearc", "Arc"}}), &value);
  // An arc picture is not cut into frames; its whole height is the knob's height.
  EXPECT_EQ(arc->FrameCount, 1);
  EXPECT_EQ(arc->Height(), 64);
  struct Case {
    double d, from, to;
  } cases[] = {{0.0, 40, 40}, {0.5, 40, 180}, {1.0, 40, 320}};
  // The arc starts at 40 degrees and spans 280, so the value 0.5 ends at 40 + 140 = 180.
  for (const Case& c : cases) {
    value.SetNormalized(c.d);
    const auto blits = Record(*arc);
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_NEAR(blits[0].angle1, c.from * kDegree, 1e-12) << c.d;
    EXPECT_NEAR(blits[0].angle2, c.to * kDegree, 1e-12) << c.d;
  }
  // Value at its origin: a sliver of (pi / 2) / W on each side.
  testsupport::ShownValue atOrigin(0.5, 0.5);
  auto sliver = Knob(Element({{"imagearc", "Arc"}, {"alwaysshowarc", "1"}}), &atOrigin);
  const auto blits = Record(*sliver);
  ASSERT_EQ(blits.size(), 1u);
  EXPECT_NEAR(blits[0].angle1, 180 * kDegree - std::numbers::pi / 2 / 64, 1e-12);
  EXPECT_NEAR(blits[0].angle2, 180 * kDegree + std::numbers::pi / 2 / 64, 1e-12);

  testsupport::ShownValue full(1.0);
  auto turn = Knob(Element({{"imagerotated", "Turn"}}), &full);
  const auto turned = Record(*turn);
  ASSERT_EQ(turned.size(), 1u);
  // The turn uses the same span of 280 degrees, with a negative sign and without the base angle of
  // 40.
  EXPECT_NEAR(turned[0].angle1, -280 * kDegree, 1e-6);
  EXPECT_FALSE(IsBlank(Paint(*turn, "turned")));
}

TEST_F(ZKnobTemplateTest, FillersClipALevelBar) {
  AddSolid("Bar", 20, 100, 0xFFFFFFFFu);
  testsupport::ShownValue value(0.0);
  // The three stops give the first visible row for the values 0, 0.5 and 1. They are not
  // interpolated: 0.25 still uses the stop at 100 and paints nothing, where interpolation would
  // give row 75.
  auto bar = Knob(Element({{"image", "Bar"}, {"fillery", "100,50,0"}}), &value);
  ASSERT_EQ(bar->Height(), 100);
  EXPECT_EQ(bar->FrameCount, 1);
  struct Case {
    double d;
    int32_t firstRow;  // 100: nothing painted
  } cases[] = {{0.0, 100}, {0.25, 100}, {0.5, 50}, {1.0, 0}};
  for (const Case& c : cases) {
    value.SetNormalized(c.d);
    const ZBitmap picture = Paint(*bar, "filler-" + std::to_string(c.d));
    int32_t first = 100;
    // Goes upwards from the bottom, so the last hit is the topmost painted row; 100 remains if
    // there is none.
    for (int32_t y = 99; y >= 0; --y)
      if (picture.Pixel(10, y) == 0xFFFFFFFFu) first = y;
    EXPECT_EQ(first, c.firstRow) << c.d;
    if (first < 100) {
      // The bottom row is painted whenever there is a bar at all, so the bar grows upwards.
      EXPECT_EQ(picture.Pixel(10, 99), 0xFFFFFFFFu);
    }
  }
  AddStrip("Pair", 50, 50, 2);
  auto automatic = Knob(Element({{"image", "Pair"}, {"autofillery", "1"}}), &value);
  // Two frames of 50 rows give three stops, one at each frame boundary: 100, 50 and 0.
  ASSERT_EQ(automatic->FillerY.Count(), 3);
  EXPECT_EQ(automatic->FillerY[0], 100);
  EXPECT_EQ(automatic->FillerY[1], 50);
  EXPECT_EQ(automatic->FillerY[2], 0);
  EXPECT_EQ(automatic->FrameCount, 1);
  EXPECT_EQ(automatic->Height(), 100);
  value.SetNormalized(1.0);
  const ZBitmap whole = Paint(*automatic, "autofiller");
  EXPECT_EQ(FrameOf(whole.Pixel(25, 10)), 0);
  EXPECT_EQ(FrameOf(whole.Pixel(25, 90)), 1) << "the whole picture, not one frame of it";
}

TEST_F(ZKnobTemplateTest, TheUnitsTextShowsWhileDraggedOrAtItsDepth) {
  testsupport::ShownValue value(0.5, 0.0, "5.0 dB");
  auto dragged =
      Knob(Element({{"size", "60,30"}, {"unitsinside", "1"}, {"unitsinsidewhendragging", "1"}, {"color", "FFFFFF"}}),
           &value);
  EXPECT_TRUE(IsBlank(Paint(*dragged, "units-idle")));
  // The flag is set by hand, as only its effect on the paint is of interest here.
  dragged->DragFlags |= ZDragValueControl::kDragging;
  EXPECT_FALSE(IsBlank(Paint(*dragged, "units-dragged")));
  // Cleared again, so the text that appears next is owed to the leader's drag alone.
  dragged->DragFlags = 0;
  auto leader = Knob(Element({{"size", "10,10"}}), &value);
  dragged->Leader = leader.get();
  leader->DragFlags |= ZDragValueControl::kDragging;
  EXPECT_FALSE(IsBlank(Paint(*dragged, "units-leader-dragged")));

  // The depth acts as the text's alpha while the knob rests; a drag brings it to the full 255.
  auto deep =
      Knob(Element({{"size", "60,30"}, {"unitsinside", "1"}, {"unitsinsidedepthwhennotdragging", "128"}}), &value);
  EXPECT_NEAR(MaxRed(Paint(*deep, "units-depth")), 128, 1) << "white text at about half alpha";
  deep->DragFlags |= ZDragValueControl::kDragging;
  EXPECT_EQ(MaxRed(Paint(*deep, "units-depth-dragged")), 255);

  auto textOnly = Knob(Element({{"size", "40,40"}, {"unitsinside", "1"}}), &value);
  EXPECT_EQ(textOnly->Width(), 40);
  EXPECT_EQ(textOnly->Height(), 40);
  const ZBitmap ownText = Paint(*textOnly, "units-text-only");
  EXPECT_FALSE(IsBlank(ownText));
  TextSource parameter("Wide");
  textOnly->ValueTextSource = &parameter;
  EXPECT_FALSE(SamePixels(ownText, Paint(*textOnly, "units-parameter-text")))
      << "the parameter's value text, not the value's";
  TextSource silent("");
  // An empty text from the source is final: the knob does not go back to the value's own "5.0 dB".
  textOnly->ValueTextSource = &silent;
  EXPECT_TRUE(IsBlank(Paint(*textOnly, "units-empty-text")));
}

TEST_F(ZKnobTemplateTest, DraggingMovesTheValueAndRepaintsTheFollowerAndThenTheWindow) {
  CountingWindow frame;
  frame.SetBounds(0, 0, 200, 100);
  AddStrip("Strip", 40, 40, 10);
  struct Case {
    // Null leaves the attribute out and so tests the default, vertical dragging, where up
    // increases the value. "0" turns to horizontal dragging, where right increases it.
    const char* vertical;
    int32_t dx, dy;
  } cases[] = {{nullptr, 0, -10}, {"0", 10, 0}};
  for (const Case& c : cases) {
    testsupport::ShownValue value(0.5);
    ZDataNode& element =
        c.vertical ? Element({{"image", "Strip"}, {"verticaldragging", c.vertical}}) : Element({{"image", "Strip"}});
    CountingKnob leader(&frame, ZString("leader"), &value);
    leader.ReadTemplate(element, &registry);
    leader.SetBounds(0, 0, 40, 40);
    testsupport::ShownValue other(0.5);
    CountingKnob follower(&frame, ZString("follower"), &other);
    follower.ReadTemplate(element, &registry);
    follower.SetBounds(50, 0, 40, 40);
    // Both directions are linked: the leader uses its pointer to repaint the follower, and the
    // follower knows whom it follows.
    leader.Follower = &follower;
    follower.Leader = &leader;

    // Sends through ZControl::SendEvent, so the events take the control's normal route and not a
    // direct call to a handler.
    auto send = [&](int32_t type, int32_t x, int32_t y, uint8_t buttons) {
      ZControlEvent event;
      event.type = type;
      event.x = x;
      event.y = y;
      event.modifiers = buttons;
      ZControl::SendEvent(leader, event, false);
    };
    send(ZControlEvent::kLeftDown, 20, 20, ZControlEvent::kLeftButton);
    EXPECT_TRUE(leader.IsDragging());
    // Across the drag direction nothing moves.
    send(ZControlEvent::kMove, 20 + c.dy, 20 + c.dx, ZControlEvent::kLeftButton);
    EXPECT_DOUBLE_EQ(value.GetNormalized(), 0.5) << (c.vertical ? "horizontal" : "vertical");
    send(ZControlEvent::kMove, 20 + c.dx, 20 + c.dy, ZControlEvent::kLeftButton);
    EXPECT_GT(value.GetNormalized(), 0.5) << (c.vertical ? "horizontal" : "vertical");
    EXPECT_GT(follower.invalidations, 0) << "the follower repaints with its leader";
    // Taken just before the release, as the drag may have repainted the window already.
    const int32_t before = frame.invalidations;
    send(ZControlEvent::kLeftUp, 20 + c.dx, 20 + c.dy, 0);
    EXPECT_FALSE(leader.IsDragging());
    EXPECT_EQ(frame.invalidations, before + 1) << "the release repaints the window once";
  }
}

TEST_F(ZKnobTemplateTest, EachDisplayScalePaintsItsSizeFromTheMatchingVariant) {
  // Red, green, blue and white frames: a stretched frame keeps its hue.
  const uint32_t colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
  // The colour changes every 64 rows, giving four square frames; the value 1.0 picks the last one,
  // white.
  AddImage("Dial", 64, 256, [&](int32_t, int32_t y) { return colours[y / 64]; });
  testsupport::ShownValue value(1.0);
  auto knob = Knob(Element({{"image", "Dial"}}), &value);
  for (const double scale : {0.5, 1.0, 2.0}) {
    const int32_t side = static_cast<int32_t>(64 * scale);
    // Bounds and scale have to change together: the sides are 32, 64 and 128 for a 64-pixel frame.
    knob->SetBounds(0, 0, side, side);
    knob->ScaleX = knob->ScaleY = scale;
    const ZBitmap picture = Paint(*knob, "scale-" + std::to_string(scale));
    ASSERT_EQ(picture.Width(), side);
    // The last frame is the white one: every channel high, inside and at the
    // far corner.
    for (const ZPoint p : {ZPoint{side / 2, side / 2}, ZPoint{side - 1, side - 1}, ZPoint{0, 0}})
      EXPECT_GT(MinChannel(picture.Pixel(p.x, p.y)), 200) << scale << " at " << p.x << "," << p.y;
  }
  // Only the scale of 0.5 added a variant; at 2.0 the 64-pixel picture is enlarged without a new
  // entry. The series runs from small to large, so the copy stands at index 0.
  ASSERT_EQ(knob->Image.Count(), 2) << "the half-size copy joined the series";
  EXPECT_EQ(knob->Image.At(0)->Bitmap().Width(), 32);
}

TEST_F(ZKnobTemplateTest, BadInputPaintsWhatItCan) {
  AddStrip("Strip", 40, 40, 2);
  testsupport::ShownValue value(1.0, 0.0, "7");
  // Unknown pictures, empty texts and half-written pairs all sit in one element, next to a valid
  // strip. None of them may raise, and the strip still has to paint.
  auto knob = Knob(Element({{"image", "Strip"},
                            {"imagearc", "Unknown"},
                            {"imagehighlight", ""},
                            {"imagerotated", "Nope"},
                            {"count", ""},
                            {"corner", ";"},
                            {"size", "12"},
                            {"unitsinside", "1"},
                            {"fontshift", "x;"},
                            {"color", "zz"},
                            {"unitsinsidecolor", ""}}),
                   &value);
  // A size with a single number still sets the width.
  EXPECT_EQ(knob->Width(), 12);
  EXPECT_FALSE(IsBlank(Paint(*knob, "bad-input")));
}

TEST_F(ZKnobTemplateTest, AFontNoFaceAcceptsSkipsTheTextOnlyAndIsReportedOnce) {
  AddSolid("Pic", 40, 40, 0xFFFFFFFFu);
  testsupport::ShownValue value(0.5, 0.0, "5.0 dB");
  auto knob = Knob(
      Element({{"image", "Pic"}, {"count", "1"}, {"unitsinside", "1"}, {"font", "Boxed"}, {"fontheight", "100000"}}),
      &value);
  // In place before the first paint, so that it sees the report that paint makes.
  ZReportCapture reports;
  ZBitmap picture;
  EXPECT_NO_THROW(picture = Paint(*knob, "font-refused"));
  // The second paint meets the same refused font; it must neither throw nor report again, which
  // the count of 1 confirms.
  EXPECT_NO_THROW(Paint(*knob, "font-refused-again"));
  EXPECT_EQ(picture.Pixel(20, 20), 0xFFFFFFFFu) << "the picture still paints";
  EXPECT_EQ(ZReportCapture::Reports().size(), 1u);
}

}  // namespace knob_template_test
