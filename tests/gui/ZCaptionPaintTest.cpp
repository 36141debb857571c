// Caption texts of framed controls over the built-in sheet: the text goes
// into the caption panel's text area, centred when it fits and from the
// left edge when it does not, never outside the area; black or white by
// the panel's look; nothing without a caption or a caption panel; the
// drawer's clip comes back also when drawing the text fails. The captioned
// frames at both scales are compared with their checked-in golden.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ZException.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZControlDrawer.h"
#include "graphics/ZDrawerToZBitmap.h"
#include "graphics/ZFont.h"
#include "gui/controls/ZControl.h"
#include "gui/styles/ZCaptionBar.h"
#include "gui/styles/ZTexturedStyle.h"
#include "tests/support/ZGoldenImage.h"
#include "tests/support/ZRecordingDrawer.h"
#include "tests/support/ZReportCapture.h"
#include "tests/support/ZStyleSheetPieces.h"
#include "tests/support/ZTestBaseStyle.h"

namespace caption_paint_test {

namespace {

constexpr uint32_t kSheetBackground = 0xFF202830u;
constexpr int32_t kGap = 4;

// The text the caption painting draws, and what it was drawn with.
class TextDrawer : public ZRecordingDrawer {
 public:
  void AlignedTextOut(ZFont* font, ZRect rect, const ZString& text, uint8_t flags, ZColor color,
                      ZDrawMode mode) override {
    ZRecordingDrawer::AlignedTextOut(font, rect, text, flags, color, mode);
    texts.push_back({rect, text, color, clip});
    if (failure == 1) throw ZException(ZString("no glyphs"));
    if (failure == 2) throw std::runtime_error("broken font");
  }
  struct Text {
    ZRect rect;
    ZString text;
    ZColor color;
    ZRect clip;
  };
  std::vector<Text> texts;
  int32_t failure = 0;
};

struct Captioned {
  const char* caption;
  int32_t type;
  int32_t kind;
  int32_t width;
  int32_t height;
  uint8_t state;
};

// Windows of the three caption kinds, a panel whose caption is wider than
// its band, a hovered and a disabled window.
const Captioned kSubjects[] = {
    {"Solmerion", 2, 1, 84, 40, 0x01},          {"Solmerion", 2, 2, 84, 40, 0x01},
    {"Large", 2, 3, 84, 44, 0x01},           {"A caption far wider than its band", 3, 2, 84, 40, 0x01},
    {"Hovered", 2, 2, 84, 40, 0x05},            {"Disabled", 2, 2, 84, 40, 0x00},
};

// The bounding box of the pixels that differ between two pictures.
ZRect Changed(const ZBitmap& a, const ZBitmap& b) {
  ZRect box{1 << 20, 1 << 20, -1, -1};
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x)
      if (testsupport::ChannelDifference(a.Pixel(x, y), b.Pixel(x, y)) > 8) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

void Copy(ZBitmap& sheet, const ZBitmap& cell, int32_t left, int32_t top) {
  for (int32_t y = 0; y < cell.Height(); ++y)
    for (int32_t x = 0; x < cell.Width(); ++x) sheet.SetPixel(left + x, top + y, cell.Pixel(x, y));
}

}  // namespace

class ZCaptionPaint : public testsupport::RobotoStyleFixture {
 protected:
  void SetUp() override {
    RobotoStyleFixture::SetUp();
    testsupport::LoadStyleLibrary(style, testsupport::BuiltInStyleLibraryBytes());
    Rescale("1");
  }
  void Rescale(const char* resize) {
    style.GetResources().SetAttribute(ZHashedName("Resize"), ZVariant(ZString(resize)));
    style.Initialize(nullptr);
  }
  std::unique_ptr<ZControl> Make(const Captioned& c, bool attach = true) {
    auto control = std::make_unique<ZControl>();
    control->ControlType = c.type;
    control->CaptionKind = c.kind;
    control->Caption = ZString(c.caption);
    control->State = c.state;
    control->SetBounds(0, 0, style.ScaleX(c.width), style.ScaleY(c.height));
    if (attach) style.AttachCaptionPanel(control.get());
    return control;
  }
  ZBitmap Paint(ZControl& control) {
    ZBitmap cell = testsupport::SolidBitmap(control.Width(), control.Height(), kSheetBackground);
    ZDrawerToZBitmap drawer(&cell);
    style.UpdateContentInversion(&control);
    style.PaintElement(&control, drawer);
    return cell;
  }
  // The caption's text area in the control.
  static ZRect TextArea(const ZControl& control) {
    auto* bar = dynamic_cast<ZCaptionBar*>(control.PlatformData.FindObject(ZCaptionBar::kTag));
    return bar != nullptr ? bar->Panel()->TextArea()->RectInWindow() : ZRect{};
  }
  ZTexturedStyle style;
};

TEST_F(ZCaptionPaint, CaptionedFramesAtBothScalesMatchTheirGoldenAndKeepTheirTextInItsArea) {
  std::vector<ZBitmap> rows[2];
  int32_t cellW = 0, cellH[2] = {0, 0};
  const char* scales[] = {"1", "1.5"};
  for (int32_t s = 0; s < 2; ++s) {
    Rescale(scales[s]);
    for (const Captioned& subject : kSubjects) {
      SCOPED_TRACE(testing::Message() << subject.caption << " kind " << subject.kind << " at " << scales[s]);
      std::unique_ptr<ZControl> control = Make(subject);
      ZBitmap painted = Paint(*control);
      // The same frame without text: what differs is the caption's ink.
      control->Caption = ZString();
      const ZRect ink = Changed(painted, Paint(*control));
      const ZRect area = TextArea(*control);
      ASSERT_FALSE(ink.IsEmpty()) << "no caption text painted";
      EXPECT_GE(ink.left, area.left);
      EXPECT_LE(ink.right, area.right);
      EXPECT_GE(ink.top, area.top);
      EXPECT_LE(ink.bottom, area.bottom);
      const int32_t leftGap = ink.left - area.left, rightGap = area.right - ink.right;
      if (subject.type == 3) {
        // Too wide to centre: from the area's left edge, cut at its right.
        EXPECT_LE(leftGap, 2);
        EXPECT_LE(rightGap, 1);
      } else {
        EXPECT_GT(leftGap, 4);
        EXPECT_NEAR(leftGap, rightGap, 2);
      }
      cellW = std::max(cellW, painted.Width());
      cellH[s] = std::max(cellH[s], painted.Height());
      rows[s].push_back(std::move(painted));
    }
  }
  const int32_t count = static_cast<int32_t>(std::size(kSubjects));
  ZBitmap sheet = testsupport::SolidBitmap(count * (cellW + kGap) + kGap, cellH[0] + cellH[1] + 3 * kGap,
                                           kSheetBackground);
  for (int32_t i = 0; i < count; ++i) {
    Copy(sheet, rows[0][i], kGap + i * (cellW + kGap), kGap);
    Copy(sheet, rows[1][i], kGap + i * (cellW + kGap), 2 * kGap + cellH[0]);
  }
  testsupport::ExpectMatchesGolden(sheet, SOLMERION_GOLDEN_DIR, "controls-captions.png", 2);
}

TEST_F(ZCaptionPaint, TextRectangleColourAndOffsetFollowTheCaptionStyle) {
  // A 200-wide window's normal caption: the panel at (8, 2), 188 x 20.
  std::unique_ptr<ZControl> window = Make({"Solmerion", 2, 2, 200, 60, 0x01});
  ZCaptionStyle& s = *style.FindCaptionStyle(2, 2);
  ASSERT_EQ(TextArea(*window), (ZRect{8, 2, 195, 21}));
  const int32_t w = style.GetFont(s.captionFont, nullptr, 0)->GetTextWidth(window->Caption);
  const int32_t half = (195 - 8 - w + 1) / 2;
  struct Case {
    int32_t inversion;   // of the band's normal look
    uint8_t colorBw;     // "captiontextcolorbw"
    uint8_t centerText;  // "centertext"
    int32_t offset;      // "captiontextoffset"
    ZRect rect;
    uint32_t color;
  } cases[] = {
      {0, 1, 1, 0, {8 + half, 2, 195 - half, 21}, 0xFFFFFFFFu},
      {1, 1, 1, 0, {8 + half, 2, 195 - half, 21}, 0xFF000000u},
      {0, 1, 0, 3, {8, 5, 195, 24}, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "inversion " << c.inversion << ", centred " << int(c.centerText)
                                    << ", offset " << c.offset);
    s.image.states[ZTexturedElement::kNormal].rectangle.inversion = c.inversion;
    s.captionTextColorBw = c.colorBw;
    s.centerText = c.centerText;
    s.captionTextOffset = c.offset;
    TextDrawer drawer;
    drawer.clip = ZRect{0, 0, 199, 59};
    style.PaintCaption(window.get(), drawer, ZRect{0, 0, 199, 59});
    ASSERT_EQ(drawer.texts.size(), 1u);
    EXPECT_EQ(drawer.texts[0].rect, c.rect);
    EXPECT_EQ(drawer.texts[0].color, ZColor(c.color));
    EXPECT_EQ(drawer.texts[0].text, window->Caption);
    // Painted inside the text rectangle, and the clip given back.
    EXPECT_EQ(drawer.texts[0].clip, (ZRect{8, 2 + c.offset, 195, 21 + c.offset}));
    EXPECT_EQ(drawer.clip, (ZRect{0, 0, 199, 59}));
  }
  // Without black and white the panel's text colour serves.
  s.captionTextColorBw = 0;
  TextDrawer drawer;
  style.PaintCaption(window.get(), drawer, ZRect{0, 0, 199, 59});
  ASSERT_EQ(drawer.texts.size(), 1u);
  auto* panel = dynamic_cast<ZCaptionBar*>(window->PlatformData.FindObject(ZCaptionBar::kTag))->Panel();
  ZColor text;
  style.GetColor(text, 0, panel, panel->GetStyleState());
  EXPECT_EQ(drawer.texts[0].color, text);
}

// A captioned panel painted into a drawer placed at it inside a larger
// picture, as inside a window: the same pixels as the panel alone, its
// caption text among them.
TEST_F(ZCaptionPaint, APanelPaintedAtItsPlaceInAWindowKeepsItsCaption) {
  std::unique_ptr<ZControl> panel = Make({"Filter", 3, 2, 120, 60, 0x01});
  const ZBitmap alone = Paint(*panel);
  ZBitmap window = testsupport::SolidBitmap(200, 100, kSheetBackground);
  {
    ZDrawerToZBitmap target(&window);
    ZControlDrawer drawer(&target, ZPoint{50, 30});
    style.UpdateContentInversion(panel.get());
    style.PaintElement(panel.get(), drawer);
  }
  ZBitmap placed = testsupport::SolidBitmap(alone.Width(), alone.Height(), kSheetBackground);
  for (int32_t y = 0; y < alone.Height(); ++y)
    for (int32_t x = 0; x < alone.Width(); ++x) placed.SetPixel(x, y, window.Pixel(50 + x, 30 + y));
  EXPECT_TRUE(Changed(alone, placed).IsEmpty()) << "differs in " << Changed(alone, placed).left << ", "
                                                << Changed(alone, placed).top << " .. "
                                                << Changed(alone, placed).right << ", "
                                                << Changed(alone, placed).bottom;
  // Nothing of it outside its place.
  int32_t outside = 0;
  for (int32_t y = 0; y < window.Height(); ++y)
    for (int32_t x = 0; x < window.Width(); ++x)
      if (x < 50 || y < 30 || x >= 50 + alone.Width() || y >= 30 + alone.Height())
        outside += window.Pixel(x, y) != kSheetBackground ? 1 : 0;
  EXPECT_EQ(outside, 0);
}

TEST_F(ZCaptionPaint, NoTextWithoutCaptionPanelOrOutsideTheClipAndFailuresStayInside) {
  const Captioned subject{"Solmerion", 3, 2, 120, 60, 0x01};
  const ZRect whole{0, 0, 119, 59};
  {
    // Caption kind 0 paints the frame alone, with or without a panel.
    std::unique_ptr<ZControl> panel = Make(subject);
    panel->CaptionKind = 0;
    TextDrawer drawer;
    style.PaintElement(panel.get(), drawer);
    EXPECT_TRUE(drawer.texts.empty());
    // A caption whose panel was never attached has no text area.
    std::unique_ptr<ZControl> bare = Make(subject, false);
    style.PaintElement(bare.get(), drawer);
    EXPECT_TRUE(drawer.texts.empty());
    // The clip below the caption band: the text is not drawn.
    std::unique_ptr<ZControl> captioned = Make(subject);
    drawer.clip = ZRect{0, 30, 119, 59};
    style.PaintCaption(captioned.get(), drawer, whole);
    EXPECT_TRUE(drawer.texts.empty());
    EXPECT_EQ(drawer.clip, (ZRect{0, 30, 119, 59}));
    // Through the frame painting the text follows the band.
    drawer.clip = whole;
    style.PaintElement(captioned.get(), drawer);
    ASSERT_EQ(drawer.texts.size(), 1u);
    EXPECT_EQ(drawer.clip, whole);
  }
  // A framework failure is dropped, any other reported; the clip comes back.
  for (int32_t failure : {1, 2}) {
    SCOPED_TRACE(failure);
    std::unique_ptr<ZControl> captioned = Make(subject);
    ZReportCapture reports;
    TextDrawer drawer;
    drawer.clip = whole;
    drawer.failure = failure;
    EXPECT_NO_THROW(style.PaintCaption(captioned.get(), drawer, whole));
    EXPECT_EQ(drawer.texts.size(), 1u);
    EXPECT_EQ(drawer.clip, whole);
    if (failure == 1) {
      EXPECT_TRUE(ZReportCapture::Reports().empty());
    } else {
      ASSERT_EQ(ZReportCapture::Reports().size(), 1u);
      EXPECT_EQ(ZReportCapture::Reports()[0], u"SYSTEM EXCEPTION! PaintCaption");
    }
  }
}

}  // namespace caption_paint_test
