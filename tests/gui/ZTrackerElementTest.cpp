// Trackers and progress bars: the layout of value button, track and
// pointer, the selection's pixels at the ends of the value range, the
// pointer only on trackers, and the position and value-button queries of
// the textured style over the built-in sheet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZValueControl.h"
#include "tests/support/ZShownValue.h"
#include "gui/styles/ZTexturedStyle.h"
#include "gui/styles/ZTrackerElement.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace tracker_element_test {

namespace {

using testsupport::AddBitmapResource;
using testsupport::SheetNode;
using testsupport::SolidBitmap;

constexpr uint8_t kEnabled = 0x01;
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;
constexpr double kAbsent = ZTrackerElement::kNoValue;

// Whether a pixel shows mostly the colour's one channel (stretched
// images blend a little at their edges).
bool Shows(uint32_t pixel, uint32_t argb) {
  for (int32_t shift : {16, 8, 0}) {
    const bool on = ((pixel >> shift) & 0xFF) >= 128;
    if (on != (((argb >> shift) & 0xFF) != 0)) return false;
  }
  return true;
}

// The columns of row y that show the colour, as first and last (-1 when
// none).
std::pair<int32_t, int32_t> ColumnsOf(const ZBitmap& bitmap, int32_t y, uint32_t argb) {
  int32_t first = -1, last = -1;
  for (int32_t x = 0; x < bitmap.Width(); ++x) {
    if (!Shows(bitmap.Pixel(x, y), argb)) continue;
    if (first < 0) first = x;
    last = x;
  }
  return {first, last};
}

int32_t CountOf(const ZBitmap& bitmap, uint32_t argb) {
  int32_t n = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) n += Shows(bitmap.Pixel(x, y), argb) ? 1 : 0;
  return n;
}

}  // namespace

class ZTrackerElementTest : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    AddBitmapResource(style, "track", SolidBitmap(8, 8, kRed));
    AddBitmapResource(style, "selected", SolidBitmap(8, 8, kGreen));
    AddBitmapResource(style, "pointer", SolidBitmap(4, 8, kBlue));
    AddBitmapResource(style, "button", SolidBitmap(40, 8, kBlack));
    control.SetBounds(0, 0, 20, 8);
    control.ControlType = 11;
    control.Value = &value;
    control.ValueFlags = 0;
  }
  ZTrackerElement& Load(const std::string& attributes, const std::string& parts = "") {
    node = SheetNode(("<tracker " + attributes +
                      "><image><normal><image id='track'/></normal></image>"
                      "<selector><normal><image id='selected'/></normal></selector>" +
                      parts + "</tracker>")
                         .c_str());
    tracker = std::make_unique<ZTrackerElement>();
    tracker->Load(*node, style);
    return *tracker;
  }
  bool Paint(double first, double second) {
    target = SolidBitmap(control.Width(), control.Height(), kBlack);
    ZDrawerToZBitmap drawer(&target);
    return tracker->Paint(&control, drawer, first, second, ZRect{0, 0, control.Width() - 1, control.Height() - 1},
                          kEnabled, false);
  }

  testsupport::TestBaseStyle style;
  std::unique_ptr<ZDataNode> node;
  std::unique_ptr<ZTrackerElement> tracker;
  testsupport::ShownValue value;
  ZValueControl control;
  ZBitmap target;
};

TEST_F(ZTrackerElementTest, ValueButtonOnlyWithRoomBesideIt) {
  Load("enablevaluebutton='1'", "<valuebutton><normal width='40'><image id='button'/></normal></valuebutton>");
  // Widened to 60 at load; needs 60 x 1.3 = 78 columns.
  ASSERT_EQ(tracker->valueButton.states[ZTexturedElement::kNormal].rectangle.width, 60);
  struct Case {
    int32_t width;
    bool wanted;
    int32_t buttonLeft;  // -1: none
    int32_t trackRight;
  } cases[] = {{77, true, -1, 76}, {78, true, 18, 17}, {100, true, 40, 39}, {100, false, -1, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << (c.wanted ? ", wanted" : ""));
    const ZTrackerLayout layout = tracker->Layout(&control, ZRect{0, 0, c.width - 1, 9}, c.wanted);
    EXPECT_EQ(layout.valueButton.IsEmpty(), c.buttonLeft < 0);
    if (c.buttonLeft >= 0) {
      EXPECT_EQ(layout.valueButton.left, c.buttonLeft);
    }
    EXPECT_EQ(layout.track.right, c.trackRight);
  }
  // Vertical: the bottom rows, at least 16 high.
  tracker->vertical = 1;
  const ZTrackerLayout layout = tracker->Layout(&control, ZRect{0, 0, 9, 99}, true);
  EXPECT_EQ(layout.valueButton.top, 84);
  EXPECT_EQ(layout.track.bottom, 83);
  EXPECT_EQ(layout.start, 83);
  EXPECT_EQ(layout.end, 0);
}

TEST_F(ZTrackerElementTest, SelectionPixelsAtTheEndsOfTheRange) {
  struct Case {
    const char* attributes;
    double v;
    int32_t selectedLast;  // last green column; the selection starts at 0
  } cases[] = {
      {"", 0.0, 0},                       // one column at the track's left edge
      {"", 1.0, 18},                      // value 1 lies at end - 1
      {"", 0.5, 9},                       // 0 + trunc((19 - 0 - 1) x 0.5)
      {"valuebordersize='13'", 0.0, 13},  // value 0 moved 13 pixels right
      {"bordersize='2'", 1.0, 16},        // the track itself inset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.attributes << " value " << c.v);
    Load(c.attributes);
    EXPECT_TRUE(Paint(kAbsent, c.v));
    const int32_t left = tracker->borderSize;
    EXPECT_EQ(ColumnsOf(target, 4, kGreen), std::make_pair(left, c.selectedLast));
    // Outside the selection the track shows, and only there.
    EXPECT_EQ(ColumnsOf(target, 4, kRed), std::make_pair(c.selectedLast + 1, 19 - tracker->borderSize));
  }
  // With the overlay the track is under the selection too (drawn first).
  Load("selectoroverlay='1'");
  Paint(kAbsent, 0.5);
  EXPECT_EQ(ColumnsOf(target, 4, kGreen), std::make_pair(0, 9));
  EXPECT_EQ(ColumnsOf(target, 4, kRed), std::make_pair(10, 19));
  // An interval: from its first value to its second (trunc(18 x 0.25),
  // trunc(18 x 0.75)).
  Load("");
  Paint(0.25, 0.75);
  EXPECT_EQ(ColumnsOf(target, 4, kGreen), std::make_pair(4, 13));
}

TEST_F(ZTrackerElementTest, PointerResizedToTheTrackKeepingItsAspect) {
  struct Case {
    int32_t pw, ph;
    int32_t resizeX, resizeY;
    int32_t expectedW, expectedH;
  } cases[] = {
      {10, 20, 1, 1, 20, 41},  // (20 x 20 + 19) / 10
      {10, 20, 1, 0, 20, 20},  // only widened
      {10, 20, 0, 1, 10, 20},  // kept
      {30, 20, 1, 1, 30, 20},  // wider than the track: kept
      {0, 20, 1, 1, 0, 20},    // a zero-size layer keeps its size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pw << " x " << c.ph << ", resize " << c.resizeX << c.resizeY);
    Load("enablepointer='1' resizepointerx='" + std::to_string(c.resizeX) + "' resizepointery='" +
         std::to_string(c.resizeY) + "'");
    tracker->vertical = 1;
    ZTexturedState& look = tracker->pointer.states[ZTexturedElement::kNormal];
    look.rectangle.width = c.pw;
    look.rectangle.height = c.ph;
    const ZTrackerLayout layout = tracker->Layout(&control, ZRect{0, 0, 19, 199}, false);
    EXPECT_EQ(layout.pointer, (ZSize{c.expectedW, c.expectedH}));
    // The value range is inset by half the pointer at both ends.
    EXPECT_EQ(layout.start, 199 - c.ph / 2);
    EXPECT_EQ(layout.end, c.expectedH / 2);
  }
  // Horizontal, a zero-height layer: no division, size kept.
  Load("enablepointer='1'");
  tracker->pointer.states[ZTexturedElement::kNormal].rectangle.height = 0;
  EXPECT_EQ(tracker->Layout(&control, ZRect{0, 0, 19, 7}, false).pointer.cy, 0);
}

TEST_F(ZTrackerElementTest, PointerOnTrackersNeverOnProgressBars) {
  const std::string pointer = "<pointer><normal><image id='pointer'/></normal></pointer>";
  Load("enablepointer='1' resizepointery='0'", pointer);
  control.SetBounds(0, 0, 40, 8);
  value.SetNormalized(1.0);
  EXPECT_FALSE(Paint(kAbsent, 1.0));
  // 4 x 8 pointer: value range 2..37, value 1 at 36, the pointer 34..37.
  EXPECT_EQ(ColumnsOf(target, 4, kBlue), std::make_pair(34, 37));
  control.SecondValue = &value;
  Paint(0.0, 1.0);
  EXPECT_EQ(CountOf(target, kBlue), 2 * 4 * 8);
  control.SecondValue = nullptr;
  // Without a value object, no pointer.
  control.Value = nullptr;
  Paint(kAbsent, 1.0);
  EXPECT_EQ(CountOf(target, kBlue), 0);
  control.Value = &value;
  control.ControlType = 21;
  EXPECT_TRUE(Paint(kAbsent, 1.0));
  EXPECT_EQ(CountOf(target, kBlue), 0);
}

class ZTrackerQueries : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    control.ControlType = 11;
  }
  ZTexturedStyle style;
  ZValueControl control;
};

TEST_F(ZTrackerQueries, PositionIsZeroAtStartAndOneAtEnd) {
  control.SetBounds(0, 0, 120, 16);
  const ZTrackerLayout layout = style.tracker.Layout(&control, ZRect{0, 0, 119, 15}, false);
  ASSERT_LT(layout.start, layout.end);
  EXPECT_DOUBLE_EQ(style.GetTrackerPosition(&control, layout.start), 0.0);
  EXPECT_DOUBLE_EQ(style.GetTrackerPosition(&control, layout.end), 1.0);
  // While painting puts value 1 one pixel before the end.
  EXPECT_EQ(ZTrackerElement::PixelOf(layout, 1.0), layout.end - 1);

  // A tracker too small for its pointer: a track without length gives 0.
  int32_t width = 1;
  for (; width < 64; ++width) {
    control.SetBounds(0, 0, width, 16);
    const ZTrackerLayout l = style.tracker.Layout(&control, ZRect{0, 0, width - 1, 15}, false);
    if (l.start == l.end) break;
  }
  ASSERT_LT(width, 64) << "no width gives a track without length";
  const double p = style.GetTrackerPosition(&control, 3);
  EXPECT_TRUE(std::isfinite(p));
  EXPECT_EQ(p, 0.0);
}

TEST_F(ZTrackerQueries, ValueButtonRectsOnlyWhenTheControlAsksAndTheSheetHasOne) {
  control.SetBounds(0, 0, 200, 20);
  control.ValueFlags = ZValueControl::kWantsValueButtonFlag;
  // The built-in sheet's trackers have no value button.
  EXPECT_TRUE(style.GetTrackerButtonRect(&control).IsEmpty());
  style.tracker.enableValueButton = 1;
  style.tracker.valueButton.states[ZTexturedElement::kNormal].rectangle.width = 60;
  const ZRect r = style.GetTrackerButtonRect(&control);
  EXPECT_EQ(r.left, 140);
  EXPECT_EQ(r.right, 199);
  control.ValueFlags = 0;
  EXPECT_TRUE(style.GetTrackerButtonRect(&control).IsEmpty());
  control.ValueFlags = ZValueControl::kWantsValueButtonFlag;
  control.SetBounds(0, 0, 20, 200);
  style.vTracker.enableValueButton = 1;
  const ZRect v = style.GetVTrackerButtonRect(&control);
  EXPECT_EQ(v.top, 184);
  EXPECT_EQ(v.bottom, 199);
}

}  // namespace tracker_element_test
