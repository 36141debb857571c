// Textured elements painted: which state look and alpha the control's
// flags choose, which layer a size chooses, strip frames and arcs of knob
// looks, the generated rectangle's colours and modes, the colourised-copy
// cache, and the fitted drawing of bitmaps. Pixels come from the software
// drawer; where the painting only hands numbers to a drawer operation,
// the recording drawer shows the numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZTexturedElement.h"
#include "gui/styles/ZTexturedLayer.h"
#include "gui/styles/ZTexturedState.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace textured_paint_test {

namespace {

using testsupport::AddBitmapResource;
using testsupport::SheetNode;
using testsupport::SolidBitmap;

constexpr uint8_t kEnabled = 0x01, kFocused = 0x02, kHovered = 0x04, kPressed = 0x08;

// The pixel the look's bitmap leaves on opaque black when blended at the
// alpha, the way the element draws an unscaled layer.
uint32_t Blitted(uint32_t argb, uint8_t alpha) {
  ZBitmap target(1, 1);
  target.Fill(ZColor(0xFF000000u));
  ZDrawerToZBitmap drawer(&target);
  const ZBitmap source = SolidBitmap(1, 1, argb);
  drawer.BitBlt(ZRect{0, 0, 0, 0}, &source, ZPoint{0, 0}, alpha, kDrawAlphaBlend);
  return target.Pixel(0, 0);
}

bool Contains(const std::vector<std::string>& log, const std::string& piece) {
  for (const std::string& line : log)
    if (line.find(piece) != std::string::npos) return true;
  return false;
}

}  // namespace

class ZTexturedPaint : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
    target = SolidBitmap(8, 8, 0);
  }
  ZTexturedElement& Load(const std::string& xml) {
    node = SheetNode(xml.c_str());
    element.Load(*node, style, 0);
    return element;
  }
  uint32_t PaintAndRead(uint8_t flags, ZRect rect = ZRect{0, 0, 7, 7}) {
    target.Fill(ZColor(background));
    ZDrawerToZBitmap drawer(&target);
    element.Paint(&control, drawer, rect, flags, true);
    return target.Pixel(rect.left + 1, rect.top + 1);
  }

  testsupport::TestBaseStyle style;
  std::unique_ptr<ZDataNode> node;
  ZTexturedElement element;
  ZControl control;
  ZBitmap target;
  uint32_t background = 0;
};

TEST_F(ZTexturedPaint, StateFlagsChooseTheLookAndItsAlpha) {
  const uint32_t normal = 0xFFFF0000u, focused = 0xFF00FF00u, hl = 0xFF0000FFu, clicked = 0xFFFFFF00u;
  AddBitmapResource(style, "normal", SolidBitmap(8, 8, normal));
  AddBitmapResource(style, "focused", SolidBitmap(8, 8, focused));
  AddBitmapResource(style, "hl", SolidBitmap(8, 8, hl));
  AddBitmapResource(style, "clicked", SolidBitmap(8, 8, clicked));
  const std::string alphas =
      " normalalpha='250' Focusedalpha='200' HLalpha='180' FocusedHLalpha='150' Clickedalpha='120'"
      " ClickedHLalpha='100' Disabledalpha='60'";
  struct Case {
    const char* looks;  // the sheet's looks besides "normal"
    uint8_t flags;
    uint32_t color;
    uint8_t alpha;
  };
  const Case cases[] = {
      {"<focused><image id='focused'/></focused>", kEnabled | kFocused | kHovered, focused, 150},
      {"<focused><image id='focused'/></focused>", kEnabled | kHovered, normal, 180},
      {"<hl><image id='hl'/></hl>", kEnabled | kPressed | kHovered, hl, 100},
      {"<hl><image id='hl'/></hl>", kEnabled | kPressed, normal, 120},
      {"<clicked><image id='clicked'/></clicked>", kEnabled | kPressed | kHovered, clicked, 100},
      {"<clicked><image id='clicked'/></clicked>", kEnabled | kFocused, normal, 200},
      {"", 0, normal, 60},  // disabled without a disabled look
      {"<disabled><image id='hl'/></disabled>", kFocused | kHovered, hl, 60},
      {"", kEnabled, normal, 250},
  };
  background = 0xFF000000u;
  for (const Case& c : cases) {
    Load(std::string("<image") + alphas + "><normal><image id='normal'/></normal>" + c.looks + "</image>");
    EXPECT_EQ(PaintAndRead(c.flags), Blitted(c.color, c.alpha)) << c.looks << " flags " << int{c.flags};
  }
  // The alphas show in the pixels: the table tells them apart.
  EXPECT_NE(Blitted(normal, 60), Blitted(normal, 250));
}

TEST_F(ZTexturedPaint, TheFirstLayerWhoseMinimalSizeFitsIsDrawn) {
  AddBitmapResource(style, "wide", SolidBitmap(40, 8, 0xFF112233u));
  AddBitmapResource(style, "narrow", SolidBitmap(30, 8, 0xFF445566u));
  Load("<image op='Copy'><normal><image id='wide' minw='40'/><image id='narrow'/></normal></image>");
  target = SolidBitmap(60, 8, 0);
  EXPECT_EQ(PaintAndRead(kEnabled, ZRect{0, 0, 29, 7}), 0xFF445566u);
  EXPECT_EQ(PaintAndRead(kEnabled, ZRect{0, 0, 39, 7}), 0xFF112233u);
  // Too small for every layer: no image at all.
  Load("<image op='Copy'><normal><image id='wide' minw='40'/><image id='narrow' minw='35'/></normal></image>");
  EXPECT_EQ(PaintAndRead(kEnabled, ZRect{0, 0, 29, 7}), 0u);
}

TEST_F(ZTexturedPaint, AStripShowsTheFrameOfTheValueAndNeverReadsOutsideIt) {
  // Ten 32 x 32 frames, frame i all grey 20 x i + 10.
  ZBitmap strip(32, 320);
  for (int32_t y = 0; y < 320; ++y)
    for (int32_t x = 0; x < 32; ++x) {
      const auto g = static_cast<uint32_t>(20 * (y / 32) + 10);
      strip.SetPixel(x, y, 0xFF000000u | g << 16 | g << 8 | g);
    }
  AddBitmapResource(style, "strip", strip);
  AddBitmapResource(style, "flat", SolidBitmap(40, 20, 0xFF808080u));
  struct Case {
    const char* id;
    double value;
    int32_t frame;  // -1: nothing drawn
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"strip", 0.5, 4},   // 9 x 0.5 = 4.5, halves to even
      {"strip", 0.75, 7},  // 6.75
      {"strip", 1.0, 9},  {"strip", 0.0, 0},
      {"strip", 1.5, 9},   // beyond the strip: its last frame
      {"strip", -2.0, 0}, {"strip", nan, 0},
      {"flat", 0.5, -1},   // wider than high: no frames
  };
  target = SolidBitmap(32, 32, 0);
  for (const Case& c : cases) {
    Load(std::string("<image op='Copy'><normal><image id='") + c.id + "'/></normal></image>");
    double value = c.value, reference = 0.0;
    for (ZTexturedState& state : element.states) {
      state.value = &value;
      state.reference = &reference;
    }
    const uint32_t g = static_cast<uint32_t>(20 * c.frame + 10);
    EXPECT_EQ(PaintAndRead(kEnabled, ZRect{0, 0, 31, 31}), c.frame < 0 ? 0u : 0xFF000000u | g << 16 | g << 8 | g)
        << c.id << " " << c.value;
  }
}

TEST_F(ZTexturedPaint, ArcsAndRotationGetTheirAnglesFromTheValue) {
  AddBitmapResource(style, "strip", SolidBitmap(16, 32, 0xFF00FF00u));
  Load("<image><normal><image id='strip'/></normal></image>");
  ZTexturedState& look = element.states[ZTexturedElement::kNormal];
  double value = 1.0, reference = 0.0;
  look.value = &value;
  look.reference = &reference;
  look.arc = 1;
  look.baseAngle = 0.5;
  const ZRect rect{0, 0, 15, 15};
  {
    ZRecordingDrawer drawer;
    look.Paint(&control, drawer, rect, 255, true);
    ASSERT_EQ(drawer.log.size(), 1u);
    EXPECT_EQ(drawer.log[0].rfind("StretchBlt (0,0,15,15)", 0), 0u) << drawer.log[0];  // the whole frame
    EXPECT_TRUE(Contains(drawer.log, "(0,16,15,31)")) << drawer.log[0];                 // frame 1 of 2
  }
  // The whole frame drawn as an arc covers the whole rectangle.
  target = SolidBitmap(16, 16, 0);
  {
    ZDrawerToZBitmap drawer(&target);
    look.Paint(&control, drawer, rect, 255, true);
    EXPECT_EQ(target.Pixel(0, 0) & 0xFFFFFFu, 0x00FF00u);
    EXPECT_EQ(target.Pixel(15, 15) & 0xFFFFFFu, 0x00FF00u);
  }
  reference = 0.25;
  value = 0.5;
  {
    ZRecordingDrawer drawer;
    look.Paint(&control, drawer, rect, 255, true);
    ASSERT_EQ(drawer.log.size(), 1u);
    const double sweep = 2.0 * 3.14159265358979323846 - 1.0;
    char expected[96];
    std::snprintf(expected, sizeof expected, "StretchBltArc (0,0,15,15)");
    EXPECT_EQ(drawer.log[0].rfind(expected, 0), 0u) << drawer.log[0];
    EXPECT_TRUE(Contains(drawer.log, std::to_string(0.25 * sweep + 0.5).substr(0, 5))) << drawer.log[0];
    EXPECT_TRUE(Contains(drawer.log, std::to_string(0.5 * sweep + 0.5).substr(0, 5))) << drawer.log[0];
  }
  look.arc = 0;
  look.rotated = 1;
  {
    ZRecordingDrawer drawer;
    look.Paint(&control, drawer, rect, 255, true);
    ASSERT_EQ(drawer.log.size(), 1u);
    EXPECT_EQ(drawer.log[0].rfind("RotatedBlt (0,0,15,15)", 0), 0u) << drawer.log[0];
    EXPECT_TRUE(Contains(drawer.log, "(0,0,15,31)")) << drawer.log[0];  // the whole bitmap
    EXPECT_TRUE(Contains(drawer.log, std::to_string((1.0 - 2.0 * 3.14159265358979323846) * 0.5).substr(0, 6)))
        << drawer.log[0];
  }
}

TEST_F(ZTexturedPaint, TheGeneratedRectangleTakesItsEndColourAndModes) {
  AddBitmapResource(style, "img", SolidBitmap(8, 8, 0xFF000000u));
  struct Case {
    std::string xml;
    uint8_t alpha;
    std::vector<std::string> pieces;  // each in some line of the log
  };
  const Case cases[] = {
      // gradient 40 on (200, 100, 50): m = 200 >= 128, l = 160
      {"<image><normal color='C86432' gradient='40' gradienttype='Vertical' cornertype='Normal' linewidth='0'/>"
       "</image>",
       255,
       {"#ffc86432 #ffa05028"}},
      // a dark fill goes up: m = 50, l = 90
      {"<image><normal color='321E0A' gradient='40' gradienttype='Vertical' cornertype='Normal' linewidth='0'/>"
       "</image>",
       255,
       {"#ff321e0a #ff5a3612"}},
      // Copy over a layer: opaque at alpha 255 stays Copy ...
      {"<image><normal op='Copy' color='102030' cornertype='Normal' linewidth='0' gradient='0'><image id='img'/>"
       "</normal></image>",
       255,
       {"FillRectangle (0,0,7,7) #ff102030 m12"}},
      // ... at 254 it blends
      {"<image><normal op='Copy' color='102030' cornertype='Normal' linewidth='0' gradient='0'><image id='img'/>"
       "</normal></image>",
       254,
       {"FillRectangle (0,0,7,7) #fe102030 m1"}},
      // without layers Copy is Copy at any alpha
      {"<image><normal op='Copy' color='102030' cornertype='Normal' linewidth='0' gradient='0'/></image>",
       128,
       {"FillRectangle (0,0,7,7) #80102030 m12"}},
      // borders and offsets move the rectangle
      {"<image><normal color='102030' cornertype='Normal' linewidth='0' gradient='0' rectangleborderx='2' "
       "rectanglebordery='1' rectangleofsx='1'/></image>",
       255,
       {"FillRectangle (3,1,6,6) #ff102030 m1"}},
  };
  for (const Case& c : cases) {
    Load(c.xml);
    ZRecordingDrawer drawer;
    element.states[ZTexturedElement::kNormal].Paint(&control, drawer, ZRect{0, 0, 7, 7}, c.alpha, true);
    for (const std::string& piece : c.pieces) EXPECT_TRUE(Contains(drawer.log, piece)) << c.xml << "\n" << piece;
  }
  // Both colours transparent: no rectangle at all.
  Load("<image><normal><image id='img'/></normal></image>");
  ZRecordingDrawer drawer;
  element.states[ZTexturedElement::kNormal].Paint(&control, drawer, ZRect{0, 0, 7, 7}, 255, true);
  EXPECT_FALSE(Contains(drawer.log, "Fill"));
}

TEST_F(ZTexturedPaint, ColourisedCopiesAreKeptMostRecentlyUsedFirstUpTo33) {
  AddBitmapResource(style, "img", SolidBitmap(4, 4, 0xFF808080u));
  Load("<image><normal changecolorbycolorize='255'><image id='img'/></normal></image>");
  ZTexturedLayer& layer = *element.states[ZTexturedElement::kNormal].layers[0];
  target = SolidBitmap(4, 4, 0);
  ZDrawerToZBitmap drawer(&target);
  const auto paintWith = [&](uint32_t color) {
    control.Colorize = ZColor(color);
    element.Paint(&control, drawer, ZRect{0, 0, 3, 3}, kEnabled, true);
  };
  const auto colour = [](int32_t i) { return 0xFF000000u | static_cast<uint32_t>(i * 7) << 16; };
  for (int32_t i = 0; i < 33; ++i) paintWith(colour(i));
  ASSERT_EQ(layer.copies.Count(), 33);
  EXPECT_EQ(layer.copies[0]->color, colour(32));
  paintWith(colour(0));  // a hit moves to the front
  EXPECT_EQ(layer.copies.Count(), 33);
  EXPECT_EQ(layer.copies[0]->color, colour(0));
  paintWith(colour(40));  // the 34th colour drops the least recently used, colour 1
  ASSERT_EQ(layer.copies.Count(), 33);
  EXPECT_EQ(layer.copies[0]->color, colour(40));
  EXPECT_EQ(layer.copies[1]->color, colour(0));
  for (const ZColorizedCopy* copy : layer.copies) EXPECT_NE(copy->color, colour(1));
  // The copy drawn is the colourised one, not the layer's own bitmap.
  EXPECT_NE(target.Pixel(1, 1) & 0xFFFFFFu, 0x808080u);
  // A transparent control colour draws the layer itself and caches nothing.
  paintWith(0x00FF0000u);
  EXPECT_EQ(target.Pixel(1, 1) & 0xFFFFFFu, 0x808080u);
  EXPECT_EQ(layer.copies.Count(), 33);
}

TEST(ZDrawBitmapFitted, ShrinksKeepingTheAspectAndNeverEnlarges) {
  const ZBitmap big(100, 50), small(16, 16);
  struct Case {
    const ZBitmap* bitmap;
    ZRect target;
    uint32_t flags;
    ZPoint size;
    const char* line;  // "" draws nothing
  };
  const Case cases[] = {
      {&big, {10, 20, 59, 69}, 0, {-1, -1}, "StretchBlt (10,33,59,57) big (0,0,99,49) a200 m1"},
      {&small, {5, 7, 44, 26}, 0, {-1, -1}, "BitBlt (17,9,32,24) small (0,0) a200 m1"},
      {&small, {5, 7, 44, 26}, 4, {-1, -1}, "StretchBlt (5,9,44,24) small (0,0,15,15) a200 m1"},
      {&small, {5, 7, 44, 26}, 1 | 0x10, {-1, -1}, "BitBlt (5,11,20,26) small (0,0) a200 m1"},
      {&small, {5, 7, 5, 26}, 0, {-1, -1}, ""},
      {&small, {5, 7, 44, 7}, 0, {-1, -1}, ""},
      {&small, {5, 7, 44, 26}, 0, {1, 1}, ""},
  };
  for (const Case& c : cases) {
    ZRecordingDrawer drawer;
    drawer.Name(&big, "big");
    drawer.Name(&small, "small");
    drawer.DrawBitmapFitted(c.target, c.bitmap, ZRect{0, 0, c.bitmap->Width() - 1, c.bitmap->Height() - 1}, c.flags,
                            200, kDrawAlphaBlend, c.size);
    if (*c.line == 0) {
      EXPECT_TRUE(drawer.log.empty()) << drawer.log.front();
    } else {
      ASSERT_EQ(drawer.log.size(), 1u) << c.line;
      EXPECT_EQ(drawer.log[0], c.line);
    }
  }
}

}  // namespace textured_paint_test
