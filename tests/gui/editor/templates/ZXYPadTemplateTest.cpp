// The XY-pad template: the pad's margin from the handle picture, the
// handle's size at display scales, the lines only on circular pads, the
// disabled look, and the reading errors.
#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "gui/editor/templates/ZXYPadTemplate.h"
#include "params/ZNumericValue.h"
#include "tests/gui/editor/templates/ZTemplatesFixture.h"

namespace xy_pad_template_test {

// Reads XY pads from attribute lists, paints them and compares margins, handle widths and colours
// with computed values. Make() supplies the picture and a default size, reads the pad and sets its
// client rectangle; each test then adjusts scale, point count or enabled state before Paint(). The
// handle is located through GetHandlePosition(), and WhiteIn() measures it along one row. The
// reading errors are tested on a pad built without Make(), since Make() would fill in the
// attributes whose absence is under test.
class ZXYPadTemplateTest : public testsupport::TemplatesFixture {
 protected:
  // A pad read from the attributes (a white 24 x 24 handle "Handle" and a
  // "size" of 120 x 100 added), its client rectangle the whole control.
  ZXYPadTemplate& Make(std::initializer_list<std::pair<const char*, const char*>> attributes) {
    // A test may call Make() more than once, so the handle picture is registered just the first
    // time.
    if (registry.FindEntry(ZString("Handle")) == nullptr) AddSolid("Handle", 24, 24, 0xFFFFFFFFu);
    // The assignment destroys the pad of an earlier Make(), so a reference returned before is dead
    // from here on. Keep bitmaps and positions by value, as the tests do.
    pad = std::make_unique<ZXYPadTemplate>(&window, ZString("XY"), &x, &y);
    ZDataNode& element = Element(attributes);
    element.SetAttribute(ZHashedName("image"), ZVariant(ZString("Handle")));
    if (!element.HasAttribute(ZHashedName("size")))
      element.SetAttribute(ZHashedName("size"), ZVariant(ZString("120,100")));
    pad->ReadTemplate(element, &registry);
    // Rectangle edges are inclusive: a width of 120 gives a right edge of 119.
    pad->ClientRect = ZRect{0, 0, pad->Width() - 1, pad->Height() - 1};
    return *pad;
  }
  // The white columns of a row, counted.
  static int32_t WhiteIn(const ZBitmap& picture, int32_t y) {
    // Only exact opaque white counts, so a faded or blended handle pixel is left out.
    int32_t n = 0;
    for (int32_t x = 0; x < picture.Width(); ++x) n += picture.Pixel(x, y) == 0xFFFFFFFFu ? 1 : 0;
    return n;
  }
  // Returning a fixed text when nothing is thrown makes the comparison fail with a readable
  // difference. Exceptions other than ZException pass through to the test framework.
  static std::string MessageOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const ZException& e) {
      return zplatform::ToUtf8(e.Message());
    }
    return "no exception";
  }
  // The pad is given the addresses of both values, so they are declared before it and outlive it.
  // At 0.5 of 0 to 1 they put the handle in the middle.
  ZNumericValue x{0.0, 1.0, 0.5};
  ZNumericValue y{0.0, 1.0, 0.5};
  std::unique_ptr<ZXYPadTemplate> pad;
};

TEST_F(ZXYPadTemplateTest, TheHandlePictureSetsTheMarginUnlessAHandleSizeIsGiven) {
  ZXYPadTemplate& p = Make({{"border", "3;4"}});
  ASSERT_EQ(p.Width(), 120);
  const ZBitmap picture = Paint(p, "xypad-margin");
  EXPECT_EQ(p.Margin, (ZPoint{15, 16})) << "half the 24-pixel handle, plus the border";
  // The right edge is 119 - 15 = 104 and the bottom edge 99 - 16 = 83.
  EXPECT_EQ(p.GetPadRect(), (ZRect{15, 16, 104, 83}));
  // The handle in the middle of the pad: 24 pixels wide.
  const ZPointF at = p.GetHandlePosition();
  EXPECT_EQ(WhiteIn(picture, static_cast<int32_t>(at.y)), 24);

  // A handle size of 10 gives a margin of 10 / 2 = 5 with no border, while the painted picture
  // stays 24 wide.
  ZXYPadTemplate& small = Make({{"handlesize", "10"}});
  const ZBitmap smallPicture = Paint(small, "xypad-handlesize");
  EXPECT_EQ(small.Margin, (ZPoint{5, 5}));
  EXPECT_EQ(WhiteIn(smallPicture, static_cast<int32_t>(small.GetHandlePosition().y)), 24)
      << "the picture keeps its own size";
}

TEST_F(ZXYPadTemplateTest, AtScaleTwoAHalfResizeDrawsTheHandleAtItsOwnSize) {
  // The picture is 24 x 0.5 x 2.0 = 24 pixels wide on screen, and half of that is the margin of
  // 12.
  ZXYPadTemplate& p = Make({{"resize", "0.5"}});
  p.ScaleX = 2.0;
  p.ScaleY = 2.0;
  const ZBitmap picture = Paint(p, "xypad-scale2");
  EXPECT_EQ(p.Margin, (ZPoint{12, 12}));
  EXPECT_EQ(WhiteIn(picture, static_cast<int32_t>(p.GetHandlePosition().y)), 24);
  EXPECT_EQ(p.GetStyleMetric(4), 8) << "metric numbers become layout pixels";
}

TEST_F(ZXYPadTemplateTest, LinesArePaintedOnlyOnCircularPads) {
  // Green lines, a white handle, five points.
  ZXYPadTemplate& square = Make({{"paintlines", "1"}, {"colorlines", "00FF00"}, {"coloredlines", "0"}});
  square.SetPointCount(5);
  square.Circular = false;
  square.ShowValueText = false;
  const auto greenish = [](const ZBitmap& picture) {
    int32_t n = 0;
    for (int32_t py = 0; py < picture.Height(); ++py)
      for (int32_t px = 0; px < picture.Width(); ++px) {
        const uint32_t c = picture.Pixel(px, py);
        // Green must exceed 0x40 while red stays under 0x20. A half-covered line pixel such as
        // 0xFF008000 counts; the white handle fails on its red.
        n += ((c >> 8) & 0xFF) > 0x40 && ((c >> 16) & 0xFF) < 0x20 ? 1 : 0;
      }
    return n;
  };
  EXPECT_EQ(greenish(Paint(square, "xypad-square-lines")), 0) << "\"paintlines\" without \"circle\"";

  ZXYPadTemplate& round =
      Make({{"paintlines", "1"}, {"circle", "1"}, {"colorlines", "00FF00"}, {"coloredlines", "0"}});
  round.SetPointCount(5);
  round.Circular = true;
  round.ShowValueText = false;
  EXPECT_GT(greenish(Paint(round, "xypad-round-lines")), 50);
}

TEST_F(ZXYPadTemplateTest, ADisabledPadFadesItsHandleOrShowsItsDisabledPicture) {
  ZXYPadTemplate& p = Make({{"bitmapalpha", "128"}, {"colorbg", "FF0000"}});
  p.SetEnabled(false);
  const ZBitmap picture = Paint(p, "xypad-disabled");
  const ZPointF at = p.GetHandlePosition();
  // ((128 + 1) x 30) >> 8 = 15 of white over the background at 30 of red.
  const uint32_t handle = picture.Pixel(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
  // The background is pure red, so the blue channel holds the handle's share alone.
  EXPECT_NEAR(static_cast<int32_t>(handle & 0xFF), 15, 1);
  EXPECT_NEAR(Red(picture.Pixel(2, 2)), 30, 1) << "the background colour at the disabled alpha";

  // The colour is compared exactly below, so the disabled picture must be drawn without any
  // fading.
  AddSolid("HandleOff", 24, 24, 0xFF0000FFu);
  ZXYPadTemplate& q = Make({{"imagedisabled", "HandleOff"}});
  q.SetEnabled(false);
  const ZBitmap off = Paint(q, "xypad-disabled-picture");
  EXPECT_EQ(off.Pixel(static_cast<int32_t>(q.GetHandlePosition().x), static_cast<int32_t>(q.GetHandlePosition().y)),
            0xFF0000FFu);
}

TEST_F(ZXYPadTemplateTest, AnElementWithoutItsPictureOrSizeIsRefused) {
  ZXYPadTemplate bare(&window, ZString("XY"), &x, &y);
  EXPECT_EQ(MessageOf([&] { bare.ReadTemplate(Element({{"image", "Missing"}, {"size", "10,10"}}), &registry); }),
            "No images are available for an XY pad.");
  // With a registered picture the reading gets past the image check, so the missing size is what
  // it reports.
  AddSolid("Knob", 8, 8, 0xFFFFFFFFu);
  EXPECT_EQ(MessageOf([&] { bare.ReadTemplate(Element({{"image", "Knob"}}), &registry); }),
            "Could not find required attribute (size).");
}

}  // namespace xy_pad_template_test
