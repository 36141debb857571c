// The level bars of a level display, painted by the software drawer with
// the style's values 29 (segment size), 30 (bar alpha) and 31 (track
// alpha) unset and set: nothing for an empty band, the two zones either
// side of the threshold, the continuous bar's alpha, the orientation by
// aspect, values clamped to the range, the shade-colour-shade rows of
// vertical segments of 4, nothing for a span above 9999 pixels, and the
// "text" button passing its click on.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/ZEvent.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/standard/ZButton.h"
#include "gui/widgets/ZLevelBar.h"
#include "gui/widgets/ZTextWindow.h"
#include "tests/support/ZGoldenImage.h"

namespace level_bar_test {

constexpr uint32_t kGround = 0xFF000000u;
constexpr uint32_t kZone1 = 0xFF20C040u;
constexpr uint32_t kZone2 = 0xFFE04020u;
constexpr uint32_t kTrack = 0xFF808080u;

// Colours and the three bar values as a style would give them, in design
// units (no scaling).
class BarDrawer : public ZControlDrawer {
 public:
  BarDrawer(ZDrawer* inner, ZPoint at, int32_t lineSize = 0, int32_t barAlpha = 0, int32_t trackAlpha = 0)
      : ZControlDrawer(inner, at), values_{lineSize, barAlpha, trackAlpha} {}
  ZColor GetColor(int32_t index) override {
    return ZColor(index == 1 ? kZone1 : index == 2 ? kZone2 : index == 3 ? 0xFF2040E0u : kTrack);
  }
  int32_t GetMetric(int32_t index) override { return index >= 29 && index <= 31 ? values_[index - 29] : 0; }
  int32_t ScaleX(int32_t length) override { return length; }
  int32_t ScaleY(int32_t length) override { return length; }

 private:
  int32_t values_[3];
};

// A display of the size with one two-zone item low..high (threshold 0.5).
struct Display {
  Display(int32_t width, int32_t height, double low, double high) : window(nullptr, ZString("bar")) {
    window.SetBounds(0, 0, width, height);
    window.UpdateVisibleRect();
    item.lowStorage = low;
    item.highStorage = high;
    window.AddItem(&item);
  }
  // Painted on black at (x, y) of the picture with the style's values.
  void PaintOn(ZBitmap& picture, ZPoint at, int32_t lineSize = 0, int32_t barAlpha = 0, int32_t trackAlpha = 0) {
    ZDrawerToZBitmap inner(&picture);
    BarDrawer drawer(&inner, at, lineSize, barAlpha, trackAlpha);
    window.PaintContent(drawer);
  }
  ZBitmap Painted(int32_t lineSize = 0, int32_t barAlpha = 0, int32_t trackAlpha = 0) {
    ZBitmap picture(window.Width(), window.Height());
    picture.Fill(ZColor(kGround));
    PaintOn(picture, ZPoint{0, 0}, lineSize, barAlpha, trackAlpha);
    return picture;
  }
  ZTextWindow window;
  ZTwoZoneLevelBar item;
};

ZColor At(const ZBitmap& b, int32_t x, int32_t y) { return ZColor(b.Pixel(x, y)); }

bool Same(const ZBitmap& a, const ZBitmap& b) {
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
  return true;
}

TEST(ZLevelBar, AnEmptyBandPaintsNothingAndTwoZonesSplitAtTheThreshold) {
  Display empty(101, 10, 0.4, 0.4), none(101, 10, 0.0, 0.0);
  none.window.RemoveItem(&none.item);
  EXPECT_TRUE(Same(empty.Painted(), none.Painted())) << "only the track";

  // Continuous (value 29 unset: 0 counts as 1), threshold 0.5, high 0.8.
  Display bar(101, 10, 0.0, 0.8);
  const ZBitmap p = bar.Painted(1);
  // Zone 1 up to x 50, zone 2 from 50 to 80, the track beyond.
  EXPECT_GT(At(p, 20, 5).Green(), At(p, 20, 5).Red());
  EXPECT_GT(At(p, 65, 5).Red(), At(p, 65, 5).Green());
  EXPECT_EQ(At(p, 81, 5).Word(), At(p, 95, 5).Word()) << "the track alone";
  EXPECT_NE(At(p, 81, 5).Word(), At(p, 79, 5).Word());
}

TEST(ZLevelBar, AContinuousBarIsDrawnAtAbout78PercentAndASegmentedOneKeepsItsAlpha) {
  Display bar(101, 10, 0.0, 0.4);
  bar.window.rangeMin = 0.0;
  // Over black: a colour of alpha a shows its channels at a / 255.
  const ZBitmap continuous = bar.Painted(1);
  const int32_t green = At(continuous, 10, 5).Green();
  // The track (grey at (255 + 1) / 8 = 32) lies below, the bar at 200.
  const int32_t expected = (0xC0 * 200 + (0x80 * 32 / 255) * (255 - 200)) / 255;
  EXPECT_NEAR(green, expected, 3);
  const ZBitmap segmented = bar.Painted(5);
  // The first column of a segment is the colour itself, at full alpha.
  EXPECT_EQ(At(segmented, 0, 5).Word(), kZone1);
  // Style value 30 sets the alpha of both forms: 128 x 256 / 256.
  const ZBitmap valued = bar.Painted(1, 128);
  EXPECT_NEAR(At(valued, 10, 5).Green(), (0xC0 * 128 + (0x80 * 32 / 255) * 127) / 255, 3);
}

TEST(ZLevelBar, OrientationFollowsTheAspectAndValuesAreClamped) {
  Display wide(50, 10, -1.0, 2.0), tall(10, 50, -1.0, 2.0);
  EXPECT_TRUE(wide.window.IsHorizontal());
  EXPECT_FALSE(tall.window.IsHorizontal());
  tall.window.orientation = 1;
  EXPECT_TRUE(tall.window.IsHorizontal());
  tall.window.orientation = 0;
  // Out of range both ways: the whole extent, zone 2 above the middle.
  const ZBitmap w = wide.Painted(1), t = tall.Painted(1);
  EXPECT_GT(At(w, 0, 5).Green(), 100);
  EXPECT_GT(At(w, 49, 5).Red(), 100);
  EXPECT_GT(At(t, 5, 49).Green(), 100) << "vertical bars grow from the bottom";
  EXPECT_GT(At(t, 5, 0).Red(), 100);
}

TEST(ZLevelBar, VerticalSegmentsOfFourAreShadeColourShadeAndHugeSpansPaintNothing) {
  Display tall(10, 41, 0.0, 0.4);
  const ZBitmap p = tall.Painted(4);
  // From the bottom (row 40): shade, colour, shade, then a gap row.
  const ZColor colour = At(p, 5, 39), shadeBelow = At(p, 5, 40), shadeAbove = At(p, 5, 38);
  EXPECT_EQ(colour.Word(), kZone1);
  EXPECT_EQ(shadeBelow.Word(), shadeAbove.Word());
  // M = 0xC0 >= 128: each channel times (M - 32) / M.
  EXPECT_EQ(shadeBelow.Word(), ZColor::FromRGBA(0x20 * 160 / 192, 0xC0 * 160 / 192, 0x40 * 160 / 192).Word());

  // A control 20001 pixels wide: the span is no bar, nothing is painted.
  Display huge(20001, 10, 0.0, 1.0);
  ZBitmap picture(64, 10);
  picture.Fill(ZColor(kGround));
  Display none(20001, 10, 0.0, 0.0);
  none.window.RemoveItem(&none.item);
  ZBitmap track(64, 10);
  track.Fill(ZColor(kGround));
  huge.PaintOn(picture, ZPoint{0, 0}, 1);
  none.PaintOn(track, ZPoint{0, 0}, 1);
  EXPECT_TRUE(Same(picture, track));
}

// One picture of the forms, the style's values unset (top) and set
// (bottom: segment 3, bar alpha 160, track alpha 96).
TEST(ZLevelBar, TheFormsAgainstTheirPicture) {
  ZBitmap picture(236, 100);
  picture.Fill(ZColor(kGround));
  struct Form {
    int32_t width, height, lineSize;
    double high;
  } const forms[] = {{60, 12, 1, 0.8}, {60, 12, 2, 0.7}, {60, 12, 6, 0.9}, {12, 40, 4, 0.75}, {12, 40, 1, 0.3}};
  for (int32_t row = 0; row < 2; ++row) {
    int32_t x = 2;
    for (const Form& f : forms) {
      Display d(f.width, f.height, 0.0, f.high);
      // A three-zone item above the two-zone one on the wide forms.
      ZThreeZoneLevelBar three;
      three.lowStorage = 0.85;
      three.highStorage = 0.95;
      if (f.width > f.height) d.window.AddItem(&three);
      d.PaintOn(picture, ZPoint{x, 2 + row * 50}, row == 0 ? f.lineSize : (f.lineSize == 1 ? 3 : f.lineSize),
                row == 0 ? 0 : 160, row == 0 ? 0 : 96);
      x += f.width + 4;
    }
  }
  testsupport::ExpectMatchesGolden(picture, SOLMERION_GOLDEN_DIR, "widgets-level-bars.png");
}

struct Clicks : ZEventReceiver {
  void Count(ZControlNotice* notice) { ++count, sender = notice->control; }
  int32_t count = 0;
  ZControl* sender = nullptr;
};

TEST(ZLevelBar, TheTextButtonPassesItsClickOnWithItsPayload) {
  ZControl parent;
  ZTextWindow window(&parent, ZString("Channel0"), true, true, 0, 40, 16);
  ASSERT_NE(window.TextButton(), nullptr);
  EXPECT_EQ(window.TextButton()->Name(), ZString("text"));
  EXPECT_EQ(window.TextButton()->MinimalClientSize.cx, 40);
  Clicks clicks;
  window.Clicked.AddListener(&clicks, &Clicks::Count);
  window.TextButton()->Click(ZPoint{3, 4});
  ZGlobalPendingEvents().ExecuteAll();
  EXPECT_EQ(clicks.count, 1);
  EXPECT_EQ(clicks.sender, window.TextButton());
  int32_t w = 0, h = 0;
  window.GetContentSize(w, h);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 10);
  int32_t directions = 0;
  window.GetResizableDirections(directions);
  EXPECT_EQ(directions, 3);
}

}  // namespace level_bar_test
