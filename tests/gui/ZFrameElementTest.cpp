// Frames and their caption styles: the caption metrics as loaded and
// rescaled for the frame's oversampling and the style's scale, and the
// textured style's content rectangles, caption sizes and minimal sizes
// over the built-in sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "graphics/ZBitmap.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZFrameElement.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace frame_element_test {

namespace {

using testsupport::AddBitmapResource;
using testsupport::SheetNode;
using testsupport::SolidBitmap;

struct Metrics {
  int32_t captionHeight, captionImageHeight, topBorder;
  int32_t contentTop, contentBottom, contentLeft, contentRight;
  bool operator==(const Metrics&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Metrics& m) {
  return out << "{" << m.captionHeight << ", " << m.captionImageHeight << ", " << m.topBorder << ", "
             << m.contentTop << ", " << m.contentBottom << ", " << m.contentLeft << ", " << m.contentRight << "}";
}

Metrics MetricsOf(const ZCaptionStyle& s) {
  return {s.captionHeight,    s.captionImageHeight,  s.topBorder,         s.contentTopBorder,
          s.contentBottomBorder, s.contentLeftBorder, s.contentRightBorder};
}

bool SameRect(const ZRect& a, const ZRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Text(const ZRect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) + ", " +
         std::to_string(r.bottom) + ")";
}

}  // namespace

class ZCaptionStyleLoad : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    AddBitmapResource(style, "frame", SolidBitmap(16, 16, 0xFF808080u));
  }
  void InitializeAt(const char* resize) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
  }
  ZFrameElement& Load(const std::string& frameImage, const std::string& caption) {
    node = SheetNode(("<panel>" + frameImage + caption + "</panel>").c_str());
    frame = std::make_unique<ZFrameElement>();
    frame->Load(*node, style);
    return *frame;
  }

  testsupport::TestBaseStyle style;
  std::unique_ptr<ZDataNode> node;
  std::unique_ptr<ZFrameElement> frame;
};

TEST_F(ZCaptionStyleLoad, MetricsRescaledForScaleAndFrameOversampling) {
  const std::string oversampled = "<image><normal><image id='frame' Oversampling='2'/></normal></image>";
  // The band's rectangle covers 2 + 3 pixels on the left, 3 - 2 on the
  // right: those stay, the excess scales.
  const std::string band = "<normal rectangleofsx='2' rectangleborderx='3'/>";
  struct Case {
    const char* name;
    const char* resize;
    std::string frameImage, caption;
    Metrics expected;
  } cases[] = {
      // 31 scaled to 47 and halved; every metric scaled, then halved.
      {"oversampled frame", "1.5", oversampled,
       "<normalcaption captionheight='31' topborder='4' contentleftborder='10' contentrightborder='4' "
       "contenttopborder='2' contentbottomborder='6'/>",
       {23, 23, 3, 1, 4, 7, 3}},
      // The image height above the content borders scales, the caption
      // height keeps its scaled excess over the image height.
      {"plain frame, covered borders", "1.5", "",
       "<normalcaption captionheight='20' captionimageheight='16' topborder='4' contentleftborder='11' "
       "contentrightborder='5' contenttopborder='2' contentbottomborder='2'>" +
           band + "</normalcaption>",
       {28, 22, 6, 2, 2, 14, 7}},
      // Left border kept as written; top and bottom scaled on request, but
      // after the image height was measured against them as read.
      {"plain frame, resize switches", "1.5", "",
       "<normalcaption captionheight='30' resizeleftborder='0' resizetopborder='1' resizebottomborder='1' "
       "contentleftborder='10' contenttopborder='6' contentbottomborder='4'/>",
       {40, 40, 0, 9, 6, 10, 0}},
      // An image height below the content borders leaves both heights.
      {"image lower than its borders", "1.5", "",
       "<normalcaption captionheight='8' captionimageheight='3' contenttopborder='2' contentbottomborder='2'/>",
       {8, 3, 0, 2, 2, 0, 0}},
      {"image height absent takes the caption height", "1", "", "<normalcaption captionheight='17'/>",
       {17, 17, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InitializeAt(c.resize);
    EXPECT_EQ(MetricsOf(Load(c.frameImage, c.caption).captions[1]), c.expected);
  }
}

TEST_F(ZCaptionStyleLoad, FlagsFontsAndKindsOfTheThreeStyles) {
  InitializeAt("1");
  const ZFrameElement& f =
      Load("", "<smallcaption captionheight='10' captionfont='large1' backgroundundercaption='1'/>"
               "<largecaption captionheight='30' captionfont='nosuchfont' painthighcaption='0' centertext='0' "
               "captiontextcolorbw='0' captiontextoffset='5'/>");
  EXPECT_EQ(f.Caption(0), nullptr);
  EXPECT_EQ(f.Caption(4), nullptr);
  ASSERT_EQ(f.Caption(1), &f.captions[0]);
  EXPECT_EQ(f.Caption(3), &f.captions[2]);
  EXPECT_EQ(f.captions[0].captionHeight, 10);
  EXPECT_EQ(f.captions[0].captionFont, 4);
  EXPECT_EQ(f.captions[0].backgroundUnderCaption, 1);
  // Absent: every default.
  const ZCaptionStyle& normal = f.captions[1];
  EXPECT_EQ(normal.captionHeight, 0);
  EXPECT_EQ(normal.captionFont, 0);
  EXPECT_EQ(normal.captionTextColorBw, 1);
  EXPECT_EQ(normal.paintHighCaption, 1);
  EXPECT_EQ(normal.centerText, 1);
  EXPECT_EQ(normal.backgroundUnderCaption, 0);
  const ZCaptionStyle& large = f.captions[2];
  EXPECT_EQ(large.captionHeight, 30);
  EXPECT_EQ(large.captionFont, 0);
  EXPECT_EQ(large.paintHighCaption, 0);
  EXPECT_EQ(large.centerText, 0);
  EXPECT_EQ(large.captionTextColorBw, 0);
  EXPECT_EQ(large.captionTextOffset, 5);
}

// The colour a pixel mostly shows: 'R', 'G', 'B', 'K' (black) or '?'.
char ColourOf(uint32_t argb) {
  const bool r = ((argb >> 16) & 0xFF) >= 128, g = ((argb >> 8) & 0xFF) >= 128, b = (argb & 0xFF) >= 128;
  if (r && !g && !b) return 'R';
  if (!r && g && !b) return 'G';
  if (!r && !g && b) return 'B';
  if (!r && !g && !b) return 'K';
  return '?';
}

TEST_F(ZCaptionStyleLoad, FramePaintedWithItsCaptionBand) {
  InitializeAt("1");
  // The band's image: green over blue, so that a band stretched far below
  // the caption rows shows green only.
  ZBitmap band(8, 16);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 8; ++x) band.SetPixel(x, y, y < 8 ? 0xFF00FF00u : 0xFF0000FFu);
  AddBitmapResource(style, "band", band);
  AddBitmapResource(style, "red", SolidBitmap(8, 8, 0xFFFF0000u));
  struct Case {
    const char* name;
    int32_t captionKind;
    std::string keys;
    bool collapsed;
    // The colours of rows 0, 9 (the band's last row), 10 and 39.
    const char* rows;
  } cases[] = {
      {"no caption: frame only", 0, "", false, "RRRR"},
      {"caption kind out of range: frame only", 5, "", false, "RRRR"},
      {"band fitted into the caption rows", 2, "painthighcaption='0'", false, "GBRR"},
      {"high band: only its top shows", 2, "", false, "GGRR"},
      {"background under the caption", 2, "backgroundundercaption='1' painthighcaption='0'", false, "GBRR"},
      {"collapsed: the band alone", 2, "backgroundundercaption='1' painthighcaption='0'", true, "GBKK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ZFrameElement& f = Load("<image><normal><image id='red'/></normal></image>",
                            "<normalcaption captionheight='12' captionimageheight='10' " + c.keys +
                                "><normal><image id='band'/></normal></normalcaption>");
    ZControl control;
    control.ControlType = 3;
    control.CaptionKind = c.captionKind;
    control.Collapsed = c.collapsed;
    control.SetBounds(0, 0, 20, 40);
    ZBitmap target = SolidBitmap(20, 40, 0xFF000000u);
    ZDrawerToZBitmap drawer(&target);
    f.Paint(&control, drawer, ZRect{0, 0, 19, 39}, 0x01);
    std::string rows;
    for (int32_t y : {0, 9, 10, 39}) rows += ColourOf(target.Pixel(10, y));
    EXPECT_EQ(rows, c.rows);
  }
}

class ZTexturedGeometry : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    style.Initialize(nullptr);
  }
  ZTexturedStyle style;
};

TEST_F(ZTexturedGeometry, ContentCaptionAndMinimalSizesOverTheBuiltInSheet) {
  // A 100 x 40 control with a 50 x 20 content. The built-in window frame
  // has borders 4, the panel, tracker and progress bar frames the default
  // 2; the window-border flag takes the window border metrics (3) for the
  // rectangles and the minimal size. Without caption styles the caption
  // size is twice the type's own vertical border.
  struct Case {
    int32_t type;
    bool windowBorder;
    ZRect client;
    ZSize captionSize, minimal;
  } cases[] = {
      {2, false, {4, 4, 95, 35}, {0, 8}, {58, 28}}, {2, true, {3, 3, 96, 36}, {0, 8}, {56, 26}},
      {3, false, {2, 2, 97, 37}, {0, 4}, {54, 24}}, {3, true, {3, 3, 96, 36}, {0, 4}, {56, 26}},
      {11, false, {2, 2, 97, 37}, {0, 4}, {54, 24}}, {11, true, {3, 3, 96, 36}, {0, 4}, {56, 26}},
      // The progress bar is at least its 50 x 50 track.
      {21, false, {2, 2, 97, 37}, {0, 4}, {54, 50}}, {21, true, {3, 3, 96, 36}, {0, 4}, {56, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", window border " << c.windowBorder);
    ZControl control;
    control.ControlType = c.type;
    control.SetBounds(0, 0, 100, 40);
    if (c.windowBorder) control.StyleFlags |= ZControl::kWindowBorderFlag;
    ZRect client, content;
    style.GetContentRect(&control, client, content);
    EXPECT_TRUE(SameRect(client, c.client)) << Text(client);
    EXPECT_TRUE(SameRect(content, c.client)) << Text(content);
    ZSize size;
    style.GetCaptionSize(size, &control);
    EXPECT_EQ(size.cx, c.captionSize.cx);
    EXPECT_EQ(size.cy, c.captionSize.cy);
    style.GetMinimalSize(size, &control, ZSize{50, 20}, 0);
    EXPECT_EQ(size.cx, c.minimal.cx);
    EXPECT_EQ(size.cy, c.minimal.cy);
  }
}

TEST_F(ZTexturedGeometry, PressedButtonsShiftTheirContentAndBarsKeepTheirTrack) {
  style.button.contentMoveX = 1;
  style.button.contentMoveY = 2;
  ZControl button;
  button.ControlType = 8;
  button.SetBounds(0, 0, 60, 20);
  ZRect released, pressed, content;
  style.GetContentRect(&button, released, content);
  button.State |= 0x08;
  style.GetContentRect(&button, pressed, content);
  EXPECT_EQ(pressed.left - released.left, 1);
  EXPECT_EQ(pressed.top - released.top, 2);
  EXPECT_TRUE(SameRect(content, pressed)) << Text(content);

  // A scroll bar is never thinner than its "scrollbarsize" (12), nor a
  // progress bar smaller than its 50 x 50 track.
  ZControl bar;
  bar.ControlType = 15;
  ZSize size;
  style.GetMinimalSize(size, &bar, ZSize{0, 0}, 0);
  EXPECT_GE(size.cx, 12);
  EXPECT_GE(size.cy, 12);
  bar.ControlType = 21;
  style.GetMinimalSize(size, &bar, ZSize{0, 0}, 0);
  EXPECT_EQ(size.cx, 50);
  EXPECT_EQ(size.cy, 50);
}

}  // namespace frame_element_test
