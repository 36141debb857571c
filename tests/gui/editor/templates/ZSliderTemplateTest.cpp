// The slider template: the handle along a vertical track with borders,
// along a path of three points, at sub-pixel or whole positions; the bar
// between origin and value (a one-pixel column at the origin, a bipolar
// span), the highlight clipped to it; sizes from the pictures and the
// errors without them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "gui/editor/templates/ZSliderTemplate.h"
#include "tests/gui/editor/templates/ZTemplateEvents.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZShownValue.h"

namespace slider_template_test {

// These opaque colours all differ, so Span can find a part by exact comparison; a blended pixel
// would not count.
constexpr uint32_t kHandle = 0xFFFF0000u;
constexpr uint32_t kTrack = 0xFF202020u;
constexpr uint32_t kBar = 0xFF00FF00u;

// Keeps the handle's stretched blits, whole or fractional.
class BlitRecorder : public ZRecordingDrawer {
 public:
  // The two overloads differ only in the type of dst, so the list that grows tells whether the
  // position was rounded before drawing. Neither paints a pixel.
  void StretchBlt(ZRect dst, const ZBitmap*, ZRect, uint8_t, ZDrawMode) override {
    whole.push_back(dst);
  }
  void StretchBlt(ZRectF dst, const ZBitmap*, ZRect, uint8_t, ZDrawMode) override { fractional.push_back(dst); }
  std::vector<ZRect> whole;
  std::vector<ZRectF> fractional;
};

class ZSliderTemplateTest : public testsupport::TemplatesFixture {
 protected:
  // The base runs first because it makes the folder Paint writes to. The 10-row handle in the
  // 100-row track with borders of 5 leaves 100 - 10 - 2 x 5 = 80 rows of travel.
  void SetUp() override {
    TemplatesFixture::SetUp();
    AddSolid("Handle", 20, 10, kHandle);
    AddSolid("Track", 20, 100, kTrack);
    // With 101 columns, value v falls on column v x 100: 0.3 is column 30 and 1.0 is column 100,
    // the last one.
    AddSolid("Wide", 101, 10, kTrack);
    AddSolid("Light", 101, 10, 0xFFFFFFFFu);
    AddSolid("Knob16", 16, 24, kHandle);
  }
  std::unique_ptr<ZSliderTemplate> Slider(std::initializer_list<std::pair<const char*, const char*>> attributes,
                                          ZValuePart* value) {
    auto slider = std::make_unique<ZSliderTemplate>(&window, ZString("slider"), value);
    slider->ReadTemplate(Element(attributes), &registry);
    return slider;
  }
  // The first and last rows of column x (or columns of row y) in the
  // colour; -1, -1 when none is.
  static std::pair<int32_t, int32_t> Span(const ZBitmap& picture, bool rows, int32_t at, uint32_t argb) {
    // Both ends are inclusive, and holes between them go unseen: matches at 3 and 7 alone give 3,
    // 7.
    int32_t first = -1, last = -1;
    const int32_t n = rows ? picture.Height() : picture.Width();
    for (int32_t k = 0; k < n; ++k)
      if ((rows ? picture.Pixel(at, k) : picture.Pixel(k, at)) == argb) {
        if (first < 0) first = k;
        last = k;
      }
    return {first, last};
  }
  static std::pair<int32_t, int32_t> Rows(const ZBitmap& picture, int32_t x, uint32_t argb) {
    return Span(picture, true, x, argb);
  }
  static std::pair<int32_t, int32_t> Columns(const ZBitmap& picture, int32_t y, uint32_t argb) {
    return Span(picture, false, y, argb);
  }
};

TEST_F(ZSliderTemplateTest, AVerticalHandleRunsBetweenTheBorders) {
  // The handle's bottom row is 99 - (position x 80 + 5), counted up from the track's end: 94 at 0
  // and 14 at 1. Ten inclusive rows put its top at 85 and 5.
  for (const auto& [position, rows] : {std::pair{0.0, std::pair{85, 94}}, std::pair{1.0, std::pair{5, 14}}}) {
    testsupport::ShownValue value(position);
    auto slider = Slider({{"size", "20,100"}, {"image", "Handle"}, {"imagebg", "Track"}, {"border", "5"}}, &value);
    EXPECT_TRUE(slider->Vertical);
    const ZBitmap picture = Paint(*slider, "slider-vertical-" + std::to_string(position));
    EXPECT_EQ(Rows(picture, 10, kHandle), rows) << position;
    EXPECT_EQ(picture.Pixel(10, rows.first - 1), kTrack);
  }
}

TEST_F(ZSliderTemplateTest, TheBarSpansOriginToValueAndIsAColumnAtTheOrigin) {
  struct Case {
    double value;
    double origin;
    // Inclusive columns, left to right whichever side of the origin the value is on: 0.2 from 0.5
    // gives 20 to 50. Equal value and origin still leave one column.
    int32_t left, right;
  } const cases[] = {{0.3, 0.3, 30, 30}, {0.2, 0.5, 20, 50}, {0.8, 0.5, 50, 80}, {1.0, 0.0, 0, 100}};
  for (const Case& c : cases) {
    testsupport::ShownValue value(c.value, c.origin);
    auto slider = Slider({{"size", "101,10"}, {"color", "00FF00"}}, &value);
    EXPECT_FALSE(slider->Vertical);
    const ZBitmap picture = Paint(*slider, "slider-bar-" + std::to_string(c.value));
    EXPECT_EQ(Columns(picture, 5, kBar), (std::pair{c.left, c.right})) << c.value << " from " << c.origin;
  }
  // The highlight shows only between origin and value.
  for (const double v : {0.3, 0.6}) {
    testsupport::ShownValue value(v, 0.3);
    auto lit = Slider({{"size", "101,10"}, {"imagebg", "Wide"}, {"imagehighlight", "Light"}}, &value);
    const ZBitmap picture = Paint(*lit, "slider-highlight-" + std::to_string(v));
    // v holds the same literal, so this comparison is exact. Unlike the bar, which keeps one
    // column at the origin, the highlight vanishes there.
    if (v == 0.3)
      EXPECT_EQ(CountColor(picture, 0xFFFFFFFFu), 0) << "no highlight at the origin";
    else
      EXPECT_EQ(Columns(picture, 5, 0xFFFFFFFFu), (std::pair{30, 60}));
  }
}

TEST_F(ZSliderTemplateTest, PositionModeFollowsThePathAndSubPixelDecidesTheRounding) {
  // The two legs mirror each other, so 0.25 is halfway along the first, between 0,50 and 50,0, and
  // 0.75 is halfway along the second.
  for (const auto& [position, centre] : {std::pair{0.25, ZPointF{25, 25}}, std::pair{0.75, ZPointF{75, 25}}}) {
    testsupport::ShownValue value(position);
    auto slider = Slider({{"size", "100,60"}, {"image", "Handle"}, {"pos0", "0,50"}, {"pos1", "50,0"}, {"pos2", "100,50"}},
                         &value);
    EXPECT_TRUE(slider->PositionMode);
    ZRectF rect;
    ASSERT_TRUE(slider->HandleRect(position, rect));
    EXPECT_DOUBLE_EQ((rect.left + rect.right) / 2.0, centre.x) << position;
    EXPECT_DOUBLE_EQ((rect.top + rect.bottom) / 2.0, centre.y) << position;
  }
  for (const char* subpixel : {"0", "1"}) {
    testsupport::ShownValue value(0.33);
    auto slider = Slider({{"size", "20,100"}, {"image", "Handle"}, {"imagebg", "Track"}, {"border", "5"},
                          {"subpixel", subpixel}},
                         &value);
    BlitRecorder recorder;
    // The recorder takes the bitmap's place because pixels cannot show a fraction, so the control
    // and the enabled bit are set here as Paint sets them.
    ZControlDrawer drawer(&recorder, ZPoint{0, 0});
    drawer.control = slider.get();
    drawer.stateFlags = 1;
    slider->PaintContent(drawer);
    // y1 = 99 - (0.33 x 80 + 5) = 67.6
    if (subpixel[0] == '1') {
      ASSERT_EQ(recorder.fractional.size(), 1u);
      EXPECT_NEAR(recorder.fractional[0].bottom, 67.6, 1e-9);
      EXPECT_TRUE(recorder.whole.empty());
    } else {
      // 67.6 rounds to 68, where cutting the fraction would give 67, and the ten rows reach up to
      // 59. The single entry also shows that the track does not pass through this call.
      ASSERT_EQ(recorder.whole.size(), 1u);
      EXPECT_EQ(recorder.whole[0].bottom, 68);
      EXPECT_EQ(recorder.whole[0].top, 59);
      EXPECT_TRUE(recorder.fractional.empty());
    }
  }
}

TEST_F(ZSliderTemplateTest, WithoutSizeThePicturesSizeTheSliderOrReadingFails) {
  auto horizontal = Slider({{"image", "Knob16"}, {"vertical", "0"}, {"width", "200"}}, nullptr);
  EXPECT_EQ(horizontal->Width(), 200);
  EXPECT_EQ(horizontal->Height(), 24);
  auto tracked = Slider({{"image", "Handle"}, {"imagebg", "Track"}}, nullptr);
  EXPECT_EQ(tracked->Width(), 20);
  EXPECT_EQ(tracked->Height(), 100);
  auto tall = Slider({{"image", "Knob16"}, {"height", "150"}, {"verticaldragging", "0"}}, nullptr);
  EXPECT_EQ(tall->Width(), 16);
  EXPECT_EQ(tall->Height(), 150);
  // The drag direction is set apart from the track's: this tall slider drags sideways, while
  // tracked, without the attribute, keeps the flag clear.
  EXPECT_NE(tall->DragFlags & ZDragValueControl::kHorizontalDrag, 0);
  EXPECT_EQ(tracked->DragFlags & ZDragValueControl::kHorizontalDrag, 0);
  struct Case {
    // Each list only points at its elements. They live as long as cases because the braces
    // initialise its members directly; a Case returned from a helper would point at dead elements.
    std::initializer_list<std::pair<const char*, const char*>> attributes;
    const char* message;
  } const cases[] = {{{{"color", "FF0000"}}, "Slider requires size if there are no images."},
                     {{{"image", "Knob16"}, {"width", "200"}}, "Could not find required attribute (height)."}};
  for (const Case& c : cases) {
    try {
      // The second case has no vertical attribute and is read as upright, so the missing length is
      // the height; the picture's 24 rows do not stand in for it.
      Slider(c.attributes, nullptr);
      ADD_FAILURE() << c.message;
    } catch (const ZException& error) {
      EXPECT_EQ(testsupport::Utf8(error.Message()), c.message);
    }
  }
}

TEST_F(ZSliderTemplateTest, DraggingUpMovesTheHandleUp) {
  testsupport::ShownValue value(0.0);
  auto slider = Slider({{"size", "20,100"}, {"image", "Handle"}, {"imagebg", "Track"}, {"border", "5"}}, &value);
  slider->SetBounds(0, 0, 20, 100);
  testsupport::Send(*slider, ZControlEvent::kLeftDown, 10, 90);
  // MouseEvent adds the button only to down and double-click events, so the move must say itself
  // that the left button is held.
  testsupport::Send(*slider, ZControlEvent::kMove, 10, 60, ZControlEvent::kLeftButton);
  testsupport::Send(*slider, ZControlEvent::kLeftUp, 10, 60);
  EXPECT_GT(value.GetNormalized(), 0.0);
  const ZBitmap picture = Paint(*slider, "slider-dragged");
  EXPECT_LT(Rows(picture, 10, kHandle).first, 85);
}

}  // namespace slider_template_test
